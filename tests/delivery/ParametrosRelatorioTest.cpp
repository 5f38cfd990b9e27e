// The sales and purchase reports' rows on a real database mixing orders and invoices: which
// rows are listed, filtered and sorted, the details under each kind of row, the PARAMETRO text
// and the layout chosen.

#include "ParametrosRelatorio.h"

#include "VendasNoBanco.h"
#include "db/Query.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

class ParametrosRelatorioTest : public VendasNoBanco
{
protected:
    TFiltroRelatorio filtro(const char *vtipo = "4")
    {
        TFiltroRelatorio f;
        f.vtipo = QLatin1String(vtipo);
        f.textoCliente = QStringLiteral("<todos os clientes>");
        f.textoVendedor = QStringLiteral("<Todos os vendedores>");
        f.textoFornecedor = QStringLiteral("<todos os fornecedores>");
        f.tipoTexto = QStringLiteral("RESUMIDO");
        return f;
    }

    // "TIPO NUMERO" of each row of a dataset, in the report's order.
    static QStringList linhas(const report::Dados &d, const QString &conjunto, const char *a, const char *b)
    {
        QStringList out;
        for (const auto &c : d.conjuntos())
            if (c.nome == conjunto)
                for (const report::Linha &l : c.linhas)
                    out << report::formata(l.value(QLatin1String(a))) + QLatin1Char(' ')
                               + report::formata(l.value(QLatin1String(b)));
        return out;
    }

    QStringList vendas(const TFiltroRelatorio &f)
    {
        TParametrosRelatorio regras(dados->Conexao);
        report::Dados d;
        regras.PreencheVendas(f, d, false);
        return linhas(d, QStringLiteral("rel"), "tipo", "numero");
    }
};

TEST_F(ParametrosRelatorioTest, ListsIdentifiedOrdersAndInvoicesByFilterAndOrder)
{
    struct Caso
    {
        const char *oque;
        int cliente, vendedor;
        bool periodo;
        int ordem;
        QStringList esperado;
    };
    // Left out whatever the filter: cancelled (12), open 'X' (13) and 'A' (14) orders; orders
    // and invoices of the zero CPF (15, 22), the zero CNPJ (16, 20), an empty (17, 21) or a
    // missing (18) document; invoices made from an order (23), not issued (24) or moving no
    // stock (25).
    const Caso casos[] = {
        {"everything, by date then number", 0, 0, false, 0, {"PDV 19", "PDV 10", "NFE 10", "PDV 11"}},
        {"by value", 0, 0, false, 1, {"NFE 10", "PDV 11", "PDV 10", "PDV 19"}},
        {"unsorted item", 0, 0, false, -1, {"PDV 10", "PDV 11", "PDV 19", "NFE 10"}},
        {"one customer, both halves", 1, 0, false, 0, {"PDV 19", "PDV 10", "NFE 10"}},
        {"one seller, both halves", 0, 2, false, 0, {"NFE 10", "PDV 11"}},
        {"customer and seller", 1, 2, false, 0, {"NFE 10"}},
        {"this year's period", 0, 0, true, 0, {"PDV 10", "NFE 10", "PDV 11"}},
        {"nobody", 99, 0, false, 0, {}},
    };
    for (const Caso &c : casos) {
        TFiltroRelatorio f = filtro();
        f.cliente = c.cliente;
        f.vendedor = c.vendedor;
        f.periodo = c.periodo;
        f.inicio = QDate(2026, 1, 1);
        f.fim = QDate(2026, 3, 31);
        f.ordem = c.ordem;
        QStringList obtido = vendas(f);
        if (c.ordem == -1)
            obtido.sort();  // the database's order
        QStringList esperado = c.esperado;
        if (c.ordem == -1)
            esperado.sort();
        EXPECT_EQ(obtido, esperado) << c.oque;
    }
}

TEST_F(ParametrosRelatorioTest, EachRowListsTheLinesAndPaymentsOfItsOwnKind)
{
    // The order and the invoice numbered 10 keep their lines and payments apart, and a report
    // whose first row is an order still has the invoice's lines.
    TParametrosRelatorio regras(dados->Conexao);
    TFiltroRelatorio f = filtro();
    f.cliente = 1;
    report::Dados d;
    EXPECT_EQ(regras.PreencheVendas(f, d, true), 3);
    EXPECT_EQ(linhas(d, QStringLiteral("rel"), "chave", "total"),
              (QStringList{"PDV-19 R$ 30,00", "PDV-10 R$ 50,00", "NFE-10 R$ 200,00"}));
    struct Caso
    {
        const char *conjunto;
        const char *campo;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"itensv", "descricao", {"PDV-10 PIZZA GRANDE"}},
        {"itensnfe", "descricao", {"NFE-10 CAIXA DE VINHO"}},
        {"fpg", "valor", {"PDV-10 R$ 50,00"}},
        {"fpgnfe", "descricao", {"NFE-10 A VISTA", "NFE-10 A PRAZO"}},
        {"fpgnfe", "valor", {"NFE-10 R$ 150,00", "NFE-10 R$ 50,00"}},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(linhas(d, QLatin1String(c.conjunto), "chave", c.campo), c.esperado) << c.conjunto;
        for (const auto &conjunto : d.conjuntos()) {
            if (conjunto.nome == QLatin1String(c.conjunto)) {
                EXPECT_EQ(conjunto.mestre, QStringLiteral("rel"));
            }
        }
    }
    // The summary reads no details.
    report::Dados resumo;
    regras.PreencheVendas(f, resumo, false);
    EXPECT_TRUE(linhas(resumo, QStringLiteral("itensv"), "chave", "descricao").isEmpty());
}

