#include "nfe/MensagensSefaz.h"

#include "nfe/CertificadoA1.h"
#include "nfe/XmlInterno.h"
#include "nfe/XmlNFe.h"

#include <QTimeZone>

namespace tavo::nfe {

using namespace interno;

const char CondicoesCartaCorrecao[] =
    "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não "
    "esteja relacionado com: I - as variáveis que determinam o valor do imposto tais como: base de cálculo, "
    "alíquota, diferença de preço, quantidade, valor da operação ou da prestação; II - a correção de dados "
    "cadastrais que implique mudança do remetente ou do destinatário; III - a data de emissão ou de saída.";

const char VersaoAplicativo[] = "TAVO-1.0";

namespace {

// A message tree in the NF-e namespace.
class Mensagem
{
public:
    Mensagem(const char *raiz, const char *versao)
        : m_doc(xmlNewDoc(BAD_CAST "1.0"))
    {
        m_raiz = xmlNewNode(nullptr, BAD_CAST raiz);
        xmlDocSetRootElement(m_doc.get(), m_raiz);
        m_ns = xmlNewNs(m_raiz, BAD_CAST NamespaceNFe, nullptr);
        xmlSetNs(m_raiz, m_ns);
        xmlNewProp(m_raiz, BAD_CAST "versao", BAD_CAST versao);
    }
    xmlNodePtr raiz() const { return m_raiz; }
    xmlDocPtr doc() const { return m_doc.get(); }
    xmlNodePtr grupo(xmlNodePtr pai, const char *nome) { return xmlNewChild(pai, m_ns, BAD_CAST nome, nullptr); }
    xmlNodePtr campo(xmlNodePtr pai, const char *nome, const QString &valor)
    {
        const QByteArray v = valor.toUtf8();
        return xmlNewTextChild(pai, m_ns, BAD_CAST nome, BAD_CAST v.constData());
    }
    QByteArray bytes() const { return gravaXml(m_doc.get()); }

private:
    DocXml m_doc;
    xmlNodePtr m_raiz = nullptr;
    xmlNsPtr m_ns = nullptr;
};

QString tpAmb(Ambiente a) { return QString::number(int(a)); }

QString zeros(qint64 n, int largura) { return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0')); }

// The document identifier of a registry consult: 14 digits a CNPJ, 11 a CPF, else the state
// registration.
void poeDocumento(Mensagem &m, xmlNodePtr pai, const QString &documento)
{
    const QString d = digitos(documento);
    if (d.size() == 14)
        m.campo(pai, "CNPJ", d);
    else if (d.size() == 11)
        m.campo(pai, "CPF", d);
    else
        m.campo(pai, "IE", documento.trimmed().toUpper().remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/')));
}

// The element named `nome` among the direct children of `pai`.
xmlNodePtr filho(xmlNodePtr pai, const char *nome)
{
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST nome))
            return c;
    return nullptr;
}

QString textoDe(xmlNodePtr pai, const char *nome)
{
    xmlNodePtr n = filho(pai, nome);
    return n ? texto(n).trimmed() : QString();
}

// Status, reason, key, protocol and time of one group of an answer (infProt, infEvento, infInut).
void leGrupo(xmlNodePtr grupo, RetornoServico &r, bool status)
{
    if (!grupo)
        return;
    if (status) {
        r.cStat = textoDe(grupo, "cStat").toInt();
        r.xMotivo = textoDe(grupo, "xMotivo");
    }
    if (const QString c = textoDe(grupo, "chNFe"); !c.isEmpty())
        r.chave = c;
    if (const QString p = textoDe(grupo, "nProt"); !p.isEmpty())
        r.protocolo = p;
    if (const QString d = textoDe(grupo, "digVal"); !d.isEmpty())
        r.digVal = d;
    QString momento = textoDe(grupo, "dhRecbto");
    if (momento.isEmpty())
        momento = textoDe(grupo, "dhRegEvento");
    if (!momento.isEmpty())
        r.dhRecbto = QDateTime::fromString(momento, Qt::ISODate);
}

void leCadastros(xmlNodePtr infCons, RetornoServico &r)
{
    for (xmlNodePtr c = infCons ? infCons->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || !xmlStrEqual(c->name, BAD_CAST "infCad"))
            continue;
        CadastroSefaz cad;
        cad.ie = textoDe(c, "IE");
        cad.cnpj = textoDe(c, "CNPJ");
        cad.cpf = textoDe(c, "CPF");
        cad.uf = textoDe(c, "UF");
        cad.situacao = textoDe(c, "cSit");
        cad.nome = textoDe(c, "xNome");
        cad.fantasia = textoDe(c, "xFant");
        cad.regime = textoDe(c, "xRegApur");
        cad.cnae = textoDe(c, "CNAE");
        r.cadastros << cad;
    }
}

// The element `nome` of an answer as bytes of its own; empty when the answer has none.
QByteArray elementoDoRetorno(const QByteArray &retorno, const char *nome)
{
    DocXml doc = leXml(retorno, nullptr);
    xmlNodePtr n = doc ? procura(xmlDocGetRootElement(doc.get()), nome) : nullptr;
    return n ? gravaElemento(n) : QByteArray();
}

QByteArray processado(const char *raiz, const char *versao, const QByteArray &assinado, const QByteArray &resposta)
{
    if (assinado.isEmpty() || resposta.isEmpty())
        return {};
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + QByteArray(raiz) + " xmlns=\"" + QByteArray(NamespaceNFe)
        + "\" versao=\"" + versao + "\">" + assinado + resposta + "</" + raiz + '>';
}

} // namespace

