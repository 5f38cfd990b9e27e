#pragma once

#include "ImpressaoFiscal.h"

#include <QString>

namespace tavo {

namespace danfe {
struct AjustesA4;
struct AjustesBobina;
} // namespace danfe
namespace report {
struct SinkImpressao;
}

// The module's printouts on the program's own DANFCe and DANFE (tavo_danfe): the stored XML
// read back, the module's settings turned into the printout's, its errors into ErroImpressora.
class ImpressaoDanfeFiscal : public ImpressaoFiscal
{
public:
    // `pastaPrograma` holds the Report folder; empty: the executable's folder.
    explicit ImpressaoDanfeFiscal(QString pastaPrograma = {});

    void imprime(const QByteArray &xml, const AjustesImpresso &ajustes) override;
    QString salvaPdf(const QByteArray &xml, const AjustesImpresso &ajustes) override;
    // The correction letter (its procEventoNFe) on the A4 printer, whatever the current printout.
    void imprimeEvento(const QByteArray &xmlEvento, const AjustesImpresso &ajustes) override;

    // The tests' sink: the A4 printouts are laid out into it instead of going to the printer;
    // null: the printer again.
    void imprimeNo(report::SinkImpressao *sink) { m_sink = sink; }

    // What the last printout left out (a logo file that could not be read); empty when nothing.
    const QString &aviso() const { return m_aviso; }

    static danfe::AjustesBobina ajustesBobina(const AjustesImpresso &a);
    static danfe::AjustesA4 ajustesA4(const AjustesImpresso &a);

private:
    QString m_pasta;
    QString m_aviso;
    report::SinkImpressao *m_sink = nullptr;
};

} // namespace tavo
