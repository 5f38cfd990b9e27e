#pragma once

#include "danfe/Danfe.h"

#include <QString>

namespace tavo::report {
class Relatorio;
struct SinkImpressao;
}

namespace tavo::danfe {

// The printouts on this system: the roll's ESC/POS bytes through the escpos transports, the
// A4 and roll-shaped PDF layouts through the report layer, from the layouts beside the program
// (Report/NFCe/DANFCeA4.html, Report/NFCe/DANFCeBobina.html, Report/NFe/DANFE.html,
// Report/NFe/CartaCorrecao.html).
class ImpressaoDanfe : public DanfeRenderer
{
public:
    // `pastaPrograma` holds the Report folder; empty: the executable's folder.
    explicit ImpressaoDanfe(QString pastaPrograma = {});

    void imprimeBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes) override;
    QString pdfBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes) override;
    void imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes) override;
    QString pdfA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes) override;
    void imprimeCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes) override;
    QString pdfCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes) override;

    // The A4 printout and the roll PDF laid out into the tests' sink.
    void imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes, report::SinkImpressao &sink);
    void imprimeBobinaPdf(const nfe::NotaLida &nota, const AjustesBobina &ajustes, report::SinkImpressao &sink);
    void imprimeCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes, report::SinkImpressao &sink);

    // What the last printout left out and why (a logo file that could not be read); empty
    // when nothing.
    const QString &aviso() const { return m_aviso; }

private:
    report::Relatorio relatorioA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes);
    report::Relatorio relatorioBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes);
    report::Relatorio relatorioCarta(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes);
    QString salvaPdf(report::Relatorio &relatorio, const QString &nome, const AjustesDanfe &ajustes);

    QString m_pasta;
    QString m_aviso;
};

} // namespace tavo::danfe
