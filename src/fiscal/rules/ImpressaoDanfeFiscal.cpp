#include "ImpressaoDanfeFiscal.h"

#include "ImpressoraTerminal.h"
#include "danfe/CartaCorrecao.h"
#include "danfe/ImpressaoDanfe.h"
#include "nfe/ErroNFe.h"
#include "nfe/LeitorNFe.h"

namespace tavo {

namespace {

void copiaComuns(const AjustesImpresso &a, danfe::AjustesDanfe &d)
{
    d.logotipo = a.logomarca;
    d.sistema = a.textoSistema;
    d.site = a.site;
    d.pastaPdf = a.pastaPdf;
    d.emitente = a.emitente;
    d.cancelada = a.cancelada;
    d.tributosFederais = a.tributosFederais;
    d.tributosEstaduais = a.tributosEstaduais;
    d.tributosMunicipais = a.tributosMunicipais;
}

nfe::NotaLida le(const QByteArray &xml)
{
    try {
        return nfe::leXmlNFe(xml);
    } catch (const std::exception &e) {
        throw ErroImpressora(QStringLiteral("O XML do documento não pôde ser lido para a impressão:\n%1")
                                 .arg(QString::fromUtf8(e.what())));
    }
}

// Runs a printout, its errors as the module's.
template <typename F>
auto imprimindo(F &&f)
{
    try {
        return f();
    } catch (const danfe::ErroDanfe &e) {
        throw ErroImpressora(e.mensagem());
    }
}

} // namespace

ImpressaoDanfeFiscal::ImpressaoDanfeFiscal(QString pastaPrograma) : m_pasta(std::move(pastaPrograma)) {}

danfe::AjustesBobina ImpressaoDanfeFiscal::ajustesBobina(const AjustesImpresso &a)
{
    danfe::AjustesBobina b;
    copiaComuns(a, b);
    b.impressora = a.impressora;
    b.impressora.pagina = PaginaEscPos(a.pagina);
    b.porta = a.porta;
    if (a.baud > 0)
        b.baud = a.baud;
    b.linhasFinais = a.linhasFinais;
    b.qrLateral = a.qrLateral;
    b.viaConsumidor = a.viaConsumidor;
    b.imprimeFantasia = a.nomeFantasia;
    b.descontoAcrescimoItem = a.descontoPorItem;
    b.umaLinhaPorItem = a.umaLinhaPorItem;
    if (!a.imprimeTributos)
        b.tributosFederais = b.tributosEstaduais = b.tributosMunicipais = Currency();
    return b;
}

danfe::AjustesA4 ImpressaoDanfeFiscal::ajustesA4(const AjustesImpresso &a)
{
    danfe::AjustesA4 d;
    copiaComuns(a, d);
    d.imprimeTributos = a.imprimeTributos;
    return d;
}

void ImpressaoDanfeFiscal::imprime(const QByteArray &xml, const AjustesImpresso &ajustes)
{
    const nfe::NotaLida nota = le(xml);
    danfe::ImpressaoDanfe impressao(m_pasta);
    imprimindo([&] {
        if (ajustes.tipo == TipoImpresso::Bobina)
            impressao.imprimeBobina(nota, ajustesBobina(ajustes));
        else if (m_sink)
            impressao.imprimeA4(nota, ajustesA4(ajustes), *m_sink);
        else
            impressao.imprimeA4(nota, ajustesA4(ajustes));
    });
    m_aviso = impressao.aviso();
}

QString ImpressaoDanfeFiscal::salvaPdf(const QByteArray &xml, const AjustesImpresso &ajustes)
{
    const nfe::NotaLida nota = le(xml);
    danfe::ImpressaoDanfe impressao(m_pasta);
    const QString arquivo = imprimindo([&] {
        return ajustes.tipo == TipoImpresso::Bobina ? impressao.pdfBobina(nota, ajustesBobina(ajustes))
                                                    : impressao.pdfA4(nota, ajustesA4(ajustes));
    });
    m_aviso = impressao.aviso();
    return arquivo;
}

void ImpressaoDanfeFiscal::imprimeEvento(const QByteArray &xmlEvento, const AjustesImpresso &ajustes)
{
    danfe::ImpressaoDanfe impressao(m_pasta);
    imprimindo([&] {
        const danfe::CartaCorrecaoLida carta = danfe::leCartaCorrecao(xmlEvento);
        if (m_sink)
            impressao.imprimeCartaCorrecao(carta, ajustesA4(ajustes), *m_sink);
        else
            impressao.imprimeCartaCorrecao(carta, ajustesA4(ajustes));
    });
    m_aviso = impressao.aviso();
}

} // namespace tavo