QByteArray pedidoStatus(Ambiente ambiente, const QString &uf)
{
    Mensagem m("consStatServ", "4.00");
    m.campo(m.raiz(), "tpAmb", tpAmb(ambiente));
    m.campo(m.raiz(), "cUF", QString::number(codigoUf(uf)));
    m.campo(m.raiz(), "xServ", QStringLiteral("STATUS"));
    return m.bytes();
}

QByteArray pedidoAutorizacao(const QByteArray &nfeAssinada, qint64 lote)
{
    // Text, not a tree: what was signed goes out byte for byte.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe xmlns=\"" + QByteArray(NamespaceNFe)
        + "\" versao=\"4.00\"><idLote>" + QByteArray::number(lote) + "</idLote><indSinc>1</indSinc>"
        + semDeclaracao(nfeAssinada) + "</enviNFe>";
}

QByteArray pedidoRecibo(Ambiente ambiente, const QString &recibo)
{
    Mensagem m("consReciNFe", "4.00");
    m.campo(m.raiz(), "tpAmb", tpAmb(ambiente));
    m.campo(m.raiz(), "nRec", recibo);
    return m.bytes();
}

QByteArray pedidoConsulta(Ambiente ambiente, const QString &chave)
{
    Mensagem m("consSitNFe", "4.00");
    m.campo(m.raiz(), "tpAmb", tpAmb(ambiente));
    m.campo(m.raiz(), "xServ", QStringLiteral("CONSULTAR"));
    m.campo(m.raiz(), "chNFe", chave);
    return m.bytes();
}

QByteArray pedidoCadastro(const QString &uf, const QString &documento)
{
    Mensagem m("ConsCad", "2.00");
    xmlNodePtr inf = m.grupo(m.raiz(), "infCons");
    m.campo(inf, "xServ", QStringLiteral("CONS-CAD"));
    m.campo(inf, "UF", uf.trimmed().toUpper());
    poeDocumento(m, inf, documento);
    return m.bytes();
}

QByteArray pedidoEvento(const Evento &evento, qint64 lote, const CertificadoA1 &certificado)
{
    Mensagem m("envEvento", "1.00");
    m.campo(m.raiz(), "idLote", QString::number(lote));
    xmlNodePtr ev = m.grupo(m.raiz(), "evento");
    xmlNewProp(ev, BAD_CAST "versao", BAD_CAST "1.00");
    xmlNodePtr inf = m.grupo(ev, "infEvento");
    const QString id = QStringLiteral("ID%1%2%3").arg(evento.tipo).arg(evento.chave, zeros(evento.sequencia, 2));
    xmlNewProp(inf, BAD_CAST "Id", BAD_CAST id.toLatin1().constData());
    m.campo(inf, "cOrgao", evento.chave.left(2));
    m.campo(inf, "tpAmb", tpAmb(evento.ambiente));
    m.campo(inf, "CNPJ", evento.chave.mid(6, 14));
    m.campo(inf, "chNFe", evento.chave);
    // Brasília time: the layout takes only the country's offsets.
    m.campo(inf, "dhEvento", dataHoraLeiaute(evento.momento.toTimeZone(QTimeZone(-3 * 3600))));
    m.campo(inf, "tpEvento", QString::number(evento.tipo));
    m.campo(inf, "nSeqEvento", QString::number(evento.sequencia));
    m.campo(inf, "verEvento", QStringLiteral("1.00"));
    xmlNodePtr det = m.grupo(inf, "detEvento");
    xmlNewProp(det, BAD_CAST "versao", BAD_CAST "1.00");
    if (evento.tipo == 110111) {
        m.campo(det, "descEvento", QStringLiteral("Cancelamento"));
        m.campo(det, "nProt", evento.protocolo);
        m.campo(det, "xJust", textoLeiaute(evento.texto));
    } else if (evento.tipo == 110112) {
        m.campo(det, "descEvento", QStringLiteral("Cancelamento por substituicao"));
        m.campo(det, "cOrgaoAutor", evento.chave.left(2));
        m.campo(det, "tpAutor", QStringLiteral("1"));
        m.campo(det, "verAplic", QString::fromLatin1(VersaoAplicativo));
        m.campo(det, "nProt", evento.protocolo);
        m.campo(det, "xJust", textoLeiaute(evento.texto));
        m.campo(det, "chNFeRef", evento.chaveReferenciada);
    } else {
        m.campo(det, "descEvento", QStringLiteral("Carta de Correção"));
        m.campo(det, "xCorrecao", textoLeiaute(evento.texto));
        m.campo(det, "xCondUso", QString::fromUtf8(CondicoesCartaCorrecao));
    }
    assinaNo(m.doc(), inf, certificado);
    return m.bytes();
}