TEST_F(ParametrosRelatorioTest, ParametroAndLayoutFollowTheChoices)
{
    TFiltroRelatorio f = filtro();
    EXPECT_EQ(TParametrosRelatorio::Parametro(f), QStringLiteral(" CLIENTE:<todos os clientes> VENDEDOR:<Todos os vendedores>"));
    f.periodo = true;
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    EXPECT_EQ(TParametrosRelatorio::Parametro(f),
              QStringLiteral(" CLIENTE:<todos os clientes> VENDEDOR:<Todos os vendedores> | PERÍODO DE:01/03/2026 ATÉ 31/03/2026"));
    f.vtipo = QStringLiteral("3");
    EXPECT_EQ(TParametrosRelatorio::Parametro(f),
              QStringLiteral(" FORNECEDOR:<todos os fornecedores> | PERÍODO DE:01/03/2026 ATÉ 31/03/2026"));

    struct Caso
    {
        const char *vtipo;
        int indice;
        const char *texto;
        const char *layout;
    };
    const Caso casos[] = {
        {"4", 0, "RESUMIDO", "Report/A4/VendasPDVIdentificada"},
        {"1", 1, "DETALHADO", "Report/A4/HistoricoVendasDetalhada"},
        {"2", -1, "OUTRO", ""},
        {"3", 0, "RESUMIDO", "Relatorio/RelHist_Compras"},
        {"3", 1, "DETALHADO", "Relatorio/RelHist_ComprasD"},
        {"3", -1, "resumido", "Relatorio/RelHist_ComprasD"},
        {"9", 0, "RESUMIDO", ""},
    };
    for (const Caso &c : casos) {
        TFiltroRelatorio l = filtro(c.vtipo);
        l.tipoIndice = c.indice;
        l.tipoTexto = QLatin1String(c.texto);
        EXPECT_EQ(TParametrosRelatorio::Layout(l), QLatin1String(c.layout)) << c.vtipo << " " << c.texto;
    }
}

TEST_F(ParametrosRelatorioTest, PurchasesByEmissionEntryOrValue)
{
    struct Caso
    {
        const char *oque;
        const char *tipo;
        int ordem;
        bool periodo;
        QDate inicio, fim;
        QStringList esperado;
    };
    const Caso casos[] = {
        // Default period: the finished purchases' first and last emission; the summary lists
        // only suppliers marked as such.
        {"summary, by emission", "RESUMIDO", 0, false, {}, {}, {"1 DISTRIBUIDORA NORTE"}},
        {"detailed, by emission", "DETALHADO", 0, false, {}, {}, {"1 DISTRIBUIDORA NORTE", "2 ATACADO SUL"}},
        {"detailed, entered in March", "DETALHADO", 1, true, QDate(2026, 3, 1), QDate(2026, 3, 31), {"2 ATACADO SUL"}},
        {"detailed by value: emission in the period", "DETALHADO", 2, true, QDate(2026, 2, 1), QDate(2026, 2, 28),
         {"2 ATACADO SUL", "1 DISTRIBUIDORA NORTE"}},
        {"by value, early February only", "DETALHADO", 2, true, QDate(2026, 2, 1), QDate(2026, 2, 5),
         {"1 DISTRIBUIDORA NORTE"}},
    };
    TParametrosRelatorio regras(dados->Conexao);
    for (const Caso &c : casos) {
        TFiltroRelatorio f = filtro("3");
        f.tipoTexto = QLatin1String(c.tipo);
        f.ordem = c.ordem;
        f.periodo = c.periodo;
        f.inicio = c.inicio;
        f.fim = c.fim;
        report::Dados d;
        regras.PreencheCompras(f, d);
        EXPECT_EQ(linhas(d, QStringLiteral("compra"), "id", "razao"), c.esperado) << c.oque;
    }
    EXPECT_EQ(regras.PeriodoCompras(filtro("3")), std::make_pair(QDate(2026, 2, 1), QDate(2026, 2, 10)));

    // No finished purchase at all: an empty period and an empty report.
    sql(QStringLiteral("UPDATE COMPRA SET STATUS = 'A'"));
    report::Dados vazio;
    EXPECT_EQ(regras.PreencheCompras(filtro("3"), vazio), 0);
}

// The sales report reads a period of a large history: both halves must reach their rows by the
// emission date's index, whatever the order chosen.
TEST_F(ParametrosRelatorioTest, SalesPeriodIsReadThroughTheEmissionIndexes)
{
    for (int ordem : {0, 1, 2}) {
        db::Query q(dados->Conexao);
        q.setSql(TParametrosRelatorio::SqlVendas(ordem));
        const QString plano = q.plan();
        EXPECT_TRUE(plano.contains(QLatin1String("IDX_VENDAS_MASTER_EMISSAO"))) << ordem << ": " << plano.toStdString();
        EXPECT_TRUE(plano.contains(QLatin1String("IDX_NFE_MASTER_EMISSAO"))) << ordem << ": " << plano.toStdString();
    }
}

} // namespace
} // namespace tavo::test
