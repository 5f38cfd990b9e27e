#include "nfe/LeitorNFe.h"

#include "nfe/ErroNFe.h"
#include "nfe/XmlInterno.h"

namespace tavo::nfe {

using namespace interno;

std::optional<Currency> decimalDoLeiaute(const QString &texto)
{
    const QString t = texto.trimmed();
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const QString inteiro = ponto < 0 ? t : t.left(ponto);
    const QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    const bool negativo = inteiro.startsWith(QLatin1Char('-'));
    const QString digitosInteiros = negativo ? inteiro.mid(1) : inteiro;
    if (digitosInteiros.isEmpty() || fracao.size() > 18 || digitosInteiros.size() + fracao.size() > 18)
        return std::nullopt;
    for (QChar c : digitosInteiros + fracao)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 valor = (digitosInteiros + fracao).toLongLong();
    return Currency::fromScaled(negativo ? -valor : valor, int(fracao.size()));
}

namespace {

// The children of one element by name.
class Elemento
{
public:
    explicit Elemento(xmlNodePtr no = nullptr) : m_no(no) {}
    explicit operator bool() const { return m_no != nullptr; }
    xmlNodePtr no() const { return m_no; }

    Elemento filho(const char *nome) const
    {
        for (xmlNodePtr c = m_no ? m_no->children : nullptr; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST nome))
                return Elemento(c);
        return Elemento();
    }
    QList<Elemento> filhos(const char *nome) const
    {
        QList<Elemento> r;
        for (xmlNodePtr c = m_no ? m_no->children : nullptr; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST nome))
                r << Elemento(c);
        return r;
    }
    // The first child element whatever its name (the ICMS group inside ICMS).
    Elemento primeiro() const
    {
        for (xmlNodePtr c = m_no ? m_no->children : nullptr; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                return Elemento(c);
        return Elemento();
    }
    QString texto(const char *nome) const
    {
        const Elemento e = filho(nome);
        return e ? interno::texto(e.m_no) : QString();
    }
    int inteiro(const char *nome, int padrao = 0) const
    {
        bool ok = false;
        const int v = texto(nome).toInt(&ok);
        return ok ? v : padrao;
    }
    std::optional<int> inteiroOpcional(const char *nome) const
    {
        if (!filho(nome))
            return std::nullopt;
        return inteiro(nome);
    }
    Currency valor(const char *nome) const { return decimalDoLeiaute(texto(nome)).value_or(Currency()); }
    std::optional<Currency> valorOpcional(const char *nome) const
    {
        if (!filho(nome))
            return std::nullopt;
        return valor(nome);
    }
    QDateTime momento(const char *nome) const { return QDateTime::fromString(texto(nome), Qt::ISODate); }
    QString atributo(const char *nome) const
    {
        xmlChar *v = xmlGetProp(m_no, BAD_CAST nome);
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
        xmlFree(v);
        return s;
    }

private:
    xmlNodePtr m_no;
};

Endereco endereco(const Elemento &e)
{
    return {e.texto("xLgr"), e.texto("nro"), e.texto("xCpl"), e.texto("xBairro"), e.inteiro("cMun"),
            e.texto("xMun"), e.texto("UF"), e.texto("CEP"), e.texto("fone")};
}

Icms icms(const Elemento &grupo)
{
    Icms i;
    const Elemento g = grupo.primeiro();
    i.orig = g.inteiro("orig");
    i.cst = g.filho("CSOSN") ? g.texto("CSOSN") : g.texto("CST");
    i.modBC = g.inteiro("modBC", 3);
    i.vBC = g.valor("vBC");
    i.pRedBC = g.valor("pRedBC");
    i.pICMS = g.valor("pICMS");
    i.vICMS = g.valor("vICMS");
    i.modBCST = g.inteiro("modBCST", 4);
    i.pMVAST = g.valor("pMVAST");
    i.pRedBCST = g.valor("pRedBCST");
    i.vBCST = g.valor("vBCST");
    i.pICMSST = g.valor("pICMSST");
    i.vICMSST = g.valor("vICMSST");
    i.pCredSN = g.valor("pCredSN");
    i.vCredICMSSN = g.valor("vCredICMSSN");
    i.vICMSDeson = g.valor("vICMSDeson");
    i.motDesICMS = g.inteiro("motDesICMS");
    return i;
}

PisCofins pisCofins(const Elemento &grupo, const char *aliquota, const char *valor)
{
    const Elemento g = grupo.primeiro();
    return {g.texto("CST"), g.valor("vBC"), g.valor(aliquota), g.valor(valor)};
}

Item item(const Elemento &det)
{
    Item it;
    it.nItem = det.atributo("nItem").toInt();
    const Elemento p = det.filho("prod");
    Produto &d = it.prod;
    d.cProd = p.texto("cProd");
    d.cEAN = p.texto("cEAN");
    d.xProd = p.texto("xProd");
    d.NCM = p.texto("NCM");
    d.CEST = p.texto("CEST");
    d.cBenef = p.texto("cBenef");
    d.EXTIPI = p.texto("EXTIPI");
    d.CFOP = p.texto("CFOP");
    d.uCom = p.texto("uCom");
    d.qCom = p.valor("qCom");
    d.vUnCom = p.valor("vUnCom");
    d.vProd = p.valor("vProd");
    d.cEANTrib = p.texto("cEANTrib");
    d.uTrib = p.texto("uTrib");
    d.qTrib = p.valor("qTrib");
    d.vUnTrib = p.valor("vUnTrib");
    d.vFrete = p.valor("vFrete");
    d.vSeg = p.valor("vSeg");
    d.vDesc = p.valor("vDesc");
    d.vOutro = p.valor("vOutro");
    d.indTot = p.inteiro("indTot", 1);
    if (const Elemento c = p.filho("comb")) {
        d.comb = Combustivel{c.texto("cProdANP"), c.texto("descANP"), c.valorOpcional("pGLP"), c.valorOpcional("pGNn"),
                             c.valorOpcional("pGNi"), c.valorOpcional("vPart"), c.texto("UFCons")};
    }
    const Elemento imposto = det.filho("imposto");
    it.vTotTrib = imposto.valorOpcional("vTotTrib");
    it.icms = icms(imposto.filho("ICMS"));
    it.pis = pisCofins(imposto.filho("PIS"), "pPIS", "vPIS");
    it.cofins = pisCofins(imposto.filho("COFINS"), "pCOFINS", "vCOFINS");
    it.infAdProd = det.texto("infAdProd");
    return it;
}

} // namespace

