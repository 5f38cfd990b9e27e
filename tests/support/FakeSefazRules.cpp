// The fake authority's rule tables: the checks of an NFC-e the schemas leave out, as the
// authority makes them, written from the rules' own texts.

#include "FakeSefaz.h"

#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

namespace tavo::test {

namespace {

// A decimal of the layout ("12.34") in hundredths.
qint64 centesimos(const QString &v)
{
    const qsizetype ponto = v.indexOf(QLatin1Char('.'));
    const QString inteiros = ponto < 0 ? v : v.left(ponto);
    const QString fracao = ponto < 0 ? QString() : (v.mid(ponto + 1) + QStringLiteral("00")).left(2);
    return inteiros.toLongLong() * 100 + fracao.toLongLong();
}

bool gtinConfere(const QString &g)
{
    if (g.isEmpty() || g == QLatin1String("SEM GTIN"))
        return true;
    if (g.size() != 8 && g.size() != 12 && g.size() != 13 && g.size() != 14)
        return false;
    int soma = 0;
    for (qsizetype i = g.size() - 2, peso = 3; i >= 0; --i, peso = 4 - peso) {
        if (!g.at(i).isDigit())
            return false;
        soma += (g.at(i).unicode() - '0') * int(peso);
    }
    return g.back().unicode() - '0' == (10 - soma % 10) % 10;
}

// A CNPJ of 14 digits whose two check digits are right (modulus 11), not all one digit.
bool cnpjConfere(const QString &c)
{
    if (c.size() != 14 || c.count(c.front()) == 14)
        return false;
    for (QChar d : c)
        if (!d.isDigit())
            return false;
    for (int n = 12; n <= 13; ++n) {
        int soma = 0;
        for (int i = n - 1, peso = 2; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1)
            soma += (c.at(i).unicode() - '0') * peso;
        const int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
        if (c.at(n).unicode() - '0' != dv)
            return false;
    }
    return true;
}

struct Item
{
    QString cEAN, cfop, cst, csosn, cest;
    bool comIcmsSt = false;  // vICMSST written
};

// The codes of substitution that rule 806 names; 90 and 900 only with the ST's value.
bool exigeCest(const Item &it)
{
    static const QSet<QString> st = {"10", "30", "60", "70", "201", "202", "203", "500"};
    const QString codigo = it.cst.isEmpty() ? it.csosn : it.cst;
    return st.contains(codigo) || ((codigo == QLatin1String("90") || codigo == QLatin1String("900")) && it.comIcmsSt);
}

// The rules of one item, in the order of its fields.
int regraDoItem(const Item &it)
{
    static const QSet<QString> cstNFCe = {"00", "20", "40", "41", "60", "90"};
    static const QSet<QString> csosnNFCe = {"102", "103", "300", "400", "500", "900"};
    static const QSet<QString> cfopVenda = {"5101", "5102", "5103", "5104", "5115"};
    static const QSet<QString> cfopSt = {"5405", "5656", "5667"};
    if (!gtinConfere(it.cEAN))
        return 611;
    if (!it.cst.isEmpty()) {
        if (!cstNFCe.contains(it.cst))
            return 766;
        if (!(it.cst == QLatin1String("60") ? cfopSt : cfopVenda).contains(it.cfop))
            return 382;
    } else {
        if (!csosnNFCe.contains(it.csosn))
            return 383;
        if (!(it.csosn == QLatin1String("500") ? cfopSt : cfopVenda).contains(it.cfop))
            return 386;
    }
    if (exigeCest(it) && it.cest.isEmpty())
        return 806;
    return 0;
}

} // namespace

int FakeSefaz::regraNFCe(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    QStringList caminho;
    QString modelo, indPres, modFrete, cnpjRespTec;
    bool temDest = false, temDocumento = false, temEndereco = false, temIntermed = false, temTransportador = false;
    bool temRespTec = false;
    QList<Item> itens;
    qint64 somaBC = 0, somaICMS = 0;
    qint64 somaFrete = 0, somaOutro = 0;
    QMap<QString, qint64> total;  // ICMSTot's values by name
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            caminho << nome;
            if (nome == QLatin1String("det"))
                itens << Item();
            else if (nome == QLatin1String("dest"))
                temDest = true;
            else if (nome == QLatin1String("enderDest"))
                temEndereco = true;
            else if (nome == QLatin1String("transporta"))
                temTransportador = true;
            else if (nome == QLatin1String("infRespTec"))
                temRespTec = true;
            continue;
        }
        if (r.isEndElement()) {
            caminho.removeLast();
            continue;
        }
        if (!r.isCharacters() || r.isWhitespace() || caminho.size() < 2)
            continue;
        const QString nome = caminho.last();
        const QString pai = caminho.at(caminho.size() - 2);
        const QString texto = r.text().toString();
        const bool noIcmsDoItem = !itens.isEmpty() && caminho.contains(QLatin1String("det"))
                                  && caminho.contains(QLatin1String("ICMS"));
        if (pai == QLatin1String("ide") && nome == QLatin1String("mod"))
            modelo = texto;
        else if (pai == QLatin1String("ide") && nome == QLatin1String("indPres"))
            indPres = texto;
        else if (pai == QLatin1String("ide") && nome == QLatin1String("indIntermed"))
            temIntermed = true;
        else if (pai == QLatin1String("transp") && nome == QLatin1String("modFrete"))
            modFrete = texto;
        else if (pai == QLatin1String("infRespTec") && nome == QLatin1String("CNPJ"))
            cnpjRespTec = texto;
        else if (pai == QLatin1String("dest")
                 && (nome == QLatin1String("CPF") || nome == QLatin1String("CNPJ") || nome == QLatin1String("idEstrangeiro")))
            temDocumento = true;
        else if (pai == QLatin1String("prod") && !itens.isEmpty() && nome == QLatin1String("cEAN"))
            itens.last().cEAN = texto;
        else if (pai == QLatin1String("prod") && !itens.isEmpty() && nome == QLatin1String("CFOP"))
            itens.last().cfop = texto;
        else if (pai == QLatin1String("prod") && !itens.isEmpty() && nome == QLatin1String("CEST"))
            itens.last().cest = texto;
        else if (pai == QLatin1String("prod") && !itens.isEmpty() && nome == QLatin1String("vFrete"))
            somaFrete += centesimos(texto);
        else if (pai == QLatin1String("prod") && !itens.isEmpty() && nome == QLatin1String("vOutro"))
            somaOutro += centesimos(texto);
        else if (noIcmsDoItem && nome == QLatin1String("vICMSST"))
            itens.last().comIcmsSt = true;
        else if (noIcmsDoItem && nome == QLatin1String("CST"))
            itens.last().cst = texto;
        else if (noIcmsDoItem && nome == QLatin1String("CSOSN"))
            itens.last().csosn = texto;
        else if (noIcmsDoItem && nome == QLatin1String("vBC"))
            somaBC += centesimos(texto);
        else if (noIcmsDoItem && nome == QLatin1String("vICMS"))
            somaICMS += centesimos(texto);
        else if (pai == QLatin1String("ICMSTot"))
            total[nome] = centesimos(texto);
    }
    if (modelo != QLatin1String("65"))
        return 0;
    static const QSet<QString> presencaComIntermediador = {"2", "3", "4", "9"};
    const bool entrega = indPres == QLatin1String("4");
    // 435, in its strictest wording: the intermediary's indicator only with a presence that may
    // have one.
    if (temIntermed && !presencaComIntermediador.contains(indPres))
        return 435;
    if (entrega && (!temDest || !temDocumento))
        return 787;
    if (entrega && !temEndereco)
        return 788;
    for (const Item &it : itens)
        if (const int regra = regraDoItem(it))
            return regra;
    if (total.value(QStringLiteral("vBC")) != somaBC)
        return 531;
    if (total.value(QStringLiteral("vICMS")) != somaICMS)
        return 532;
    if (total.value(QStringLiteral("vFrete")) != somaFrete)
        return 535;
    if (total.value(QStringLiteral("vOutro")) != somaOutro)
        return 604;
    // vNF is the products less the discount plus the charges and the taxes added outside them;
    // the exempted ICMS may be left in (the rule's own exception).
    const auto t = [&](const char *nome) { return total.value(QLatin1String(nome)); };
    const qint64 vNF = t("vProd") - t("vDesc") + t("vST") + t("vFCPST") + t("vFrete") + t("vSeg") + t("vOutro")
                       + t("vII") + t("vIPI") + t("vIPIDevol");
    if (t("vNF") != vNF && t("vNF") != vNF - t("vICMSDeson"))
        return 610;
    // 753: an NFC-e is transported only when delivered home; 754: nor does it name a carrier.
    if (!entrega && modFrete != QLatin1String("9"))
        return 753;
    if (!entrega && temTransportador)
        return 754;
    // 973, in the states that apply it.
    if (temRespTec && !cnpjConfere(cnpjRespTec))
        return 973;
    return 0;
}

} // namespace tavo::test
