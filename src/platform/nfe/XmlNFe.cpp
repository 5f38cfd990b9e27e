#include "nfe/XmlNFe.h"

#include "nfe/ErroNFe.h"
#include "nfe/XmlInterno.h"
#include "sys/XmlDeFora.h"

#include <QRegularExpression>
#include <QSet>

#include <libxml/parser.h>

#include <mutex>

namespace tavo::nfe {

using namespace interno;

QString decimal(Currency valor, int casas)
{
    const std::optional<std::int64_t> escalado = valor.toScaled(casas);
    if (!escalado)
        throw ErroNFe(QStringLiteral("Valor fora do limite do leiaute: %1").arg(valor.toPlainString()));
    const std::int64_t n = *escalado;
    const bool negativo = n < 0;
    QString digitos = QString::number(negativo ? -n : n).rightJustified(casas + 1, QLatin1Char('0'));
    if (casas > 0)
        digitos.insert(digitos.size() - casas, QLatin1Char('.'));
    return negativo ? QLatin1Char('-') + digitos : digitos;
}

QString dataHoraLeiaute(const QDateTime &momento)
{
    const int desvio = momento.offsetFromUtc();
    const int minutos = (desvio < 0 ? -desvio : desvio) / 60;
    return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (desvio < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString digitos(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

namespace {

// A character beyond the layout's range (U+0021 to U+00FF): typographic marks by their plain
// form, a letter with a mark by its letter; nothing for the rest (emoji, other scripts).
QString simples(QChar c)
{
    switch (c.unicode()) {
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: return QStringLiteral("'");
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return QStringLiteral("\"");
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: case 0x2022: return QStringLiteral("-");
    case 0x2026: return QStringLiteral("...");
    case 0x20AC: return QStringLiteral("EUR");
    default: break;
    }
    const QString d = c.decomposition();
    QString r;
    for (QChar p : d)
        if (p.unicode() > 0x20 && p.unicode() <= 0xff)
            r += p;
    return r;
}

} // namespace

QString textoLeiaute(const QString &texto)
{
    static const QRegularExpression quebras(QStringLiteral("\\s*(\\r\\n|\\r|\\n)\\s*"));
    QString s = texto.trimmed();
    s.replace(quebras, QStringLiteral("; "));
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            r += QLatin1Char(' ');
        else if (c.unicode() > 0xff)
            r += simples(c);
        else
            r += c;
    }
    return r.trimmed();
}

namespace interno {

void iniciaLibxml()
{
    static std::once_flag uma;
    std::call_once(uma, [] { xmlInitParser(); });
}

namespace {

struct LiberaContexto
{
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};

// The parser stops at a DOCTYPE, before its declarations are read: a prolog the shared check
// could not read (an encoding of its own) is refused here all the same.
void paraNoDoctype(void *contexto, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *c = static_cast<xmlParserCtxtPtr>(contexto);
    c->_private = c;  // marks the refusal
    xmlStopParser(c);
}

} // namespace

DocXml leXml(const QByteArray &xml, QString *erro)
{
    if (xmlTemDoctype(xml)) {
        if (erro)
            *erro = motivoXmlComDoctype();
        return nullptr;
    }
    iniciaLibxml();
    xmlResetLastError();
    std::unique_ptr<xmlParserCtxt, LiberaContexto> contexto(xmlNewParserCtxt());
    if (!contexto) {
        if (erro)
            *erro = QStringLiteral("XML inválido");
        return nullptr;
    }
    contexto->sax->internalSubset = paraNoDoctype;
    // No network, no external DTD, no entity substituted into the tree.
    DocXml doc(xmlCtxtReadMemory(contexto.get(), xml.constData(), int(xml.size()), "documento.xml", "UTF-8",
                                 XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const bool comDoctype = contexto->_private != nullptr || (doc && xmlGetIntSubset(doc.get()));
    if (comDoctype) {
        if (erro)
            *erro = motivoXmlComDoctype();
        return nullptr;
    }
    if (!doc && erro) {
        const xmlError *e = xmlGetLastError();
        *erro = e && e->message ? QString::fromUtf8(e->message).trimmed()
                                : QStringLiteral("XML inválido");
    }
    return doc;
}

QByteArray gravaXml(xmlDocPtr doc)
{
    xmlChar *buf = nullptr;
    int tamanho = 0;
    xmlDocDumpFormatMemoryEnc(doc, &buf, &tamanho, "UTF-8", 0);
    QByteArray bytes(reinterpret_cast<const char *>(buf), tamanho);
    xmlFree(buf);
    // The declaration ends with a line break; the document itself has none.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

QByteArray gravaElemento(xmlNodePtr elemento)
{
    DocXml so(xmlNewDoc(BAD_CAST "1.0"));
    xmlDocSetRootElement(so.get(), xmlDocCopyNode(elemento, so.get(), 1));
    xmlReconciliateNs(so.get(), xmlDocGetRootElement(so.get()));
    return semDeclaracao(gravaXml(so.get()));
}

QByteArray semDeclaracao(const QByteArray &xml)
{
    const QByteArray m = xml.trimmed();
    return m.startsWith("<?xml") ? m.mid(m.indexOf("?>") + 2).trimmed() : m;
}

xmlNodePtr procura(xmlNodePtr de, const char *nome)
{
    for (xmlNodePtr n = de; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, BAD_CAST nome))
            return n;
        if (xmlNodePtr achado = procura(n->children, nome))
            return achado;
    }
    return nullptr;
}

QString texto(xmlNodePtr no)
{
    xmlChar *c = xmlNodeGetContent(no);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return s;
}

} // namespace interno

namespace {

// Writes the elements of one document in order, all in the NF-e namespace.
class Escritor
{
public:
    explicit Escritor(xmlNsPtr ns) : m_ns(ns) {}

    xmlNodePtr grupo(xmlNodePtr pai, const char *nome)
    {
        return xmlNewChild(pai, m_ns, BAD_CAST nome, nullptr);
    }
    void campo(xmlNodePtr pai, const char *nome, const QString &valor)
    {
        const QByteArray v = valor.toUtf8();
        xmlNewTextChild(pai, m_ns, BAD_CAST nome, BAD_CAST v.constData());
    }
    // Free text: trimmed and without control characters; left out when nothing remains.
    void texto(xmlNodePtr pai, const char *nome, const QString &valor, bool obrigatorio = false)
    {
        const QString t = textoLeiaute(valor);
        if (!t.isEmpty() || obrigatorio)
            campo(pai, nome, t);
    }
    void opcional(xmlNodePtr pai, const char *nome, const QString &valor)
    {
        if (!valor.isEmpty())
            campo(pai, nome, valor);
    }
    void numero(xmlNodePtr pai, const char *nome, qint64 valor)
    {
        campo(pai, nome, QString::number(valor));
    }
    void valor(xmlNodePtr pai, const char *nome, Currency v, int casas = 2)
    {
        campo(pai, nome, decimal(v, casas));
    }
    void valorSeNaoZero(xmlNodePtr pai, const char *nome, Currency v, int casas = 2)
    {
        if (!v.isZero())
            valor(pai, nome, v, casas);
    }
    // A rate: two to four decimals, as few as the value needs ("18.00", "2.5623").
    void taxa(xmlNodePtr pai, const char *nome, Currency v)
    {
        QString t = decimal(v, 4);
        while (t.endsWith(QLatin1Char('0')) && t.size() - t.indexOf(QLatin1Char('.')) > 3)
            t.chop(1);
        campo(pai, nome, t);
    }
    void taxaSeNaoZero(xmlNodePtr pai, const char *nome, Currency v)
    {
        if (!v.isZero())
            taxa(pai, nome, v);
    }

private:
    xmlNsPtr m_ns;
};

void endereco(Escritor &e, xmlNodePtr pai, const char *nome, const Endereco &end, bool doEmitente)
{
    xmlNodePtr g = e.grupo(pai, nome);
    e.texto(g, "xLgr", end.xLgr, true);
    e.texto(g, "nro", end.nro.isEmpty() ? QStringLiteral("S/N") : end.nro, true);
    e.texto(g, "xCpl", end.xCpl);
    e.texto(g, "xBairro", end.xBairro, true);
    e.numero(g, "cMun", end.cMun);
    e.texto(g, "xMun", end.xMun, true);
    e.campo(g, "UF", end.UF);
    const QString cep = digitos(end.CEP);
    if (doEmitente || (!cep.isEmpty() && cep.toLongLong() != 0))
        e.campo(g, "CEP", cep.rightJustified(8, QLatin1Char('0')));
    e.campo(g, "cPais", QStringLiteral("1058"));
    e.campo(g, "xPais", QStringLiteral("BRASIL"));
    e.opcional(g, "fone", digitos(end.fone));
}

bool eSimples(const QString &codigo) { return codigo.size() == 3; }

void icms(Escritor &e, xmlNodePtr imposto, const Icms &i)
{
    static const QSet<QString> normais = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
    static const QSet<QString> simples = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    if (!normais.contains(i.cst) && !simples.contains(i.cst))
        throw ErroNFe(QStringLiteral("CST/CSOSN de ICMS não aceito: %1").arg(i.cst));
    xmlNodePtr g = e.grupo(imposto, "ICMS");
    QString nomeGrupo;
    if (eSimples(i.cst)) {
        nomeGrupo = i.cst == "101" ? "ICMSSN101"
            : (i.cst == "102" || i.cst == "103" || i.cst == "300" || i.cst == "400") ? "ICMSSN102"
            : i.cst == "201" ? "ICMSSN201"
            : (i.cst == "202" || i.cst == "203") ? "ICMSSN202"
            : i.cst == "500" ? "ICMSSN500" : "ICMSSN900";
    } else {
        nomeGrupo = (i.cst == "41" || i.cst == "50") ? QStringLiteral("ICMS40") : QStringLiteral("ICMS") + i.cst;
    }
    const QByteArray nome = nomeGrupo.toLatin1();
    xmlNodePtr c = e.grupo(g, nome.constData());
    e.numero(c, "orig", i.orig);
    e.campo(c, eSimples(i.cst) ? "CSOSN" : "CST", i.cst);

    auto proprio = [&](bool reducao) {
        e.numero(c, "modBC", i.modBC);
        if (reducao)
            e.taxa(c, "pRedBC", i.pRedBC);
        e.valor(c, "vBC", i.vBC);
        e.taxa(c, "pICMS", i.pICMS);
        e.valor(c, "vICMS", i.vICMS);
    };
    auto st = [&] {
        e.numero(c, "modBCST", i.modBCST);
        e.taxaSeNaoZero(c, "pMVAST", i.pMVAST);
        e.taxaSeNaoZero(c, "pRedBCST", i.pRedBCST);
        e.valor(c, "vBCST", i.vBCST);
        e.taxa(c, "pICMSST", i.pICMSST);
        e.valor(c, "vICMSST", i.vICMSST);
    };
    auto desoneracao = [&] {
        if (!i.vICMSDeson.isZero()) {
            e.valor(c, "vICMSDeson", i.vICMSDeson);
            e.numero(c, "motDesICMS", i.motDesICMS);
        }
    };
    auto credito = [&] {
        e.taxa(c, "pCredSN", i.pCredSN);
        e.valor(c, "vCredICMSSN", i.vCredICMSSN);
    };

    const QString &k = i.cst;
    if (k == "00") {
        proprio(false);
    } else if (k == "10") {
        proprio(false);
        st();
    } else if (k == "20") {
        proprio(true);
        desoneracao();
    } else if (k == "30") {
        st();
        desoneracao();
    } else if (k == "40" || k == "41" || k == "50") {
        desoneracao();
    } else if (k == "51") {
        e.numero(c, "modBC", i.modBC);
        e.taxaSeNaoZero(c, "pRedBC", i.pRedBC);
        e.valor(c, "vBC", i.vBC);
        e.taxa(c, "pICMS", i.pICMS);
        e.valor(c, "vICMS", i.vICMS);
    } else if (k == "60" || k == "500") {
        // The tax was withheld before: nothing more is required.
    } else if (k == "70") {
        proprio(true);
        st();
        desoneracao();
    } else if (k == "90" || k == "900") {
        if (!i.vBC.isZero() || !i.vICMS.isZero()) {
            e.numero(c, "modBC", i.modBC);
            e.valor(c, "vBC", i.vBC);
            e.taxaSeNaoZero(c, "pRedBC", i.pRedBC);
            e.taxa(c, "pICMS", i.pICMS);
            e.valor(c, "vICMS", i.vICMS);
        }
        if (!i.vBCST.isZero() || !i.vICMSST.isZero())
            st();
        if (k == "90")
            desoneracao();
        else if (!i.vCredICMSSN.isZero())
            credito();
    } else if (k == "101") {
        credito();
    } else if (k == "201") {
        st();
        credito();
    } else if (k == "202" || k == "203") {
        st();
    }
}

void pisCofins(Escritor &e, xmlNodePtr imposto, const PisCofins &p, bool pis)
{
    const char *raiz = pis ? "PIS" : "COFINS";
    const QString &cst = p.cst;
    static const QSet<QString> naoTributados = {"04", "05", "06", "07", "08", "09"};
    const int n = cst.toInt();
    if (cst.size() != 2 || (n < 1 || (n > 9 && n < 49) || n > 99) || n == 3)
        throw ErroNFe(QStringLiteral("CST de %1 não aceito: %2").arg(QLatin1String(raiz), cst));
    xmlNodePtr g = e.grupo(imposto, raiz);
    const QByteArray aliq = QByteArray(raiz) + "Aliq", nt = QByteArray(raiz) + "NT", outr = QByteArray(raiz) + "Outr";
    const QByteArray pNome = QByteArray("p") + raiz, vNome = QByteArray("v") + raiz;
    xmlNodePtr c;
    if (cst == "01" || cst == "02") {
        c = e.grupo(g, aliq.constData());
    } else if (naoTributados.contains(cst)) {
        c = e.grupo(g, nt.constData());
        e.campo(c, "CST", cst);
        return;
    } else {
        c = e.grupo(g, outr.constData());
    }
    e.campo(c, "CST", cst);
    e.valor(c, "vBC", p.vBC);
    e.taxa(c, pNome.constData(), p.aliquota);
    e.valor(c, vNome.constData(), p.valor);
}

// The texts the authority asks in homologation in place of the recipient's name and, in an
// NFC-e, of the first item's description.
const QString NomeHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString ItemHomologacao = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

void item(Escritor &e, xmlNodePtr inf, const Item &it, const QString &descricao)
{
    xmlNodePtr det = e.grupo(inf, "det");
    xmlNewProp(det, BAD_CAST "nItem", BAD_CAST QByteArray::number(it.nItem).constData());
    const Produto &p = it.prod;
    xmlNodePtr prod = e.grupo(det, "prod");
    e.texto(prod, "cProd", p.cProd, true);
    e.campo(prod, "cEAN", p.cEAN);
    e.texto(prod, "xProd", descricao, true);
    e.campo(prod, "NCM", p.NCM);
    e.opcional(prod, "CEST", p.CEST);
    e.opcional(prod, "cBenef", p.cBenef);
    e.opcional(prod, "EXTIPI", p.EXTIPI);
    e.campo(prod, "CFOP", p.CFOP);
    e.texto(prod, "uCom", p.uCom, true);
    e.valor(prod, "qCom", p.qCom, 4);
    e.valor(prod, "vUnCom", p.vUnCom, 4);
    e.valor(prod, "vProd", p.vProd);
    e.campo(prod, "cEANTrib", p.cEANTrib);
    e.texto(prod, "uTrib", p.uTrib, true);
    e.valor(prod, "qTrib", p.qTrib, 4);
    e.valor(prod, "vUnTrib", p.vUnTrib, 4);
    e.valorSeNaoZero(prod, "vFrete", p.vFrete);
    e.valorSeNaoZero(prod, "vSeg", p.vSeg);
    e.valorSeNaoZero(prod, "vDesc", p.vDesc);
    e.valorSeNaoZero(prod, "vOutro", p.vOutro);
    e.numero(prod, "indTot", p.indTot);
    if (p.comb) {
        const Combustivel &c = *p.comb;
        xmlNodePtr comb = e.grupo(prod, "comb");
        e.campo(comb, "cProdANP", c.cProdANP);
        e.texto(comb, "descANP", c.descANP, true);
        if (c.pGLP) e.taxa(comb, "pGLP", *c.pGLP);
        if (c.pGNn) e.taxa(comb, "pGNn", *c.pGNn);
        if (c.pGNi) e.taxa(comb, "pGNi", *c.pGNi);
        if (c.vPart) e.valor(comb, "vPart", *c.vPart);
        e.campo(comb, "UFCons", c.UFCons);
    }
    xmlNodePtr imposto = e.grupo(det, "imposto");
    if (it.vTotTrib)
        e.valor(imposto, "vTotTrib", *it.vTotTrib);
    icms(e, imposto, it.icms);
    pisCofins(e, imposto, it.pis, true);
    pisCofins(e, imposto, it.cofins, false);
    e.texto(det, "infAdProd", it.infAdProd);
}

void identificacaoDocumento(Escritor &e, xmlNodePtr g, const QString &cnpj, const QString &cpf)
{
    if (!cnpj.isEmpty())
        e.campo(g, "CNPJ", digitos(cnpj));
    else
        e.campo(g, "CPF", digitos(cpf));
}

} // namespace

namespace interno {

DocXml montaDocumento(const NotaFiscal &nota)
{
    iniciaLibxml();
    if (nota.chave.size() != 44)
        throw ErroNFe(QStringLiteral("A chave de acesso do documento não foi gerada."));
    if (nota.det.isEmpty())
        throw ErroNFe(QStringLiteral("O documento fiscal não tem itens."));
    DocXml doc(xmlNewDoc(BAD_CAST "1.0"));
    xmlNodePtr raiz = xmlNewNode(nullptr, BAD_CAST "NFe");
    xmlNsPtr ns = xmlNewNs(raiz, BAD_CAST NamespaceNFe, nullptr);
    xmlSetNs(raiz, ns);
    xmlDocSetRootElement(doc.get(), raiz);
    Escritor e(ns);

    xmlNodePtr inf = e.grupo(raiz, "infNFe");
    xmlNewProp(inf, BAD_CAST "versao", BAD_CAST VersaoLeiaute);
    const QByteArray id = "NFe" + nota.chave.toLatin1();
    xmlAttrPtr atributoId = xmlNewProp(inf, BAD_CAST "Id", BAD_CAST id.constData());
    xmlAddID(nullptr, doc.get(), BAD_CAST id.constData(), atributoId);

    const Identificacao &i = nota.ide;
    xmlNodePtr ide = e.grupo(inf, "ide");
    e.numero(ide, "cUF", i.cUF);
    e.campo(ide, "cNF", i.cNF);
    e.texto(ide, "natOp", i.natOp, true);
    e.numero(ide, "mod", int(i.mod));
    e.numero(ide, "serie", i.serie);
    e.numero(ide, "nNF", i.nNF);
    e.campo(ide, "dhEmi", dataHoraLeiaute(i.dhEmi));
    if (i.dhSaiEnt && i.mod == Modelo::NFe)
        e.campo(ide, "dhSaiEnt", dataHoraLeiaute(*i.dhSaiEnt));
    e.numero(ide, "tpNF", i.tpNF);
    e.numero(ide, "idDest", i.idDest);
    e.numero(ide, "cMunFG", i.cMunFG);
    e.numero(ide, "tpImp", i.tpImp);
    e.numero(ide, "tpEmis", int(i.tpEmis));
    e.numero(ide, "cDV", i.cDV);
    e.numero(ide, "tpAmb", int(i.tpAmb));
    e.numero(ide, "finNFe", i.finNFe);
    e.numero(ide, "indFinal", i.indFinal);
    e.numero(ide, "indPres", i.indPres);
    if (i.indIntermed)
        e.numero(ide, "indIntermed", *i.indIntermed);
    e.numero(ide, "procEmi", i.procEmi);
    e.texto(ide, "verProc", i.verProc, true);
    if (i.tpEmis != TipoEmissao::Normal) {
        e.campo(ide, "dhCont", dataHoraLeiaute(i.dhCont));
        e.texto(ide, "xJust", i.xJust, true);
    }

    const Emitente &m = nota.emitente;
    xmlNodePtr noEmit = e.grupo(inf, "emit");
    identificacaoDocumento(e, noEmit, m.CNPJ, m.CPF);
    e.texto(noEmit, "xNome", m.xNome, true);
    e.texto(noEmit, "xFant", m.xFant);
    endereco(e, noEmit, "enderEmit", m.enderEmit, true);
    e.campo(noEmit, "IE", digitos(m.IE).isEmpty() ? m.IE.trimmed().toUpper() : digitos(m.IE));
    e.opcional(noEmit, "IEST", digitos(m.IEST));
    if (!textoLeiaute(m.IM).isEmpty()) {
        e.texto(noEmit, "IM", m.IM);
        e.opcional(noEmit, "CNAE", digitos(m.CNAE));
    }
    e.numero(noEmit, "CRT", m.CRT);

    if (nota.dest) {
        const Destinatario &d = *nota.dest;
        xmlNodePtr dest = e.grupo(inf, "dest");
        if (!d.CNPJ.isEmpty())
            e.campo(dest, "CNPJ", digitos(d.CNPJ));
        else if (!d.CPF.isEmpty())
            e.campo(dest, "CPF", digitos(d.CPF));
        else
            e.campo(dest, "idEstrangeiro", d.idEstrangeiro.trimmed());
        e.texto(dest, "xNome", i.tpAmb == Ambiente::Homologacao && !d.xNome.isEmpty() ? NomeHomologacao : d.xNome);
        if (d.enderDest)
            endereco(e, dest, "enderDest", *d.enderDest, false);
        e.numero(dest, "indIEDest", d.indIEDest);
        e.opcional(dest, "IE", digitos(d.IE));
        e.texto(dest, "email", d.email);
    }

    const bool homologacao = i.tpAmb == Ambiente::Homologacao;
    for (const Item &it : nota.det)
        item(e, inf, it,
             homologacao && i.mod == Modelo::NFCe && &it == &nota.det.front() ? ItemHomologacao : it.prod.xProd);

    const TotalIcms &t = nota.total;
    xmlNodePtr tot = e.grupo(e.grupo(inf, "total"), "ICMSTot");
    e.valor(tot, "vBC", t.vBC);
    e.valor(tot, "vICMS", t.vICMS);
    e.valor(tot, "vICMSDeson", t.vICMSDeson);
    e.valor(tot, "vFCP", t.vFCP);
    e.valor(tot, "vBCST", t.vBCST);
    e.valor(tot, "vST", t.vST);
    e.valor(tot, "vFCPST", t.vFCPST);
    e.valor(tot, "vFCPSTRet", t.vFCPSTRet);
    e.valor(tot, "vProd", t.vProd);
    e.valor(tot, "vFrete", t.vFrete);
    e.valor(tot, "vSeg", t.vSeg);
    e.valor(tot, "vDesc", t.vDesc);
    e.valor(tot, "vII", t.vII);
    e.valor(tot, "vIPI", t.vIPI);
    e.valor(tot, "vIPIDevol", t.vIPIDevol);
    e.valor(tot, "vPIS", t.vPIS);
    e.valor(tot, "vCOFINS", t.vCOFINS);
    e.valor(tot, "vOutro", t.vOutro);
    e.valor(tot, "vNF", t.vNF);
    if (t.vTotTrib)
        e.valor(tot, "vTotTrib", *t.vTotTrib);

    xmlNodePtr transp = e.grupo(inf, "transp");
    e.numero(transp, "modFrete", nota.transp.modFrete);
    if (nota.transp.transporta) {
        const Transportadora &tr = *nota.transp.transporta;
        xmlNodePtr g = e.grupo(transp, "transporta");
        if (!digitos(tr.CNPJ).isEmpty() || !digitos(tr.CPF).isEmpty())
            identificacaoDocumento(e, g, digitos(tr.CNPJ), tr.CPF);
        e.texto(g, "xNome", tr.xNome);
        e.opcional(g, "IE", digitos(tr.IE));
        e.texto(g, "xEnder", tr.xEnder);
        e.texto(g, "xMun", tr.xMun);
        e.opcional(g, "UF", tr.UF);
    }

    xmlNodePtr pag = e.grupo(inf, "pag");
    for (const Pagamento &p : nota.pag) {
        xmlNodePtr d = e.grupo(pag, "detPag");
        if (p.indPag)
            e.numero(d, "indPag", *p.indPag);
        e.campo(d, "tPag", p.tPag);
        e.texto(d, "xPag", p.xPag.isEmpty() && p.tPag == QLatin1String("99") ? QStringLiteral("Outros") : p.xPag);
        e.valor(d, "vPag", p.vPag);
        if (p.card) {
            xmlNodePtr c = e.grupo(d, "card");
            e.numero(c, "tpIntegra", p.card->tpIntegra);
            e.opcional(c, "CNPJ", digitos(p.card->CNPJ));
            e.opcional(c, "tBand", p.card->tBand);
            e.texto(c, "cAut", p.card->cAut);
        }
    }
    if (nota.vTroco)
        e.valor(pag, "vTroco", *nota.vTroco);

    if (!textoLeiaute(nota.infAdic.infAdFisco).isEmpty() || !textoLeiaute(nota.infAdic.infCpl).isEmpty()) {
        xmlNodePtr adic = e.grupo(inf, "infAdic");
        e.texto(adic, "infAdFisco", nota.infAdic.infAdFisco);
        e.texto(adic, "infCpl", nota.infAdic.infCpl);
    }

    if (nota.infRespTec) {
        const RespTecnico &r = *nota.infRespTec;
        xmlNodePtr g = e.grupo(inf, "infRespTec");
        e.campo(g, "CNPJ", digitos(r.CNPJ));
        e.texto(g, "xContato", r.xContato, true);
        e.texto(g, "email", r.email, true);
        e.campo(g, "fone", digitos(r.fone));
    }
    return doc;
}

} // namespace interno

QByteArray geraXmlNFe(const NotaFiscal &nota)
{
    return gravaXml(montaDocumento(nota).get());
}

TotalIcms somaItens(const QList<Item> &itens)
{
    TotalIcms t;
    bool temTrib = false;
    Currency trib;
    for (const Item &it : itens) {
        const Produto &p = it.prod;
        if (p.indTot == 1)
            t.vProd += p.vProd;
        t.vFrete += p.vFrete;
        t.vSeg += p.vSeg;
        t.vDesc += p.vDesc;
        t.vOutro += p.vOutro;
        t.vBC += it.icms.vBC;
        t.vICMS += it.icms.vICMS;
        t.vICMSDeson += it.icms.vICMSDeson;
        t.vBCST += it.icms.vBCST;
        t.vST += it.icms.vICMSST;
        t.vPIS += it.pis.valor;
        t.vCOFINS += it.cofins.valor;
        if (it.vTotTrib) {
            temTrib = true;
            trib += *it.vTotTrib;
        }
    }
    t.vNF = t.vProd - t.vDesc - t.vICMSDeson + t.vST + t.vFrete + t.vSeg + t.vOutro;
    if (temTrib)
        t.vTotTrib = trib;
    return t;
}

} // namespace tavo::nfe
