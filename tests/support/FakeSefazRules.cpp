// The fake authority's rule tables: the checks of an NFC-e the schemas leave out, as the
// authority makes them, written from the rules' own texts.

#include "FakeSefaz.h"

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

struct Item
{
    QString cEAN, cfop, cst, csosn;
};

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
    return 0;
}

} // namespace

int FakeSefaz::regraNFCe(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    QStringList caminho;
    QString modelo, indPres;
    bool temDest = false, temDocumento = false, temEndereco = false;
    QList<Item> itens;
    qint64 somaBC = 0, somaICMS = 0, totalBC = 0, totalICMS = 0;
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
        else if (pai == QLatin1String("dest")
                 && (nome == QLatin1String("CPF") || nome == QLatin1String("CNPJ") || nome == QLatin1String("idEstrangeiro")))
            temDocumento = true;
        else if (pai == QLatin1String("prod") && !itens.isEmpty() && nome == QLatin1String("cEAN"))
            itens.last().cEAN = texto;
        else if (pai == QLatin1String("prod") && !itens.isEmpty() && nome == QLatin1String("CFOP"))
            itens.last().cfop = texto;
        else if (noIcmsDoItem && nome == QLatin1String("CST"))
            itens.last().cst = texto;
        else if (noIcmsDoItem && nome == QLatin1String("CSOSN"))
            itens.last().csosn = texto;
        else if (noIcmsDoItem && nome == QLatin1String("vBC"))
            somaBC += centesimos(texto);
        else if (noIcmsDoItem && nome == QLatin1String("vICMS"))
            somaICMS += centesimos(texto);
        else if (pai == QLatin1String("ICMSTot") && nome == QLatin1String("vBC"))
            totalBC = centesimos(texto);
        else if (pai == QLatin1String("ICMSTot") && nome == QLatin1String("vICMS"))
            totalICMS = centesimos(texto);
    }
    if (modelo != QLatin1String("65"))
        return 0;
    if (indPres == QLatin1String("4") && (!temDest || !temDocumento))
        return 787;
    if (indPres == QLatin1String("4") && !temEndereco)
        return 788;
    for (const Item &it : itens)
        if (const int regra = regraDoItem(it))
            return regra;
    if (totalBC != somaBC)
        return 531;
    if (totalICMS != somaICMS)
        return 532;
    return 0;
}

} // namespace tavo::test
