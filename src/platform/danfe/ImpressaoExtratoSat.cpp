#include "danfe/ImpressaoExtratoSat.h"

#include "escpos/Transporte.h"
#include "report/Relatorio.h"
#include "sys/ArquivoPrivado.h"

#include <QCoreApplication>
#include <QDir>

namespace tavo::danfe {

ImpressaoExtratoSat::ImpressaoExtratoSat(QString pastaPrograma)
    : m_pasta(pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(pastaPrograma))
{
}

void ImpressaoExtratoSat::imprimeBobina(const QByteArray &xml, const AjustesBobina &ajustes)
{
    m_aviso.clear();
    const CFeLido cfe = leCFe(xml);
    if (ajustes.porta.trimmed().isEmpty())
        throw ErroDanfe(QStringLiteral("Configure a porta da impressora do extrato do SAT."));
    const QString erro = escpos::enviaParaImpressora(ajustes.porta, bytesExtratoSat(cfe, ajustes, &m_aviso), ajustes.baud);
    if (!erro.isEmpty())
        throw ErroDanfe(erro);
}

report::Relatorio ImpressaoExtratoSat::relatorio(const CFeLido &cfe, const AjustesDanfe &ajustes)
{
    m_aviso.clear();
    report::Relatorio r(m_pasta, QStringLiteral("Report/SAT/ExtratoSat"));
    preencheDadosExtratoSat(r.dados(), cfe, ajustes, &m_aviso);
    return r;
}

void ImpressaoExtratoSat::imprime(const QByteArray &xml, const AjustesDanfe &ajustes, const QString &impressora)
{
    report::Relatorio r = relatorio(leCFe(xml), ajustes);
    if (!r.imprime(impressora))
        throw ErroDanfe(r.erro());
}

void ImpressaoExtratoSat::imprime(const QByteArray &xml, const AjustesDanfe &ajustes, report::SinkImpressao &sink)
{
    report::Relatorio r = relatorio(leCFe(xml), ajustes);
    if (!r.imprime(sink))
        throw ErroDanfe(r.erro());
}

QString ImpressaoExtratoSat::pdf(const QByteArray &xml, const AjustesDanfe &ajustes)
{
    const CFeLido cfe = leCFe(xml);
    if (ajustes.pastaPdf.trimmed().isEmpty())
        throw ErroDanfe(QStringLiteral("Configure a pasta onde os PDFs dos documentos fiscais são salvos."));
    if (!criaPastaPrivada(ajustes.pastaPdf))
        throw ErroDanfe(QStringLiteral("Não foi possível criar a pasta dos PDFs: %1").arg(ajustes.pastaPdf));
    const QString arquivo = QDir(ajustes.pastaPdf).filePath(cfe.chave + QStringLiteral("-sat.pdf"));
    report::Relatorio r = relatorio(cfe, ajustes);
    if (!r.exportaPdf(arquivo))
        throw ErroDanfe(r.erro());
    return arquivo;
}

} // namespace tavo::danfe
