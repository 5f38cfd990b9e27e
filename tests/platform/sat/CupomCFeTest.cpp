// The sale data written for the device: the identification from the settings, the tax groups
// by regime and code, and the codes refused with the line named.

#include "Fixture.h"

#include "sat/ErroSat.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace tavo::sat;
using namespace tavo::sat::teste;

namespace {

QDomElement caminho(const QDomDocument &doc, const QStringList &nomes)
{
    QDomElement e = doc.documentElement();
    for (const QString &nome : nomes)
        e = e.firstChildElement(nome);
    return e;
}


} // namespace

TEST(CupomCFe, DadosDaVenda)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(dadosVendaCFe(cupom(), identificacao())));
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("CFe"));
    EXPECT_EQ(caminho(doc, {QStringLiteral("infCFe")}).attribute(QStringLiteral("versaoDadosEnt")), QStringLiteral("0.08"));
    EXPECT_EQ(texto(doc, "infCFe/ide/CNPJ"), QStringLiteral("16716114000172"));
    EXPECT_EQ(texto(doc, "infCFe/ide/signAC"), identificacao().signAC);
    EXPECT_EQ(texto(doc, "infCFe/ide/numeroCaixa"), QStringLiteral("007"));
    EXPECT_EQ(texto(doc, "infCFe/emit/CNPJ"), QStringLiteral("11222333000181"));
    EXPECT_EQ(texto(doc, "infCFe/emit/IE"), QStringLiteral("111111111111"));
    EXPECT_EQ(texto(doc, "infCFe/emit/indRatISSQN"), QStringLiteral("S"));
    EXPECT_EQ(texto(doc, "infCFe/dest/CPF"), QStringLiteral("11144477735"));
    EXPECT_EQ(texto(doc, "infCFe/det/prod/qCom"), QStringLiteral("3.0000"));
    EXPECT_EQ(texto(doc, "infCFe/det/prod/vUnCom"), QStringLiteral("12.50"));
    EXPECT_EQ(texto(doc, "infCFe/det/prod/vDesc"), QStringLiteral("1.00"));
    EXPECT_EQ(texto(doc, "infCFe/det/prod/indRegra"), QStringLiteral("T"));
    EXPECT_EQ(texto(doc, "infCFe/det/imposto/vItem12741"), QStringLiteral("4.10"));
    EXPECT_EQ(texto(doc, "infCFe/det/imposto/ICMS/ICMSSN102/CSOSN"), QStringLiteral("102"));
    EXPECT_EQ(texto(doc, "infCFe/det/imposto/PIS/PISSN/CST"), QStringLiteral("49"));
    EXPECT_EQ(texto(doc, "infCFe/det/imposto/COFINS/COFINSSN/CST"), QStringLiteral("49"));
    EXPECT_EQ(texto(doc, "infCFe/total/DescAcrEntr/vDescSubtot"), QStringLiteral("0.82"));
    EXPECT_EQ(texto(doc, "infCFe/pgto/MP/cMP"), QStringLiteral("01"));
    EXPECT_EQ(caminho(doc, {QStringLiteral("infCFe")}).elementsByTagName(QStringLiteral("det")).size(), 2);
    EXPECT_EQ(caminho(doc, {QStringLiteral("infCFe"), QStringLiteral("det")})
                  .nextSiblingElement()
                  .attribute(QStringLiteral("nItem")),
              QStringLiteral("2"));
}

