// The fiscal stock report's rows on a real database: one document of each source and of each
// state, the balance per product filtered by sign, the movements per product, the product
// filter, and the lists of the window.

#include "RelatorioEstoqueFiscal.h"

#include "ModuloTest.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

// ARROZ: purchases in 10 and 2 (the latter naming no company: the first one's); receipts 'T'
// and 'O' out 1 each; NF-e 5102 out 3 -> 7.
// FEIJAO: adjustment in 3; NF-e '7' out 7 -> -4. OLEO: NF-e 1202 in 5; adjustment out 5 -> 0.
// Left out: a blocked purchase line, a non-fiscal, an open and another company's purchase, an
// adjustment of 0, receipts refused ('D'), cancelled ('C'), denied ('X') or of the other
// company, a blocked receipt line, an NF-e not issued ('1'). NF-e 1's line says CFOP 1102 (in):
// the header's 5102 decides.
const char *const MovimentosFiscais[] = {
    "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'MATRIZ LTDA', 'MATRIZ', 'S')",
    "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, EXIBE_ESTOQUE_FISCAL) VALUES (2, 'FILIAL LTDA', 'FILIAL', 'S')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, REFERENCIA) VALUES (1, 'ARROZ', 'R-20')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, REFERENCIA) VALUES (2, ' FEIJAO', 'R-10')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (3, 'OLEO')",
    "INSERT INTO CFOP (CODIGO, MOV_ES) VALUES ('5102', 'S')",
    "INSERT INTO CFOP (CODIGO, MOV_ES) VALUES ('1102', 'E')",
    "INSERT INTO CFOP (CODIGO, MOV_ES) VALUES ('1202', 'E')",
    "INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, NR_NOTA, CHAVE, DTENTRADA) VALUES (1, 'F', 'S', 1, '1001', 'K1001', '2026-03-01')",
    "INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, NR_NOTA, DTENTRADA) VALUES (2, 'F', 'N', 1, '1002', '2026-03-01')",
    "INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, NR_NOTA, DTENTRADA) VALUES (3, 'A', 'S', 1, '1003', '2026-03-01')",
    "INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, NR_NOTA, DTENTRADA) VALUES (4, 'F', 'S', 2, '1004', '2026-03-01')",
    "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (1, 1, 1, 10)",
    "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO, BLOQUEADO) VALUES (1, 2, 2, 4, 'S')",
    "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (2, 1, 1, 100)",
    "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (3, 1, 1, 100)",
    "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (4, 1, 1, 100)",
    "INSERT INTO COMPRA (ID, STATUS, EHFISCAL, NR_NOTA, DTENTRADA) VALUES (5, 'F', 'S', '1005', '2026-03-01')",
    "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (5, 1, 1, 2)",
    "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F) VALUES (1, 2, '2026-03-02', 'E', 3)",
    "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F) VALUES (2, 3, '2026-03-06', 'S', 5)",
    "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F) VALUES (3, 1, '2026-03-02', 'S', 0)",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CHAVE, DATA_EMISSAO) VALUES (1, 11, 'T', 1, 'KT', '2026-03-03')",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (2, 12, 'O', 1, '2026-03-04')",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (3, 13, 'D', 1, '2026-03-04')",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (4, 14, 'C', 1, '2026-03-04')",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (5, 15, 'X', 1, '2026-03-04')",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (6, 16, 'T', 2, '2026-03-04')",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (1, 1, 1, 1)",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, BLOQUEADO) VALUES (2, 1, 2, 1, 'S')",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (3, 2, 1, 1)",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (4, 3, 1, 1)",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (5, 4, 1, 1)",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (6, 5, 1, 1)",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (7, 6, 1, 1)",
    "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CFOP, DATA_EMISSAO) VALUES (1, 21, '2', 1, '5102', '2026-03-05')",
    "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CFOP, DATA_EMISSAO) VALUES (2, 22, '4', 1, '1202', '2026-03-05')",
    "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CFOP, DATA_EMISSAO) VALUES (3, 23, '1', 1, '5102', '2026-03-05')",
    "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CFOP, DATA_EMISSAO) VALUES (4, 24, '7', 1, '5102', '2026-03-07')",
    "INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD, CFOP) VALUES (1, 1, 1, 3, '1102')",
    "INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD) VALUES (2, 1, 3, 5)",
    "INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD) VALUES (3, 1, 1, 50)",
    "INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD) VALUES (4, 1, 2, 7)",
};

QString texto(const report::Valor &v)
{
    if (const auto *c = std::get_if<Currency>(&v))
        return c->toPlainString();
    return report::formata(v);
}

// The rows of one dataset, each as its columns' values joined by "|".
QStringList linhas(const report::Dados &dados, const QString &conjunto, const QStringList &colunas)
{
    QStringList out;
    for (const auto &c : dados.conjuntos()) {
        if (c.nome != conjunto)
            continue;
        for (const report::Linha &l : c.linhas) {
            QStringList valores;
            for (const QString &col : colunas)
                valores << texto(l.value(col));
            out << valores.join(u'|');
        }
    }
    return out;
}

class RelatorioEstoqueFiscalTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        for (const char *s : MovimentosFiscais)
            sql(QLatin1String(s));
        dados->qryEmpresa.open();  // the first company's row
    }

    QStringList resumo(int opcao, int produto = 0)
    {
        report::Dados d;
        TFiltroEstoqueFiscal f;
        f.opcao = opcao;
        f.produto = produto;
        TRelatorioEstoqueFiscal(*dados).Preenche(f, d);
        return linhas(d, QStringLiteral("inventario"), {"DESCRICAO", "QTDE", "QTDS", "SALDO"});
    }
};

TEST_F(RelatorioEstoqueFiscalTest, TheSummaryBalancesEachProductAndFiltersBySign)
{
    const struct
    {
        int opcao;
        QStringList linhas;
    } casos[] = {
        {0, {" FEIJAO|3|7|-4", "ARROZ|12|5|7", "OLEO|5|5|0"}},
        {1, {" FEIJAO|3|7|-4"}},
        {2, {"OLEO|5|5|0"}},
        {3, {"ARROZ|12|5|7"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.opcao);
        EXPECT_EQ(resumo(c.opcao), c.linhas);
    }
    EXPECT_EQ(resumo(0, 2), QStringList{" FEIJAO|3|7|-4"});
    EXPECT_EQ(resumo(3, 2), QStringList{});
}

// Every movement labelled and dated, under its product with the product's totals; the sign
// option does not filter it; the product does.
TEST_F(RelatorioEstoqueFiscalTest, TheDetailedReportListsEachMovementUnderItsProduct)
{
    TFiltroEstoqueFiscal f;
    f.detalhado = true;
    f.opcao = 1;
    report::Dados d;
    EXPECT_EQ(TRelatorioEstoqueFiscal(*dados).Preenche(f, d), 9);
    EXPECT_EQ(linhas(d, QStringLiteral("produtos"), {"FK_PRODUTO", "DESCRICAO", "QTDE", "QTDS", "SALDO"}),
              (QStringList{"2| FEIJAO|3|7|-4", "1|ARROZ|12|5|7", "3|OLEO|5|5|0"}));
    EXPECT_EQ(linhas(d, QStringLiteral("inventario"), {"FK_PRODUTO", "TIPO", "NUMERO", "CHAVE", "DTENTRADA", "QTDE", "QTDS", "SALDO"}),
              (QStringList{"2|AJUSTE ENTRADA|1||02/03/2026|3|0|3", "2|NFE SAIDA|24||07/03/2026|0|7|-7",
                           "1|COMPRA|1001|K1001|01/03/2026|10|0|10", "1|COMPRA|1005||01/03/2026|2|0|2",
                           "1|NFCE/SAT|11|KT|03/03/2026|0|1|-1",
                           "1|NFCE/SAT|12||04/03/2026|0|1|-1", "1|NFE SAIDA|21||05/03/2026|0|3|-3",
                           "3|NFE ENTRADA|22||05/03/2026|5|0|5", "3|AJUSTE SAIDA|2||06/03/2026|0|5|-5"}));
    const auto detalhe = std::find_if(d.conjuntos().cbegin(), d.conjuntos().cend(),
                                      [](const auto &c) { return c.nome == QLatin1String("inventario"); });
    ASSERT_NE(detalhe, d.conjuntos().cend());
    EXPECT_EQ(detalhe->mestre, QStringLiteral("produtos"));

    f.produto = 3;
    report::Dados so;
    EXPECT_EQ(TRelatorioEstoqueFiscal(*dados).Preenche(f, so), 2);
    EXPECT_EQ(linhas(so, QStringLiteral("produtos"), {"DESCRICAO"}), QStringList{"OLEO"});
    EXPECT_EQ(linhas(so, QStringLiteral("empresa"), {"FANTASIA"}), QStringList{"MATRIZ"});
}

TEST_F(RelatorioEstoqueFiscalTest, TheListsAreSortedAsShown)
{
    TRelatorioEstoqueFiscal r(*dados);
    const auto texto = [](const QList<TRelatorioEstoqueFiscal::Item> &itens) {
        QStringList out;
        for (const auto &i : itens)
            out << QStringLiteral("%1=%2").arg(i.codigo).arg(i.texto);
        return out;
    };
    EXPECT_EQ(texto(r.Referencias()), (QStringList{"2=R-10", "1=R-20"}));
    EXPECT_EQ(texto(r.Codigos()), (QStringList{"1=1", "2=2", "3=3"}));
    EXPECT_EQ(texto(r.Produtos()), (QStringList{"1=ARROZ", "2=FEIJAO", "3=OLEO"}));
}

} // namespace
} // namespace tavo::test
