// The emulator's CF-e checked field by field against the published CF-e layout (the output
// layout of the SAT: groups in their order, required fields present, formats), since the
// layout's XSD is not at hand: each group's elements must follow the layout's order and
// hold every required one.

#include "Fixture.h"

#include "sat/EmuladorSat.h"
#include "sat/SatEngine.h"
#include "sys/Clock.h"

#include <QDomDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavo::sat;
using namespace tavo::sat::teste;

namespace {

struct Campo
{
    const char *nome;
    bool obrigatorio;
    const char *formato;  // a regular expression for the text; empty: a group or free text
};

// The group's child elements in the layout's order, required ones present, formats held.
void confere(const QDomElement &grupo, std::initializer_list<Campo> leiaute)
{
    ASSERT_FALSE(grupo.isNull());
    const std::vector<Campo> campos(leiaute);
    size_t proximo = 0;
    std::vector<bool> visto(campos.size(), false);
    for (QDomElement e = grupo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        size_t i = proximo;
        while (i < campos.size() && e.tagName() != QLatin1String(campos[i].nome))
            ++i;
        ASSERT_LT(i, campos.size()) << grupo.tagName().toStdString() << ": " << e.tagName().toStdString()
                                    << " is not in the layout or out of its order";
        visto[i] = true;
        proximo = i;  // a repeated element (det, MP) stays at its place
        if (*campos[i].formato) {
            const QRegularExpression formato(QStringLiteral("^(%1)$").arg(QLatin1String(campos[i].formato)));
            EXPECT_TRUE(formato.match(e.text()).hasMatch())
                << grupo.tagName().toStdString() << "/" << campos[i].nome << " = " << e.text().toStdString();
        }
    }
    for (size_t i = 0; i < campos.size(); ++i)
        EXPECT_TRUE(!campos[i].obrigatorio || visto[i]) << grupo.tagName().toStdString() << ": " << campos[i].nome
                                                        << " is required";
}

const char *const Valor = "\\d{1,13}\\.\\d{2}";

TEST(EmuladorLeiaute, CFeDeVendaSegueOLeiaute)
{
    tavo::Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(20, 30, 15)));
    ConfiguracaoSat config;
    config.modelo = ModeloSat::Emulador;
    config.codigoAtivacao = QStringLiteral("12345678");
    config.identificacao = identificacao();
    SatEngine motor;
    motor.configura(config);
    motor.inicializar();
    CupomCFe c = cupom();
    c.infCpl = QStringLiteral("Pedido 12");
    const RespostaSat r = motor.enviarVenda(c);
    tavo::Clock::setFixed(QDateTime());
    ASSERT_EQ(r.codigoRetorno, kVendaAceita);

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(r.xml));
    const QDomElement cfe = doc.documentElement();
    EXPECT_EQ(cfe.tagName(), "CFe");
    confere(cfe, {{"infCFe", true, ""}, {"Signature", false, ""}});
    const QDomElement inf = cfe.firstChildElement(QStringLiteral("infCFe"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^CFe\\d{44}$")).match(inf.attribute(QStringLiteral("Id"))).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\.\\d{2}$")).match(inf.attribute(QStringLiteral("versao"))).hasMatch());
    EXPECT_EQ(inf.attribute(QStringLiteral("versaoDadosEnt")), "0.08");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(inf.attribute(QStringLiteral("versaoSB"))).hasMatch());

    confere(inf, {{"ide", true, ""}, {"emit", true, ""}, {"dest", true, ""}, {"entrega", false, ""},
                  {"det", true, ""}, {"total", true, ""}, {"pgto", true, ""}, {"infAdic", false, ""}});
    confere(inf.firstChildElement(QStringLiteral("ide")),
            {{"cUF", true, "\\d{2}"}, {"cNF", true, "\\d{6}"}, {"mod", true, "59"}, {"nserieSAT", true, "\\d{9}"},
             {"nCFe", true, "\\d{6}"}, {"dEmi", true, "\\d{8}"}, {"hEmi", true, "\\d{6}"}, {"cDV", true, "\\d"},
             {"tpAmb", true, "[12]"}, {"CNPJ", true, "\\d{14}"}, {"signAC", true, ".{1,344}"},
             {"assinaturaQRCODE", true, ".{1,344}"}, {"numeroCaixa", true, "\\d{3}"}});
    const QDomElement emitente = inf.firstChildElement(QStringLiteral("emit"));
    confere(emitente, {{"CNPJ", true, "\\d{14}"}, {"xNome", true, ".{1,60}"}, {"xFant", false, ".{1,60}"},
                   {"enderEmit", true, ""}, {"IE", true, "\\d{2,12}"}, {"IM", false, "\\d{1,15}"},
                   {"cRegTrib", true, "[13]"}, {"cRegTribISSQN", false, "[1-6]"}, {"indRatISSQN", true, "[SN]"}});
    confere(emitente.firstChildElement(QStringLiteral("enderEmit")),
            {{"xLgr", true, ".{2,60}"}, {"nro", false, ".{1,60}"}, {"xCpl", false, ".{1,60}"},
             {"xBairro", true, ".{1,60}"}, {"xMun", true, ".{2,60}"}, {"CEP", true, "\\d{8}"}});
    confere(inf.firstChildElement(QStringLiteral("dest")),
            {{"CNPJ", false, "\\d{14}"}, {"CPF", false, "\\d{11}"}, {"xNome", false, ".{2,60}"}});

    int itens = 0;
    for (QDomElement det = inf.firstChildElement(QStringLiteral("det")); !det.isNull();
         det = det.nextSiblingElement(QStringLiteral("det"))) {
        EXPECT_EQ(det.attribute(QStringLiteral("nItem")), QString::number(++itens));
        confere(det, {{"prod", true, ""}, {"imposto", true, ""}, {"infAdProd", false, ".{1,500}"}});
        confere(det.firstChildElement(QStringLiteral("prod")),
                {{"cProd", true, ".{1,60}"}, {"cEAN", false, "\\d{8}|\\d{12,14}"}, {"xProd", true, ".{1,120}"},
                 {"NCM", false, "\\d{2}|\\d{8}"}, {"CEST", false, "\\d{7}"}, {"CFOP", true, "\\d{4}"},
                 {"uCom", true, ".{1,6}"}, {"qCom", true, "\\d{1,11}\\.\\d{4}"}, {"vUnCom", true, "\\d{1,9}\\.\\d{2,3}"},
                 {"vProd", true, Valor}, {"indRegra", true, "[AT]"}, {"vDesc", false, Valor}, {"vOutro", false, Valor},
                 {"vItem", true, Valor}, {"vRatDesc", false, Valor}, {"vRatAcr", false, Valor},
                 {"obsFiscoDet", false, ""}});
        const QDomElement imposto = det.firstChildElement(QStringLiteral("imposto"));
        confere(imposto, {{"vItem12741", false, Valor}, {"ICMS", false, ""}, {"PIS", true, ""}, {"PISST", false, ""},
                          {"COFINS", true, ""}, {"COFINSST", false, ""}, {"ISSQN", false, ""}});
        const QDomElement icms = imposto.firstChildElement(QStringLiteral("ICMS")).firstChildElement();
        ASSERT_TRUE(icms.tagName() == "ICMS00" || icms.tagName() == "ICMS40" || icms.tagName() == "ICMSSN102"
                    || icms.tagName() == "ICMSSN900");
        confere(icms, {{"Orig", true, "[0-8]"}, {"CST", false, "\\d{2}"}, {"CSOSN", false, "\\d{3}"},
                       {"pICMS", false, "\\d{1,3}\\.\\d{2}"}, {"vICMS", false, Valor}});
    }
    EXPECT_EQ(itens, 2);

    const QDomElement total = inf.firstChildElement(QStringLiteral("total"));
    confere(total, {{"ICMSTot", true, ""}, {"vCFe", true, Valor}, {"DescAcrEntr", false, ""},
                    {"vCFeLei12741", false, Valor}});
    confere(total.firstChildElement(QStringLiteral("ICMSTot")),
            {{"vICMS", true, Valor}, {"vProd", true, Valor}, {"vDesc", true, Valor}, {"vPIS", true, Valor},
             {"vCOFINS", true, Valor}, {"vPISST", true, Valor}, {"vCOFINSST", true, Valor}, {"vOutro", true, Valor}});
    confere(total.firstChildElement(QStringLiteral("DescAcrEntr")),
            {{"vDescSubtot", false, Valor}, {"vAcresSubtot", false, Valor}});
    const QDomElement pgto = inf.firstChildElement(QStringLiteral("pgto"));
    confere(pgto, {{"MP", true, ""}, {"vTroco", true, Valor}});
    for (QDomElement mp = pgto.firstChildElement(QStringLiteral("MP")); !mp.isNull();
         mp = mp.nextSiblingElement(QStringLiteral("MP")))
        confere(mp, {{"cMP", true, "0[1-5]|1[0-3]|99"}, {"vMP", true, Valor}, {"cAdmC", false, "\\d{3}"}});
    confere(inf.firstChildElement(QStringLiteral("infAdic")), {{"infCpl", false, ".{1,5000}"}, {"obsFisco", false, ""}});
}

} // namespace
