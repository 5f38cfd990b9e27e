#pragma once

#include "danfe/ExtratoSat.h"

#include <QString>

namespace tavo::report {
class Relatorio;
struct SinkImpressao;
}

namespace tavo::danfe {

// The CF-e extract printed: on the receipt printer as ESC/POS through the escpos transports,
// or through the report layer (Report/SAT/ExtratoSat.html beside the program, the roll's
// width) on a named printer or as a PDF. Throws ErroDanfe when it cannot.
class ImpressaoExtratoSat
{
public:
    // `pastaPrograma` holds the Report folder; empty: the executable's folder.
    explicit ImpressaoExtratoSat(QString pastaPrograma = {});

    void imprimeBobina(const QByteArray &xml, const AjustesBobina &ajustes);
    // On the printer named (a CUPS queue; empty: the system's default).
    void imprime(const QByteArray &xml, const AjustesDanfe &ajustes, const QString &impressora);
    // "<key>-sat.pdf" in ajustes.pastaPdf; returns the file.
    QString pdf(const QByteArray &xml, const AjustesDanfe &ajustes);
    // Laid out into the tests' sink.
    void imprime(const QByteArray &xml, const AjustesDanfe &ajustes, report::SinkImpressao &sink);

    // What the last printout left out and why (a logo that could not be read); empty when nothing.
    const QString &aviso() const { return m_aviso; }

private:
    report::Relatorio relatorio(const CFeLido &cfe, const AjustesDanfe &ajustes);

    QString m_pasta;
    QString m_aviso;
};

} // namespace tavo::danfe
