#include "sat/CupomCFe.h"

#include "nfe/XmlNFe.h"
#include "sat/ErroSat.h"

#include <QXmlStreamWriter>

namespace tavo::sat {

namespace {

const QStringList kOrigens = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                              QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};

using nfe::digitos;

class Escritor
{
public:
    explicit Escritor(QByteArray &saida) : w(&saida) {}

    void texto(const char *nome, const QString &valor) { w.writeTextElement(QLatin1String(nome), valor); }
    void seHouver(const char *nome, const QString &valor)
    {
        if (!valor.trimmed().isEmpty())
            texto(nome, valor.trimmed());
    }
    void valor(const char *nome, Currency v, int casas = 2) { texto(nome, nfe::decimal(v, casas)); }
    void valorSeNaoZero(const char *nome, Currency v, int casas = 2)
    {
        if (!v.isZero())
            valor(nome, v, casas);
    }
    void abre(const char *nome) { w.writeStartElement(QLatin1String(nome)); }
    void fecha() { w.writeEndElement(); }

    QXmlStreamWriter w;
};

[[noreturn]] void recusa(const char *formato, const QString &codigo, const ItemCFe &item)
{
    throw ErroSat(QString::fromUtf8(formato).arg(codigo, item.cProd, item.xProd));
}

void escreveIcms(Escritor &e, const ItemCFe &item, RegimeTributario regime)
{
    if (!kOrigens.contains(item.orig))
        recusa("Origem \"%1\" inválida para o item \"%2 - %3\"", item.orig, item);
    e.abre("ICMS");
    if (regime == RegimeTributario::RegimeNormal) {
        static const QStringList comAliquota = {QStringLiteral("00"), QStringLiteral("20"), QStringLiteral("90")};
        static const QStringList semAliquota = {QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("50"),
                                                QStringLiteral("60")};
        if (comAliquota.contains(item.cst)) {
            e.abre("ICMS00");
            e.texto("Orig", item.orig);
            e.texto("CST", item.cst);
            e.valor("pICMS", item.pICMS);
        } else if (semAliquota.contains(item.cst)) {
            e.abre("ICMS40");
            e.texto("Orig", item.orig);
            e.texto("CST", item.cst);
        } else {
            recusa("Código do CST \"%1\" inválido para o item \"%2 - %3\"", item.cst, item);
        }
    } else {
        static const QStringList semAliquota = {QStringLiteral("102"), QStringLiteral("300"), QStringLiteral("400"),
                                                QStringLiteral("500")};
        if (semAliquota.contains(item.csosn)) {
            e.abre("ICMSSN102");
            e.texto("Orig", item.orig);
            e.texto("CSOSN", item.csosn);
        } else if (item.csosn == QLatin1String("900")) {
            e.abre("ICMSSN900");
            e.texto("Orig", item.orig);
            e.texto("CSOSN", item.csosn);
            e.valor("pICMS", item.pICMS);
        } else {
            recusa("Código do VSOSN \"%1\" inválido para o item \"%2 - %3\"", item.csosn, item);
        }
    }
    e.fecha();
    e.fecha();
}

// PIS and COFINS have the same groups, named after the tax.
void escreveContribuicao(Escritor &e, const ItemCFe &item, const char *imposto, const QString &cst, Currency vBC,
                         Currency aliquota)
{
    const QString nome = QString::fromLatin1(imposto);
    const QByteArray aliq = ("p" + nome).toLatin1();
    static const QStringList comAliquota = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("05")};
    static const QStringList naoTributado = {QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("07"),
                                             QStringLiteral("08"), QStringLiteral("09")};
    QByteArray grupo;
    if (comAliquota.contains(cst))
        grupo = (nome + QStringLiteral("Aliq")).toLatin1();
    else if (naoTributado.contains(cst))
        grupo = (nome + QStringLiteral("NT")).toLatin1();
    else if (cst == QLatin1String("49"))
        grupo = (nome + QStringLiteral("SN")).toLatin1();
    else if (cst == QLatin1String("99"))
        grupo = (nome + QStringLiteral("Outr")).toLatin1();
    else
        throw ErroSat(QStringLiteral("Código do CST de %1 \"%2\" inválido para o item \"%3 - %4\"")
                          .arg(nome, cst, item.cProd, item.xProd));
    e.abre(imposto);
    e.abre(grupo.constData());
    e.texto("CST", cst);
    if (grupo.endsWith("Aliq") || grupo.endsWith("Outr")) {
        e.valor("vBC", vBC);
        e.valor(aliq.constData(), aliquota, 4);
    }
    e.fecha();
    e.fecha();
}

void escreveIde(Escritor &e, const IdentificacaoCFe &id)
{
    e.abre("ide");
    e.texto("CNPJ", digitos(id.cnpjSoftwareHouse));
    e.texto("signAC", id.signAC);
    e.texto("numeroCaixa", QString::number(id.numeroCaixa).rightJustified(3, QLatin1Char('0')));
    e.fecha();
}

