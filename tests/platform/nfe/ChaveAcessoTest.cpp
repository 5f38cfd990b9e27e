// The access key: its check digit for a table of keys, its parts, and the random cNF rule.

#include "nfe/ChaveAcesso.h"
#include "nfe/ErroNFe.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <deque>

using namespace tavo::nfe;

TEST(ChaveAcesso, DigitoVerificadorDeUmaTabelaDeChaves)
{
    struct Caso
    {
        const char *digitos43;
        int digito;
    };
    const Caso casos[] = {
        {"5206043300991100250655012000000780026730161", 5},  // the integration manual's example
        {"3526121234567800019565001000001234104521379", 7},
        {"2926129876543200010965002000123456914725836", 4},
        {"3126120000012345678965001000000001100000009", 9},
        {"3526121234567800019565001000001234110000001", 0},  // remainder 1
        {"3526121234567800019565001000001234110000006", 0},  // remainder 0
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitos43);
        EXPECT_EQ(digitoChave(QString::fromLatin1(c.digitos43)), c.digito);
        const QString chave = QString::fromLatin1(c.digitos43) + QString::number(c.digito);
        EXPECT_TRUE(chaveValida(chave));
        QString trocada = chave;
        trocada[43] = QChar(u'0' + (c.digito + 1) % 10);
        EXPECT_FALSE(chaveValida(trocada));
    }
    EXPECT_EQ(digitoChave(u"123"), -1);
    EXPECT_EQ(digitoChave(u"520604330099110025065501200000078002673016X"), -1);
    EXPECT_FALSE(chaveValida(u"5206043300991100250655012000000780026730161"));
}

TEST(ChaveAcesso, MontadaDasPartesDoDocumento)
{
    Identificacao ide;
    ide.cUF = 35;
    ide.dhEmi = QDateTime(QDate(2026, 12, 12), QTime(23, 59), QTimeZone(-3 * 3600));
    ide.mod = Modelo::NFCe;
    ide.serie = 1;
    ide.nNF = 1234;
    ide.tpEmis = TipoEmissao::Normal;
    ide.cNF = "04521379";
    Emitente e;
    e.CNPJ = "12345678000195";
    EXPECT_EQ(montaChave(ide, e), "35261212345678000195650010000012341045213797");

    // A CPF issuer takes three zeros in front; contingency shows in the key.
    e.CNPJ.clear();
    e.CPF = "12345678909";
    ide.tpEmis = TipoEmissao::ContingenciaOffline;
    const QString chave = montaChave(ide, e);
    EXPECT_EQ(chave.mid(6, 14), "00012345678909");
    EXPECT_EQ(chave.mid(34, 1), "9");
    EXPECT_TRUE(chaveValida(chave));

    // A cNF kept without its leading zeros makes the same key, and the document gets all 8.
    e.CNPJ = "12345678000195";
    ide.tpEmis = TipoEmissao::Normal;
    ide.cNF = "4521379";
    EXPECT_EQ(montaChave(ide, e), "35261212345678000195650010000012341045213797");
    NotaFiscal n;
    n.ide = ide;
    n.emitente = e;
    preencheChave(n);
    EXPECT_EQ(n.ide.cNF, "04521379");
    EXPECT_EQ(n.ide.cDV, 7);
    EXPECT_EQ(n.chave, "35261212345678000195650010000012341045213797");
    ide.cNF = "123456789";
    EXPECT_THROW(montaChave(ide, e), ErroNFe);
    ide.cNF = "04521379";

    ide.nNF = 1000000000;  // ten digits do not fit
    EXPECT_THROW(montaChave(ide, e), ErroNFe);
}

TEST(ChaveAcesso, CnfSorteadoNuncaIgualAoNumeroNemSequenciaFacil)
{
    // The draws, in order: nNF itself, equal digits, runs up and down, then one that is taken.
    std::deque<std::uint32_t> sorteios = {1234, 77777777, 12345678, 87654321, 90123456, 304521379};
    const QString cNF = sorteiaCNF(1234, [&] {
        const std::uint32_t n = sorteios.front();
        sorteios.pop_front();
        return n;
    });
    EXPECT_EQ(cNF, "04521379");
    EXPECT_TRUE(sorteios.empty());

    EXPECT_FALSE(cnfAceito("00001234", 1234));
    EXPECT_TRUE(cnfAceito("00001234", 1235));
    EXPECT_FALSE(cnfAceito("00000000", 1));
    EXPECT_FALSE(cnfAceito("1234567", 1));
    // The system's generator gives 8 digits that follow the rule.
    const QString sorteado = sorteiaCNF(42);
    EXPECT_TRUE(cnfAceito(sorteado, 42)) << sorteado.toStdString();
}