NotaLida leXmlNFe(const QByteArray &xml)
{
    QString erro;
    DocXml doc = leXml(xml, &erro);
    if (!doc)
        throw ErroNFe(QStringLiteral("XML da NF-e inválido: %1").arg(erro));
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    const Elemento inf(procura(raiz, "infNFe"));
    if (!inf)
        throw ErroNFe(QStringLiteral("O XML não contém uma NF-e."));

    NotaLida l;
    NotaFiscal &n = l.nota;
    n.chave = inf.atributo("Id").mid(3);

    const Elemento ide = inf.filho("ide");
    Identificacao &i = n.ide;
    i.cUF = ide.inteiro("cUF");
    i.cNF = ide.texto("cNF");
    i.natOp = ide.texto("natOp");
    i.mod = ide.inteiro("mod") == 55 ? Modelo::NFe : Modelo::NFCe;
    i.serie = ide.inteiro("serie");
    i.nNF = ide.inteiro("nNF");
    i.dhEmi = ide.momento("dhEmi");
    if (ide.filho("dhSaiEnt"))
        i.dhSaiEnt = ide.momento("dhSaiEnt");
    i.tpNF = ide.inteiro("tpNF");
    i.idDest = ide.inteiro("idDest");
    i.cMunFG = ide.inteiro("cMunFG");
    i.tpImp = ide.inteiro("tpImp");
    i.tpEmis = ide.inteiro("tpEmis") == 9 ? TipoEmissao::ContingenciaOffline : TipoEmissao::Normal;
    i.cDV = ide.inteiro("cDV");
    i.tpAmb = ide.inteiro("tpAmb") == 1 ? Ambiente::Producao : Ambiente::Homologacao;
    i.finNFe = ide.inteiro("finNFe");
    i.indFinal = ide.inteiro("indFinal");
    i.indPres = ide.inteiro("indPres");
    i.indIntermed = ide.inteiroOpcional("indIntermed");
    i.procEmi = ide.inteiro("procEmi");
    i.verProc = ide.texto("verProc");
    if (ide.filho("dhCont"))
        i.dhCont = ide.momento("dhCont");
    i.xJust = ide.texto("xJust");

    const Elemento noEmit = inf.filho("emit");
    Emitente &m = n.emitente;
    m.CNPJ = noEmit.texto("CNPJ");
    m.CPF = noEmit.texto("CPF");
    m.xNome = noEmit.texto("xNome");
    m.xFant = noEmit.texto("xFant");
    m.enderEmit = endereco(noEmit.filho("enderEmit"));
    m.IE = noEmit.texto("IE");
    m.IEST = noEmit.texto("IEST");
    m.IM = noEmit.texto("IM");
    m.CNAE = noEmit.texto("CNAE");
    m.CRT = noEmit.inteiro("CRT");

    if (const Elemento dest = inf.filho("dest")) {
        Destinatario d;
        d.CNPJ = dest.texto("CNPJ");
        d.CPF = dest.texto("CPF");
        d.idEstrangeiro = dest.texto("idEstrangeiro");
        d.xNome = dest.texto("xNome");
        if (const Elemento end = dest.filho("enderDest"))
            d.enderDest = endereco(end);
        d.indIEDest = dest.inteiro("indIEDest", 9);
        d.IE = dest.texto("IE");
        d.email = dest.texto("email");
        n.dest = d;
    }

    for (const Elemento &det : inf.filhos("det"))
        n.det << item(det);

    const Elemento t = inf.filho("total").filho("ICMSTot");
    TotalIcms &tot = n.total;
    tot.vBC = t.valor("vBC");
    tot.vICMS = t.valor("vICMS");
    tot.vICMSDeson = t.valor("vICMSDeson");
    tot.vFCP = t.valor("vFCP");
    tot.vBCST = t.valor("vBCST");
    tot.vST = t.valor("vST");
    tot.vFCPST = t.valor("vFCPST");
    tot.vFCPSTRet = t.valor("vFCPSTRet");
    tot.vProd = t.valor("vProd");
    tot.vFrete = t.valor("vFrete");
    tot.vSeg = t.valor("vSeg");
    tot.vDesc = t.valor("vDesc");
    tot.vII = t.valor("vII");
    tot.vIPI = t.valor("vIPI");
    tot.vIPIDevol = t.valor("vIPIDevol");
    tot.vPIS = t.valor("vPIS");
    tot.vCOFINS = t.valor("vCOFINS");
    tot.vOutro = t.valor("vOutro");
    tot.vNF = t.valor("vNF");
    tot.vTotTrib = t.valorOpcional("vTotTrib");

    const Elemento transp = inf.filho("transp");
    n.transp.modFrete = transp.inteiro("modFrete", 9);
    if (const Elemento tr = transp.filho("transporta"))
        n.transp.transporta = Transportadora{tr.texto("CNPJ"), tr.texto("CPF"), tr.texto("xNome"), tr.texto("IE"),
                                             tr.texto("xEnder"), tr.texto("xMun"), tr.texto("UF")};

    const Elemento pag = inf.filho("pag");
    for (const Elemento &d : pag.filhos("detPag")) {
        Pagamento p;
        p.indPag = d.inteiroOpcional("indPag");
        p.tPag = d.texto("tPag");
        p.xPag = d.texto("xPag");
        p.vPag = d.valor("vPag");
        if (const Elemento c = d.filho("card"))
            p.card = Cartao{c.inteiro("tpIntegra", 2), c.texto("CNPJ"), c.texto("tBand"), c.texto("cAut")};
        n.pag << p;
    }
    n.vTroco = pag.valorOpcional("vTroco");

    const Elemento adic = inf.filho("infAdic");
    n.infAdic.infAdFisco = adic.texto("infAdFisco");
    n.infAdic.infCpl = adic.texto("infCpl");
    if (const Elemento r = inf.filho("infRespTec"))
        n.infRespTec = RespTecnico{r.texto("CNPJ"), r.texto("xContato"), r.texto("email"), r.texto("fone")};

    const Elemento supl(procura(raiz, "infNFeSupl"));
    l.qrCode = supl.texto("qrCode").trimmed();
    l.urlChave = supl.texto("urlChave").trimmed();
    if (xmlNodePtr dv = procura(raiz, "DigestValue"))
        l.digestValue = texto(dv).trimmed();
    if (const Elemento prot{procura(raiz, "infProt")}) {
        l.cStat = prot.inteiro("cStat");
        l.xMotivo = prot.texto("xMotivo");
        l.protocolo = prot.texto("nProt");
        l.dhRecbto = prot.momento("dhRecbto");
    }
    return l;
}

} // namespace tavo::nfe
