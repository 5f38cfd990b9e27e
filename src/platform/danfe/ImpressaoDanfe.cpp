#include "danfe/ImpressaoDanfe.h"

#include "danfe/DadosDanfe.h"
#include "danfe/DanfceBobina.h"
#include "escpos/Transporte.h"
#include "report/Relatorio.h"
#include "sys/ArquivoPrivado.h"

#include <QCoreApplication>
#include <QDir>

namespace tavo::danfe {

namespace {

void exigeNFCe(const nfe::NotaLida &nota)
{
    if (nota.nota.ide.mod != nfe::Modelo::NFCe)
        throw ErroDanfe(QStringLiteral("A impressão em bobina é só da NFC-e (modelo 65); a NF-e %1 sai no DANFE A4.")
                            .arg(nota.nota.ide.nNF));
}

QString nomePdf(const nfe::NotaLida &nota)
{
    const QString nome = nota.nota.chave.isEmpty() ? QStringLiteral("nota-%1").arg(nota.nota.ide.nNF) : nota.nota.chave;
    return nome + QStringLiteral("-nfe.pdf");
}

} // namespace

ImpressaoDanfe::ImpressaoDanfe(QString pastaPrograma)
    : m_pasta(pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(pastaPrograma))
{
}

void ImpressaoDanfe::imprimeBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    exigeNFCe(nota);
    m_aviso.clear();
    if (ajustes.porta.trimmed().isEmpty())
        throw ErroDanfe(QStringLiteral("Configure a porta da impressora da NFC-e."));
    const QByteArray bytes = bytesDanfce(nota, ajustes, &m_aviso);
    const QString erro = escpos::enviaParaImpressora(ajustes.porta, bytes, ajustes.baud);
    if (!erro.isEmpty())
        throw ErroDanfe(erro);
}

report::Relatorio ImpressaoDanfe::relatorioBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    exigeNFCe(nota);
    m_aviso.clear();
    report::Relatorio r(m_pasta, QStringLiteral("Report/NFCe/DANFCeBobina"));
    preencheDadosNFCe(r.dados(), nota, ajustes, true, ajustes.qrLateral, &m_aviso);
    if (!ajustes.imprimeFantasia)
        r.dados().variavel(QStringLiteral("EMIT_FANTASIA"), QString());
    return r;
}

report::Relatorio ImpressaoDanfe::relatorioA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes)
{
    m_aviso.clear();
    if (nota.nota.ide.mod == nfe::Modelo::NFCe) {
        report::Relatorio r(m_pasta, QStringLiteral("Report/NFCe/DANFCeA4"));
        preencheDadosNFCe(r.dados(), nota, ajustes, ajustes.imprimeTributos, true, &m_aviso);
        return r;
    }
    report::Relatorio r(m_pasta, QStringLiteral("Report/NFe/DANFE"));
    preencheDadosNfe(r.dados(), nota, ajustes, &m_aviso);
    return r;
}

QString ImpressaoDanfe::salvaPdf(report::Relatorio &relatorio, const QString &nome, const AjustesDanfe &ajustes)
{
    if (ajustes.pastaPdf.trimmed().isEmpty())
        throw ErroDanfe(QStringLiteral("Configure a pasta onde os PDFs dos documentos fiscais são salvos."));
    if (!criaPastaPrivada(ajustes.pastaPdf))
        throw ErroDanfe(QStringLiteral("Não foi possível criar a pasta dos PDFs: %1").arg(ajustes.pastaPdf));
    const QString arquivo = QDir(ajustes.pastaPdf).filePath(nome);
    if (!relatorio.exportaPdf(arquivo))
        throw ErroDanfe(relatorio.erro());
    return arquivo;
}

QString ImpressaoDanfe::pdfBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    report::Relatorio r = relatorioBobina(nota, ajustes);
    return salvaPdf(r, nomePdf(nota), ajustes);
}

void ImpressaoDanfe::imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes)
{
    report::Relatorio r = relatorioA4(nota, ajustes);
    if (!r.imprime(ajustes.impressora))
        throw ErroDanfe(r.erro());
}

QString ImpressaoDanfe::pdfA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes)
{
    report::Relatorio r = relatorioA4(nota, ajustes);
    return salvaPdf(r, nomePdf(nota), ajustes);
}

void ImpressaoDanfe::imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes, report::SinkImpressao &sink)
{
    report::Relatorio r = relatorioA4(nota, ajustes);
    if (!r.imprime(sink))
        throw ErroDanfe(r.erro());
}

void ImpressaoDanfe::imprimeBobinaPdf(const nfe::NotaLida &nota, const AjustesBobina &ajustes,
                                      report::SinkImpressao &sink)
{
    report::Relatorio r = relatorioBobina(nota, ajustes);
    if (!r.imprime(sink))
        throw ErroDanfe(r.erro());
}

report::Relatorio ImpressaoDanfe::relatorioCarta(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes)
{
    m_aviso.clear();
    report::Relatorio r(m_pasta, QStringLiteral("Report/NFe/CartaCorrecao"));
    preencheDadosCartaCorrecao(r.dados(), carta, ajustes, &m_aviso);
    return r;
}

void ImpressaoDanfe::imprimeCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes)
{
    report::Relatorio r = relatorioCarta(carta, ajustes);
    if (!r.imprime(ajustes.impressora))
        throw ErroDanfe(r.erro());
}

QString ImpressaoDanfe::pdfCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes)
{
    report::Relatorio r = relatorioCarta(carta, ajustes);
    return salvaPdf(r, nomePdfCartaCorrecao(carta), ajustes);
}

void ImpressaoDanfe::imprimeCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes,
                                          report::SinkImpressao &sink)
{
    report::Relatorio r = relatorioCarta(carta, ajustes);
    if (!r.imprime(sink))
        throw ErroDanfe(r.erro());
}

} // namespace tavo::danfe