TEST(CupomCFe, GruposDeImpostoPorCodigo)
{
    const struct
    {
        RegimeTributario regime;
        const char *cst;
        const char *csosn;
        const char *cstPis;
        const char *icms;
        const char *pis;
    } casos[] = {
        {RegimeTributario::SimplesNacional, "", "102", "49", "ICMSSN102", "PISSN"},
        {RegimeTributario::SimplesNacional, "", "500", "49", "ICMSSN102", "PISSN"},
        {RegimeTributario::SimplesNacional, "", "900", "99", "ICMSSN900", "PISOutr"},
        {RegimeTributario::RegimeNormal, "00", "", "01", "ICMS00", "PISAliq"},
        {RegimeTributario::RegimeNormal, "90", "", "04", "ICMS00", "PISNT"},
        {RegimeTributario::RegimeNormal, "60", "", "07", "ICMS40", "PISNT"},
        {RegimeTributario::RegimeNormal, "41", "500", "49", "ICMS40", "PISSN"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.icms) + " " + caso.pis);
        CupomCFe c = cupom();
        c.itens.resize(1);
        c.itens[0].cst = QString::fromLatin1(caso.cst);
        c.itens[0].csosn = QString::fromLatin1(caso.csosn);
        c.itens[0].cstPis = c.itens[0].cstCofins = QString::fromLatin1(caso.cstPis);
        c.itens[0].pICMS = v("18");
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(dadosVendaCFe(c, identificacao(caso.regime))));
        const QDomElement imposto = caminho(doc, {QStringLiteral("infCFe"), QStringLiteral("det"), QStringLiteral("imposto")});
        const QDomElement icms = imposto.firstChildElement(QStringLiteral("ICMS")).firstChildElement();
        EXPECT_EQ(icms.tagName(), QLatin1String(caso.icms));
        EXPECT_EQ(icms.firstChildElement(QStringLiteral("pICMS")).text(),
                  QString::fromLatin1(caso.icms).endsWith(QLatin1String("00")) ? QStringLiteral("18.00") : QString());
        EXPECT_EQ(imposto.firstChildElement(QStringLiteral("PIS")).firstChildElement().tagName(), QLatin1String(caso.pis));
        EXPECT_EQ(imposto.firstChildElement(QStringLiteral("COFINS")).firstChildElement().tagName(),
                  QString::fromLatin1(caso.pis).replace(QLatin1String("PIS"), QLatin1String("COFINS")));
    }
}

TEST(CupomCFe, CodigosRecusadosNomeiamOItem)
{
    const struct
    {
        RegimeTributario regime;
        const char *orig;
        const char *cst;
        const char *csosn;
        const char *cstPis;
        const char *cstCofins;
        const char *mensagem;
    } casos[] = {
        {RegimeTributario::RegimeNormal, "0", "10", "", "01", "01", "Código do CST \"10\" inválido para o item \"10 - PIZZA GRANDE\""},
        {RegimeTributario::RegimeNormal, "0", "", "102", "01", "01", "Código do CST \"\" inválido para o item \"10 - PIZZA GRANDE\""},
        {RegimeTributario::SimplesNacional, "0", "00", "101", "49", "49", "Código do VSOSN \"101\" inválido para o item \"10 - PIZZA GRANDE\""},
        {RegimeTributario::SimplesNacional, "9", "", "102", "49", "49", "Origem \"9\" inválida para o item \"10 - PIZZA GRANDE\""},
        {RegimeTributario::SimplesNacional, "", "", "102", "49", "49", "Origem \"\" inválida para o item \"10 - PIZZA GRANDE\""},
        {RegimeTributario::SimplesNacional, "0", "", "102", "50", "49", "Código do CST de PIS \"50\" inválido para o item \"10 - PIZZA GRANDE\""},
        {RegimeTributario::SimplesNacional, "0", "", "102", "49", "", "Código do CST de COFINS \"\" inválido para o item \"10 - PIZZA GRANDE\""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        CupomCFe c = cupom();
        c.itens[0].orig = QString::fromLatin1(caso.orig);
        c.itens[0].cst = QString::fromLatin1(caso.cst);
        c.itens[0].csosn = QString::fromLatin1(caso.csosn);
        c.itens[0].cstPis = QString::fromLatin1(caso.cstPis);
        c.itens[0].cstCofins = QString::fromLatin1(caso.cstCofins);
        try {
            dadosVendaCFe(c, identificacao(caso.regime));
            ADD_FAILURE() << "aceito";
        } catch (const ErroSat &e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(caso.mensagem));
        }
    }
    CupomCFe vazio = cupom();
    vazio.itens.clear();
    EXPECT_THROW(dadosVendaCFe(vazio, identificacao()), ErroSat);
}