void escreveEmit(Escritor &e, const IdentificacaoCFe &id)
{
    e.abre("emit");
    e.texto("CNPJ", digitos(id.cnpjEmitente));
    e.texto("IE", digitos(id.ieEmitente));
    e.seHouver("IM", digitos(id.imEmitente));
    e.texto("cRegTribISSQN", QString::number(id.cRegTribISSQN));
    e.texto("indRatISSQN", id.ratearISSQN ? QStringLiteral("S") : QStringLiteral("N"));
    e.fecha();
}

void escreveDest(Escritor &e, const CupomCFe &cupom)
{
    e.abre("dest");
    if (!digitos(cupom.destCnpj).isEmpty())
        e.texto("CNPJ", digitos(cupom.destCnpj));
    else if (!digitos(cupom.destCpf).isEmpty())
        e.texto("CPF", digitos(cupom.destCpf));
    e.seHouver("xNome", cupom.destNome);
    e.fecha();
}

} // namespace

QByteArray dadosVendaCFe(const CupomCFe &cupom, const IdentificacaoCFe &id)
{
    if (cupom.itens.isEmpty())
        throw ErroSat(QStringLiteral("CF-e sem itens."));
    QByteArray saida;
    Escritor e(saida);
    e.w.writeStartDocument();
    e.abre("CFe");
    e.abre("infCFe");
    e.w.writeAttribute(QStringLiteral("versaoDadosEnt"), id.versaoDadosEnt);
    escreveIde(e, id);
    escreveEmit(e, id);
    escreveDest(e, cupom);
    int n = 0;
    for (const ItemCFe &item : cupom.itens) {
        e.abre("det");
        e.w.writeAttribute(QStringLiteral("nItem"), QString::number(++n));
        e.abre("prod");
        e.texto("cProd", item.cProd);
        e.seHouver("cEAN", item.cEAN);
        e.texto("xProd", item.xProd);
        e.seHouver("NCM", item.NCM);
        e.seHouver("CEST", item.CEST);
        e.texto("CFOP", item.CFOP);
        e.texto("uCom", item.uCom);
        e.valor("qCom", item.qCom, 4);
        e.valor("vUnCom", item.vUnCom);
        e.texto("indRegra", item.truncar ? QStringLiteral("T") : QStringLiteral("A"));
        e.valorSeNaoZero("vDesc", item.vDesc);
        e.valorSeNaoZero("vOutro", item.vOutro);
        e.fecha();
        e.abre("imposto");
        e.valorSeNaoZero("vItem12741", item.vItem12741);
        escreveIcms(e, item, id.regime);
        escreveContribuicao(e, item, "PIS", item.cstPis, item.vBcPis, item.pPis);
        escreveContribuicao(e, item, "COFINS", item.cstCofins, item.vBcCofins, item.pCofins);
        e.fecha();
        e.seHouver("infAdProd", item.infAdProd);
        e.fecha();
    }
    e.abre("total");
    if (!cupom.vDescSubtot.isZero() || !cupom.vAcresSubtot.isZero()) {
        e.abre("DescAcrEntr");
        if (!cupom.vDescSubtot.isZero())
            e.valor("vDescSubtot", cupom.vDescSubtot);
        else
            e.valor("vAcresSubtot", cupom.vAcresSubtot);
        e.fecha();
    }
    e.valorSeNaoZero("vCFeLei12741", cupom.vCFeLei12741);
    e.fecha();
    e.abre("pgto");
    for (const PagamentoCFe &p : cupom.pagamentos) {
        e.abre("MP");
        e.texto("cMP", p.cMP);
        e.valor("vMP", p.vMP);
        e.fecha();
    }
    e.fecha();
    if (!cupom.infCpl.trimmed().isEmpty()) {
        e.abre("infAdic");
        e.texto("infCpl", cupom.infCpl.trimmed());
        e.fecha();
    }
    e.fecha();
    e.fecha();
    e.w.writeEndDocument();
    return saida;
}

QByteArray dadosCancelamentoCFe(const QString &chave, const CupomCFe &destinatario, const IdentificacaoCFe &id)
{
    QByteArray saida;
    Escritor e(saida);
    e.w.writeStartDocument();
    e.abre("CFeCanc");
    e.abre("infCFe");
    e.w.writeAttribute(QStringLiteral("chCanc"), QStringLiteral("CFe") + chave);
    escreveIde(e, id);
    e.abre("emit");
    e.fecha();
    escreveDest(e, destinatario);
    e.abre("total");
    e.fecha();
    e.abre("infAdic");
    e.fecha();
    e.fecha();
    e.fecha();
    e.w.writeEndDocument();
    return saida;
}

} // namespace tavo::sat