QByteArray pedidoInutilizacao(const Inutilizacao &i, const CertificadoA1 &certificado)
{
    Mensagem m("inutNFe", "4.00");
    xmlNodePtr inf = m.grupo(m.raiz(), "infInut");
    const QString cUF = QString::number(codigoUf(i.uf));
    const QString ano = zeros(i.ano % 100, 2), cnpj = digitos(i.cnpj), mod = QString::number(int(i.modelo));
    const QString id = QStringLiteral("ID") + cUF + ano + cnpj + mod + zeros(i.serie, 3) + zeros(i.numeroInicial, 9)
        + zeros(i.numeroFinal, 9);
    xmlNewProp(inf, BAD_CAST "Id", BAD_CAST id.toLatin1().constData());
    m.campo(inf, "tpAmb", tpAmb(i.ambiente));
    m.campo(inf, "xServ", QStringLiteral("INUTILIZAR"));
    m.campo(inf, "cUF", cUF);
    m.campo(inf, "ano", ano);
    m.campo(inf, "CNPJ", cnpj);
    m.campo(inf, "mod", mod);
    m.campo(inf, "serie", QString::number(i.serie));
    m.campo(inf, "nNFIni", QString::number(i.numeroInicial));
    m.campo(inf, "nNFFin", QString::number(i.numeroFinal));
    m.campo(inf, "xJust", textoLeiaute(i.justificativa));
    assinaNo(m.doc(), inf, certificado);
    return m.bytes();
}

RetornoServico leRetorno(ServicoSefaz servico, const QByteArray &retorno)
{
    RetornoServico r;
    r.xmlRetorno = retorno;
    QString erro;
    DocXml doc = leXml(retorno, &erro);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz) {
        r.erroRede = ErroRede::Outro;
        r.mensagemRede = QStringLiteral("Resposta da SEFAZ ilegível: %1").arg(erro);
        return r;
    }
    // The message's own status first: the batch's, the consult's, the registry's.
    xmlNodePtr geral = servico == ServicoSefaz::ConsultaCadastro ? filho(raiz, "infCons")
                     : servico == ServicoSefaz::Inutilizacao ? filho(raiz, "infInut")
                                                             : raiz;
    leGrupo(geral, r, true);
    r.recibo = textoDe(filho(raiz, "infRec"), "nRec");
    switch (servico) {
    case ServicoSefaz::Autorizacao:
    case ServicoSefaz::RetAutorizacao:
        leGrupo(filho(filho(raiz, "protNFe"), "infProt"), r, true);
        break;
    case ServicoSefaz::ConsultaProtocolo:
        // The consult's status says authorised or cancelled; the protocol is the authorisation's.
        leGrupo(filho(filho(raiz, "protNFe"), "infProt"), r, false);
        break;
    case ServicoSefaz::RecepcaoEvento:
        leGrupo(filho(filho(raiz, "retEvento"), "infEvento"), r, true);
        break;
    case ServicoSefaz::ConsultaCadastro:
        leCadastros(geral, r);
        break;
    case ServicoSefaz::StatusServico:
    case ServicoSefaz::Inutilizacao:
        break;
    }
    return r;
}

QByteArray juntaProtocolo(const QByteArray &nfeAssinada, const QByteArray &retorno)
{
    // Authorised (100, 150) or denied (110, 301-303): both are kept with their protocol; a
    // rejection's protNFe is no protocol.
    DocXml doc = leXml(retorno, nullptr);
    xmlNodePtr prot = doc ? procura(xmlDocGetRootElement(doc.get()), "protNFe") : nullptr;
    const int cStat = prot ? textoDe(filho(prot, "infProt"), "cStat").toInt() : 0;
    if (cStat != 100 && cStat != 150 && cStat != 110 && (cStat < 301 || cStat > 303))
        return {};
    return processado("nfeProc", "4.00", semDeclaracao(nfeAssinada), gravaElemento(prot));
}

QByteArray juntaEvento(const QByteArray &pedidoEvento, const QByteArray &retorno)
{
    // The evento element as it was signed and sent, cut from the request's bytes.
    const qsizetype inicio = pedidoEvento.indexOf("<evento ");
    const qsizetype fim = pedidoEvento.indexOf("</evento>");
    if (inicio < 0 || fim < inicio)
        return {};
    return processado("procEventoNFe", "1.00", pedidoEvento.mid(inicio, fim + 9 - inicio),
                      elementoDoRetorno(retorno, "retEvento"));
}

QByteArray juntaInutilizacao(const QByteArray &pedido, const QByteArray &retorno)
{
    DocXml doc = leXml(retorno, nullptr);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    return processado("ProcInutNFe", "4.00", semDeclaracao(pedido), raiz ? gravaElemento(raiz) : QByteArray());
}

} // namespace tavo::nfe
