#include "PesquisaProdutos.h"

#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace tavo::test {
namespace {

class PesquisaPrecosTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        lista = std::make_unique<TPesquisaPrecos>(conn);
    }

    void TearDown() override
    {
        lista.reset();
        DbTest::TearDown();
    }

    // Every row the list holds now, without asking for more: "CODIGO DESCRICAO".
    QStringList listados() const
    {
        QStringList linhas;
        for (int r = 0; r < lista->rowCount(); ++r)
            linhas << lista->index(r, TPesquisaPrecos::ColCodigo).data().toString() + QLatin1Char(' ')
                          + lista->Descricao(r);
        return linhas;
    }

    // Scrolls to the end as a view does: more while the model says there is more.
    QStringList todos()
    {
        while (lista->canFetchMore({}))
            lista->fetchMore({});
        return listados();
    }

    std::unique_ptr<TPesquisaPrecos> lista;
};

// Products written out of key and description order: descriptions repeat (the code breaks the
// tie), some are missing (listed first), inactive ones and ones without stock in between. The
// list holds one page at first, and scrolling reaches every match once, in the order of the
// whole list, under each filter and setting.
TEST_F(PesquisaPrecosTest, PagesReachEveryMatchInDescriptionOrder)
{
    constexpr int P = TPesquisaPrecos::Pagina;
    for (const int quantos : {P - 1, P, 2 * P + 37}) {
        sql(QStringLiteral("DELETE FROM PRODUTO"));
        sql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                           "WHILE (I < %1) DO BEGIN "
                           "INSERT INTO PRODUTO (CODIGO, DESCRICAO, ATIVO, PR_VENDA, QTD_ATUAL) VALUES "
                           "(MOD(:I * 7919, 100003) + 1, "
                           "IIF(MOD(:I, 29) = 0, NULL, TRIM(IIF(MOD(:I, 3) = 0, 'PIZZA', 'LANCHE')) "
                           "|| ' ' || MOD(:I * 37, 50)), "
                           "IIF(MOD(:I, 11) = 0, 'N', 'S'), 10, MOD(:I, 4)); "
                           "I = I + 1; END END").arg(quantos));
        struct Produto {
            bool semDescricao;
            QString descricao;
            int codigo;
            bool ativo, comEstoque;
        };
        std::vector<Produto> produtos;
        for (int i = 0; i < quantos; ++i) {
            const QString descricao = (i % 3 == 0 ? QStringLiteral("PIZZA ") : QStringLiteral("LANCHE "))
                                      + QString::number(i * 37 % 50);
            produtos.push_back({i % 29 == 0, i % 29 == 0 ? QString() : descricao, i * 7919 % 100003 + 1,
                                i % 11 != 0, i % 4 != 0});
        }
        std::sort(produtos.begin(), produtos.end(), [](const Produto &a, const Produto &b) {
            return std::tuple(!a.semDescricao, a.descricao, a.codigo) < std::tuple(!b.semDescricao, b.descricao, b.codigo);
        });
        FiltrosPreco pizza;
        pizza.descricao = QStringLiteral("pizza");
        const struct {
            const char *nome;
            FiltrosPreco filtros;
            OpcoesPreco opcoes;
        } casos[] = {{"tudo", {}, {}}, {"com estoque", {}, {false, true}}, {"PIZZA", pizza, {}},
                     {"PIZZA com estoque", pizza, {true, true}}};
        for (const auto &caso : casos) {
            SCOPED_TRACE(std::string(caso.nome) + " " + std::to_string(quantos));
            QStringList esperados;
            for (const Produto &p : produtos)
                if (p.ativo && (!caso.opcoes.soComEstoque || p.comEstoque)
                    && (caso.filtros.descricao.isEmpty() || p.descricao.startsWith(QLatin1String("PIZZA"))))
                    esperados << QString::number(p.codigo) + QLatin1Char(' ') + p.descricao;
            lista->Pesquisa(caso.filtros, caso.opcoes);
            EXPECT_EQ(lista->rowCount(), std::min(int(esperados.size()), P));
            EXPECT_EQ(lista->canFetchMore({}), esperados.size() >= P);
            EXPECT_EQ(todos().join(QLatin1Char('|')).toStdString(), esperados.join(QLatin1Char('|')).toStdString());
            EXPECT_FALSE(lista->canFetchMore({}));
        }
    }
}

TEST_F(PesquisaPrecosTest, ShowsCodeDescriptionBrandPriceAndStock)
{
    sql(QStringLiteral("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'SADIA')"));
    sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, FK_MARCA, ATIVO, PR_VENDA, QTD_ATUAL) "
                       "VALUES (12, 'PIZZA CALABRESA', 1, 'S', 1234.5, 2.345)"));
    sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, ATIVO, PR_VENDA, QTD_ATUAL) "
                       "VALUES (3, 'AGUA', 'S', 2, -1)"));
    QAbstractItemModelTester verificador(lista.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    lista->Pesquisa({}, {});
    QStringList linhas;
    for (int r = 0; r < lista->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < lista->columnCount(); ++c)
            celulas << lista->index(r, c).data().toString();
        linhas << celulas.join(QLatin1Char('|'));
    }
    EXPECT_EQ(linhas, (QStringList{"3|AGUA||2,00|-1,00", "12|PIZZA CALABRESA|SADIA|1.234,50|2,35"}));
    EXPECT_EQ(lista->Descricao(1), QStringLiteral("PIZZA CALABRESA"));
    EXPECT_EQ(lista->Descricao(2), QString());
}

} // namespace
} // namespace tavo::test
