#include "DadosSped.h"

#include "ErroDe.h"
#include "SpedNoBanco.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace tavo::test {
namespace {

TEST(DadosSpedRegras, DocumentoDoParticipante)
{
    struct Caso
    {
        const char *documento, *ie, *cnpj, *cpf, *ieEsperada;
    };
    const Caso casos[] = {
        {"12.345.678/0001-90", "123.456.789.110", "12345678000190", "", "123456789110"},
        {"(12) 345,678 0001-90", "", "12345678000190", "", ""},
        {"12.ABC.345/01DE-35", "ISENTO", "12ABC34501DE35", "", "ISENTO"},
        {"123.456.789-01", "123.456", "", "12345678901", ""},
        {"", "", "", "", ""},
        {"1234567800019", "", "", "1234567800019", ""},
    };
    for (const Caso &c : casos) {
        const DocumentoParticipante d = SeparaDocumento(QString::fromUtf8(c.documento), QString::fromUtf8(c.ie));
        EXPECT_EQ(d.cnpj, QString::fromUtf8(c.cnpj)) << c.documento;
        EXPECT_EQ(d.cpf, QString::fromUtf8(c.cpf)) << c.documento;
        EXPECT_EQ(d.ie, QString::fromUtf8(c.ieEsperada)) << c.documento;
        EXPECT_EQ(d.empresa, QString::fromUtf8(c.cnpj).size() == 14) << c.documento;
    }
}

TEST(DadosSpedRegras, DiaDoInventario)
{
    for (const QDate &inicio : {QDate(2025, 1, 1), QDate(2025, 7, 15), QDate(2025, 12, 31)})
        EXPECT_EQ(DataInventario(inicio), QDate(2024, 12, 31));
    EXPECT_EQ(DiaSped(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DiaSped(QDate(2024, 12, 31)), 45657);
}

using DadosSpedTest = SpedNoBanco;

std::string linhasEsperadas(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

// Every participant a staged document header names, with the columns of the register.
TEST_F(DadosSpedTest, ParticipantesDosDocumentosDoPeriodo)
{
    sped.ImportaParticipante(inicio, fim, 1);
    EXPECT_EQ(linhas("select COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE, COD_MUN, ENDERECO, NUMERO, COMPLEMENTO, "
                     "BAIRRO, FK_SPED, FK_EMPRESA, FK_USUARIO from SPED_PARTICIPANTES order by CODIGO"),
              linhasEsperadas({
                  "125|FORNECEDOR LTDA|1058|12345678000190|<nulo>|123456789110|3509502|RUA A|10||CENTRO|1|1|7",
                  // a cancelled purchase's supplier
                  "126|DISTRIBUIDORA|1058|98765432000110|<nulo>||3509502|RUA B|<nulo>||<nulo>|1|1|7",
                  // an incoming invoice's issuer
                  "128|EMITENTE|1058|22222222000122|<nulo>||3509502|RUA D|<nulo>||<nulo>|1|1|7",
                  "225|FORNECEDOR LTDA|1058|12345678000190|<nulo>|123456789110|3509502|RUA A|10||CENTRO|1|1|7",
                  "228|EMITENTE|1058|22222222000122|<nulo>||3509502|RUA D|<nulo>||<nulo>|1|1|7",
                  // an outgoing invoice not authorised; the name cut to its 50 characters, the
                  // company's city, no street
                  "230|MARIA DA SILVA SANTOS OLIVEIRA PEREIRA DE ALBUQUER|1058|<nulo>|12345678901|<nulo>|3550308|"
                  "SEM ENDEREÇO|S/N||JARDIM|1|1|7",
                  // a receipt's customer without a document
                  "231|CONSUMIDOR|1058|<nulo>||<nulo>|3550308|RUA E|<nulo>||<nulo>|1|1|7",
              }));

    sped.CodSped = 3;
    sped.ImportaParticipante(inicio, fim, 2);
    EXPECT_EQ(linhas("select COD_PART, COD_MUN from SPED_PARTICIPANTES where FK_SPED = 3 order by CODIGO"),
              linhasEsperadas({"140|3304557", "241|3304557"}));
}

TEST_F(DadosSpedTest, UnidadesDasComprasFinalizadas)
{
    sped.ImportaUNidade(inicio, fim, 1);
    EXPECT_EQ(linhas("select UNIDADE, DESCRICAO, FK_SPED, FK_EMPRESA, FK_USUARIO from SPED_UNIDADE order by CODIGO"),
              linhasEsperadas({"KG|KG-QUILOGRAMA|1|1|7", "UN|UN-UNIDADE|1|1|7"}));
}

TEST_F(DadosSpedTest, ItensComAUnidadeDoLote)
{
    sped.ImportaUNidade(inicio, fim, 1);
    const QString kg = QString::number(scalar(conn, "select CODIGO from SPED_UNIDADE where UNIDADE = 'KG'"));
    const QString un = QString::number(scalar(conn, "select CODIGO from SPED_UNIDADE where UNIDADE = 'UN'"));
    sped.ImportaProduto(inicio, fim, 1, QStringLiteral("P"));
    const QString colunas = QStringLiteral(
        "select FK_PRODUTO, DESCRICAO, COD_BARRA, TIPO_ITEM, COD_NCM, ALIQ_ICMS, FK_UNIDADE, FK_SPED, FK_EMPRESA, "
        "FK_USUARIO from SPED_PRODUTOS where FK_SPED = %1 order by CODIGO");
    EXPECT_EQ(linhas(colunas.arg(1)),
              linhasEsperadas({
                  "1|ARROZ|7891000000011|00|10063021|0|" + un + "|1|1|7",
                  "2|FEIJAO|<nulo>|04|07133319|0|" + kg + "|1|1|7",
                  // sold only on a receipt: its unit was not staged, so the first staged one
                  "3|REFRIGERANTE|<nulo>|00|22021000|0|" + kg + "|1|1|7",
                  "4|AVULSO|<nulo>|99|<nulo>|0|" + kg + "|1|1|7",
                  // only on an incoming invoice
                  "6|OLEO|<nulo>|00|15079011|0|" + un + "|1|1|7",
              }));

    // Any other screen: the purchases alone. Without staged units the unit is 0.
    sped.CodSped = 2;
    sped.ImportaProduto(inicio, fim, 1, QStringLiteral("C"));
    EXPECT_EQ(linhas("select FK_PRODUTO || '/' || FK_UNIDADE from SPED_PRODUTOS where FK_SPED = 2 order by CODIGO"),
              linhasEsperadas({"1/0", "2/0", "4/0"}));
}

// 31 December's movements count; later ones, the second company's and non-fiscal purchases
// do not. Product 1: 0,333 at 3,00 = 0,999, stored as 1,00.
TEST_F(DadosSpedTest, InventarioAte31DeDezembro)
{
    sped.ImportaInventario(inicio, fim, 1);
    const QString h005 = QString::number(scalar(conn, "select CODIGO from SPED_H005"));
    EXPECT_EQ(linhas("select DT_INV, VL_INV, FK_SPED, FK_EMPRESA, FK_USUARIO from SPED_H005"),
              linhasEsperadas({"45657|13.5|1|1|7"}));
    EXPECT_EQ(linhas("select QTD, VL_UNIT, VL_ITEM, IND_PROP, COD_PART, TXT_COMPL, COD_CTA, FK_H005, FK_PRODUTO, "
                     "FK_UNIDADE, FK_EMPRESA, FK_USUARIO from SPED_H010 order by CODIGO"),
              linhasEsperadas({"0.333|3|1|0|<nulo>|<nulo>|<nulo>|" + h005 + "|1|<nulo>|1|7",
                           "5|2.5|12.5|0|<nulo>|<nulo>|<nulo>|" + h005 + "|2|<nulo>|1|7"}));
}

TEST_F(DadosSpedTest, InventarioSemSaldoNaoGravaNada)
{
    sped.ImportaInventario(QDate(2024, 3, 1), QDate(2024, 3, 31), 1);
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_H005"), 0);
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_H010"), 0);
}

// Clearing a batch takes its rows of its company, lines before headers, and nothing else.
TEST_F(DadosSpedTest, ApagaSoOLoteDaEmpresa)
{
    const auto monta = [&](int lote, int empresa) {
        sped.CodSped = lote;
        sped.ImportaParticipante(inicio, fim, empresa);
        sped.ImportaUNidade(inicio, fim, empresa);
        sped.ImportaProduto(inicio, fim, empresa, QStringLiteral("P"));
        sped.ImportaInventario(inicio, fim, empresa);
        const int c100 = 100 * lote + empresa;
        sql(QStringLiteral("insert into SPED_C100 (CODIGO, FK_SPED, FK_EMPRESA) values (%1, %2, %3)")
                .arg(c100).arg(lote).arg(empresa));
        sql(QStringLiteral("insert into SPED_C170 (CODIGO, FK_C100) values (%1, %1)").arg(c100));
        sql(QStringLiteral("insert into SPED_C190 (CODIGO, FK_C100) values (%1, %1)").arg(c100));
    };
    monta(1, 1);
    monta(2, 1);
    monta(1, 2);  // a caller that put another company's rows in batch 1
    monta(3, 2);

    const auto contagem = [&] {
        QStringList out;
        for (const char *t : {"SPED_PARTICIPANTES", "SPED_UNIDADE", "SPED_PRODUTOS", "SPED_H005", "SPED_C100"})
            out << QString::number(scalar(conn, QStringLiteral("select count(*) from %1 where FK_SPED = 1 and "
                                                               "FK_EMPRESA = 1").arg(QLatin1String(t))));
        out << QString::number(scalar(conn, "select count(*) from SPED_H010 where FK_H005 in "
                                            "(select CODIGO from SPED_H005 where FK_SPED = 1 and FK_EMPRESA = 1)"));
        for (const char *t : {"SPED_C170", "SPED_C190"})
            out << QString::number(scalar(conn, QStringLiteral("select count(*) from %1 where FK_C100 = 101")
                                                    .arg(QLatin1String(t))));
        return out.join(' ');
    };
    const auto todas = [&] {
        qint64 n = 0;
        for (const char *t : {"SPED_PARTICIPANTES", "SPED_UNIDADE", "SPED_PRODUTOS", "SPED_H005", "SPED_H010",
                              "SPED_C100", "SPED_C170", "SPED_C190"})
            n += scalar(conn, QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
        return n;
    };
    EXPECT_EQ(contagem(), "7 2 5 1 1 2 1 1");
    const qint64 antes = todas();

    sped.CodSped = 1;
    sped.ApagaRegistro();
    EXPECT_EQ(contagem(), "0 0 0 0 0 0 0 0");
    EXPECT_EQ(todas(), antes - (7 + 2 + 5 + 1 + 1 + 2 + 1 + 1));
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_PRODUTOS where FK_SPED = 2"), 5);
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_H010 h join SPED_H005 c on c.CODIGO = h.FK_H005 "
                           "where c.FK_SPED = 1 and c.FK_EMPRESA = 2"),
              1);  // the second company's own balance
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_PRODUTOS where FK_SPED = 1 and FK_EMPRESA = 2"), 2);
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_C170 where FK_C100 in (102, 201, 302)"), 3);
}

// A person met half-way whose code does not fit the participant code stops the run, and
// nothing of it stays; without a batch an import is refused before anything is read.
TEST_F(DadosSpedTest, FalhaNoMeioNaoGravaNada)
{
    sql("insert into PESSOA (CODIGO, RAZAO) values (999999999, 'CODIGO LONGO')");
    sql("insert into NFCE_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, SITUACAO) "
        "values (20, 1, 999999999, '2025-01-25', 'T')");
    EXPECT_EQ(erroDe([&] { sped.ImportaParticipante(inicio, fim, 1); }),
              QStringLiteral("O código da pessoa 999999999 é longo demais para o código do participante do SPED: nada foi "
              "importado."));
    dados->Conexao.commit();  // nothing is left pending either
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_PARTICIPANTES"), 0);

    sped.CodSped = 0;
    EXPECT_THROW(sped.ImportaUNidade(inicio, fim, 1), std::runtime_error);
    EXPECT_EQ(scalar(conn, "select count(*) from SPED_UNIDADE"), 0);
}

} // namespace
} // namespace tavo::test
