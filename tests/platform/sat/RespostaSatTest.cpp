// Reading the device's answers: the fields of each function, the refusal's text, answers that
// are none, and the layout version of the settings.

#include "sat/ErroSat.h"
#include "sat/RespostaSat.h"

#include <gtest/gtest.h>

using namespace tavo::sat;

TEST(RespostaSat, CamposPorFuncao)
{
    const RespostaSat consulta = leRespostaSat("000123|08000|SAT em operação||", FuncaoSat::ConsultarSat);
    EXPECT_EQ(consulta.sessao, 123);
    EXPECT_EQ(consulta.codigoRetorno, kSatEmOperacao);
    EXPECT_EQ(consulta.codigoErro, 0);
    EXPECT_EQ(consulta.mensagem, QStringLiteral("SAT em operação"));

    const RespostaSat recusa =
        leRespostaSat("000124|06010|1999|Erro de validação do conteúdo.|12|Rejeição da SEFAZ", FuncaoSat::EnviarDadosVenda);
    EXPECT_EQ(recusa.codigoRetorno, 6010);
    EXPECT_EQ(recusa.codigoErro, 1999);
    EXPECT_EQ(recusa.codigoSefaz, QStringLiteral("12"));
    EXPECT_EQ(recusa.mensagemSefaz, QStringLiteral("Rejeição da SEFAZ"));
    EXPECT_EQ(textoDoErro(recusa), QStringLiteral("1999 - Erro de validação do conteúdo."));
    EXPECT_TRUE(recusa.chave.isEmpty());

    const RespostaSat semErro = leRespostaSat("7|06001|0000|Código de ativação inválido.||", FuncaoSat::EnviarDadosVenda);
    EXPECT_EQ(textoDoErro(semErro), QStringLiteral("6001 - Código de ativação inválido."));

    // An accepted sale: key 35 2612 11222333000181 59 900004019 000001 123456 and its digit.
    const QString corpo = QStringLiteral("3526121122233300018159900004019000001123456");
    const QString chave = corpo + QStringLiteral("8");
    const QByteArray aceita = "9|06000|0000|Emitido com sucesso + conteúdo notas.|||" + QByteArray("<CFe/>").toBase64()
                              + "|20261212231500|CFe" + chave.toLatin1() + "|10.50|11144477735|QRSIG";
    const RespostaSat venda = leRespostaSat(aceita, FuncaoSat::EnviarDadosVenda);
    EXPECT_EQ(venda.codigoRetorno, kVendaAceita);
    EXPECT_EQ(venda.xml, QByteArray("<CFe/>"));
    EXPECT_EQ(venda.chave, chave);
    EXPECT_EQ(venda.numeroSerie, QStringLiteral("900004019"));
    EXPECT_EQ(venda.numeroCFe, 1);
    EXPECT_EQ(venda.dataHora, QDateTime(QDate(2026, 12, 12), QTime(23, 15, 0)));
    EXPECT_EQ(venda.valorTotal, tavo::Currency::fromScaled(1050, 2));
    EXPECT_EQ(venda.cpfCnpj, QStringLiteral("11144477735"));
    EXPECT_EQ(venda.assinaturaQrCode, QStringLiteral("QRSIG"));
}

TEST(RespostaSat, RespostasInvalidasSaoRecusadas)
{
    const QByteArray b64 = QByteArray("<CFe/>").toBase64();
    const struct
    {
        QByteArray texto;
        FuncaoSat funcao;
    } casos[] = {
        {"", FuncaoSat::ConsultarSat},
        {"123", FuncaoSat::ConsultarSat},
        {"abc|08000|x", FuncaoSat::ConsultarSat},
        {"1|oito mil|x", FuncaoSat::ConsultarSat},
        {"1|06010|erro|mensagem", FuncaoSat::EnviarDadosVenda},
        {"1|06000|0000|ok||", FuncaoSat::EnviarDadosVenda},                                        // no CF-e fields
        {"1|06000|0000|ok|||@@@|20261212231500|CFe35261211222333000181599000040190000011234568|1.00||",
         FuncaoSat::EnviarDadosVenda},                                                                // not base64
        {"1|06000|0000|ok|||" + b64 + "|20261212231500|CFe35261211222333000181599000040190000011234569|1.00||",
         FuncaoSat::EnviarDadosVenda},                                                                // check digit
        {"1|06000|0000|ok|||" + b64 + "|2026-12-12|CFe35261211222333000181599000040190000011234568|1.00||",
         FuncaoSat::EnviarDadosVenda},                                                                // timestamp
        {"1|07000|0000|ok|||" + b64 + "|20261212231500|CFe35261211222333000181599000040190000011234568|um||",
         FuncaoSat::CancelarUltimaVenda},                                                             // total
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        EXPECT_THROW(leRespostaSat(caso.texto, caso.funcao), ErroSat);
    }
}

TEST(RespostaSat, VersaoDosDadosDoAjuste)
{
    const struct
    {
        const char *texto;
        const char *versao;
    } casos[] = {
        {"", "0.07"}, {"0.07", "0.07"}, {"0,08", "0.08"}, {" 0.09 ", "0.09"}, {"abc", "0.07"}, {"0", "0.07"},
        {"-0.08", "0.07"}, {"0.1", "0.10"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(versaoDadosDoAjuste(QString::fromUtf8(caso.texto)), QString::fromUtf8(caso.versao));
    }
}
