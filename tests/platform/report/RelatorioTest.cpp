// The report layer on real layout files: filling (master-detail, aggregates, variables, escaping,
// formats), pagination into the print sink (A4 with header, footer and numbers; the roll as one
// page), the PDF, the preview through the dialog seam and the errors a user sees.

#include "report/Relatorio.h"
#include "ui/FakeDialogs.h"
#include "ui/ImpressorasDoSistema.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tavo::Currency;
using namespace tavo::report;

class RelatorioTest : public ::testing::Test
{
protected:
    QTemporaryDir pasta;

    void escreve(const QString &nomeBase, const QString &conteudo)
    {
        const QString caminho = pasta.path() + QLatin1Char('/') + nomeBase + QStringLiteral(".html");
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo.toUtf8());
    }

    // An order with two lines, add-ons under the first, and its payments.
    static void pedido(Dados &d)
    {
        d.conjunto(QStringLiteral("itens"),
                   {{{"item", qint64(1)}, {"produto", QStringLiteral("Pizza <Grande> & cia")},
                     {"qtd", Currency::fromRaw(20000)}, {"total", Currency::fromRaw(12345000)}},
                    {{"item", qint64(2)}, {"produto", QStringLiteral("Refrigerante")},
                     {"qtd", Currency::fromInt(1)}, {"total", Currency::fromRaw(65000)}}});
        d.detalhe(QStringLiteral("adicionais"),
                  {{{"item", qint64(1)}, {"nome", QStringLiteral("Borda")}, {"valor", Currency::fromInt(5)}},
                   {{"item", qint64(1)}, {"nome", QStringLiteral("Bacon")}, {"valor", Currency::fromInt(3)}},
                   {{"item", qint64(3)}, {"nome", QStringLiteral("Alheio")}, {"valor", Currency::fromInt(100)}}},
                  QStringLiteral("itens"), QStringLiteral("item"), QStringLiteral("item"));
        d.variavel(QStringLiteral("data"), QDate(2026, 3, 7));
        d.variavel(QStringLiteral("hora"), QDateTime(QDate(2026, 3, 7), QTime(18, 5)));
    }
};

TEST_F(RelatorioTest, FillsDatasetsDetailsAggregatesVariablesAndFormats)
{
    escreve(QStringLiteral("Report/Bubina/Nota"),
            QStringLiteral("<html><head><meta name=\"pagina\" content=\"bobina\"></head><body>"
                           "{{empresa}} {{data}} {{hora}} {{versao}}"
                           "{{#itens}}[{{item}} {{produto}} {{qtd_qtd}} {{total}}"
                           "{{#adicionais}}+{{nome}} {{valor_num}};{{/adicionais}}"
                           " n={{conta_adicionais}} s={{soma_adicionais_valor}}]{{/itens}}"
                           " itens={{conta_itens}} total={{soma_itens_total}} ultimo={{naoexiste}}"
                           "</body></html>"));
    Relatorio r(pasta.path(), QStringLiteral("Report/Bubina/Nota"));
    pedido(r.dados());
    r.dados().variavel(QStringLiteral("versao"), QStringLiteral("1.0"));
    QStringList perguntados;
    r.dados().fonteVariaveis([&](const QString &nome) -> std::optional<Valor> {
        perguntados << nome;
        if (nome == QStringLiteral("empresa"))
            return QStringLiteral("Casa & Sabor");
        return std::nullopt;
    });
    const auto html = r.html();
    ASSERT_TRUE(html) << r.erro().toStdString();

    const struct
    {
        const char *oque;
        QString esperado;
    } casos[] = {
        {"variable from the callback, escaped", "Casa &amp; Sabor"},
        {"date", "07/03/2026"},
        {"date and time", "07/03/2026 18:05"},
        {"static variable", "1.0"},
        {"row with escaped text, quantity and money",
         "[1 Pizza &lt;Grande&gt; &amp; cia 2,000 R$ 1.234,50"},
        {"details of the first row only, with their aggregates", "+Borda 5,00;+Bacon 3,00; n=2 s=R$ 8,00]"},
        {"a row without details", "[2 Refrigerante 1,000 R$ 6,50 n=0 s=]"},
        {"aggregates over the master", "itens=2 total=R$ 1.241,00"},
        {"a name nobody gives is empty", "ultimo=<"},
    };
    for (const auto &c : casos)
        EXPECT_TRUE(html->contains(c.esperado)) << c.oque << "\n" << html->toStdString();
    EXPECT_FALSE(html->contains(QStringLiteral("Alheio")));
    // Only the names nothing else gives are asked, each once.
    EXPECT_EQ(perguntados, (QStringList{QStringLiteral("empresa"), QStringLiteral("naoexiste")}));
}

// Sections over a value: an empty text or nothing leaves the section out (and shows its
// inverse), a text shows it once; "x_nao_zero" of money is empty when the amount is zero.
TEST_F(RelatorioTest, EmptyValuesAndZeroAmountsLeaveTheirSectionsOut)
{
    escreve(QStringLiteral("Secoes"),
            QStringLiteral("<html><body>{{#linhas}}[{{nome}}:{{#obs}}obs={{obs}}{{/obs}}{{^obs}}sem obs{{/obs}}"
                           "{{#desconto_nao_zero}} desc={{desconto_nao_zero}}{{/desconto_nao_zero}}"
                           " d={{desconto}}]{{/linhas}}</body></html>"));
    Relatorio r(pasta.path(), QStringLiteral("Secoes"));
    r.dados().conjunto(QStringLiteral("linhas"),
                       {{{"nome", QStringLiteral("a")}, {"obs", QStringLiteral("sem sal")}, {"desconto", Currency::fromInt(2)}},
                        {{"nome", QStringLiteral("b")}, {"obs", QString()}, {"desconto", Currency()}},
                        {{"nome", QStringLiteral("c")}, {"obs", std::monostate()}}});
    const auto html = r.html();
    ASSERT_TRUE(html) << r.erro().toStdString();
    for (const char *esperado : {"[a:obs=sem sal desc=R$ 2,00 d=R$ 2,00]", "[b:sem obs d=R$ 0,00]", "[c:sem obs d=]"})
        EXPECT_TRUE(html->contains(QString::fromUtf8(esperado))) << esperado << "\n" << html->toStdString();
}

QString linhasTabela(int n)
{
    QString s = QStringLiteral("<table width=\"100%\">");
    for (int i = 1; i <= n; ++i)
        s += QStringLiteral("<tr><td>Linha %1</td><td align=\"right\">R$ 1,00</td></tr>").arg(i);
    return s + QStringLiteral("</table>");
}

TEST_F(RelatorioTest, A4PagesCarryHeaderFooterAndTheirNumbers)
{
    escreve(QStringLiteral("Report/A4/Lista"),
            QStringLiteral("<html><head><meta name=\"pagina\" content=\"A4\">"
                           "<meta name=\"cabecalho\" content=\"{{empresa}} - Lista\"></head><body>"
                           "{{#linhas}}<p>Linha {{n}}</p>{{/linhas}}</body></html>"));
    Relatorio r(pasta.path(), QStringLiteral("Report/A4/Lista"));
    QList<Linha> linhas;
    for (qint64 i = 1; i <= 100; ++i)
        linhas.append({{"n", i}});
    r.dados().conjunto(QStringLiteral("linhas"), linhas);
    r.dados().variavel(QStringLiteral("empresa"), QStringLiteral("Casa & Sabor"));
    SinkImpressao sink;
    ASSERT_TRUE(r.imprime(sink)) << r.erro().toStdString();

    EXPECT_EQ(sink.tamanhoMm, QSizeF(210, 297));
    ASSERT_EQ(sink.paginas.size(), 3) << sink.texto().toStdString();
    QStringList todas;
    for (int i = 0; i < 3; ++i) {
        const Pagina &p = sink.paginas[i];
        EXPECT_EQ(p.cabecalho, QStringLiteral("Casa & Sabor - Lista"));
        EXPECT_EQ(p.rodape, QStringLiteral("Página %1 de 3").arg(i + 1));
        EXPECT_FALSE(p.linhas.isEmpty());
        todas << p.linhas;
    }
    // Every row once, in order, none lost at a page break.
    QStringList esperadas;
    for (int i = 1; i <= 100; ++i)
        esperadas << QStringLiteral("Linha %1").arg(i);
    EXPECT_EQ(todas, esperadas);
}

TEST_F(RelatorioTest, RollIsOnePageAsLongAsItsContent)
{
    escreve(QStringLiteral("Report/Bubina/Rolo"),
            QStringLiteral("<html><head><meta name=\"pagina\" content=\"bobina\"></head><body>"
                           "<p>{{titulo}}</p>{{{tabela}}}</body></html>"));
    qreal anterior = 0;
    for (int n : {5, 30, 120}) {
        Relatorio r(pasta.path(), QStringLiteral("Report/Bubina/Rolo"));
        r.dados().variavel(QStringLiteral("titulo"), QStringLiteral("PEDIDO 42"));
        r.dados().variavel(QStringLiteral("tabela"), linhasTabela(n));
        SinkImpressao sink;
        ASSERT_TRUE(r.imprime(sink)) << r.erro().toStdString();
        ASSERT_EQ(sink.paginas.size(), 1) << n;
        EXPECT_EQ(sink.tamanhoMm.width(), 80);
        EXPECT_GT(sink.tamanhoMm.height(), anterior) << n;
        anterior = sink.tamanhoMm.height();
        EXPECT_TRUE(sink.paginas[0].cabecalho.isEmpty());
        EXPECT_TRUE(sink.paginas[0].rodape.isEmpty());
        EXPECT_EQ(sink.paginas[0].linhas.first(), QStringLiteral("PEDIDO 42"));
        EXPECT_TRUE(sink.paginas[0].linhas.contains(QStringLiteral("Linha %1").arg(n)));
    }
}

int paginasPdf(const QByteArray &pdf)
{
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

TEST_F(RelatorioTest, PdfIsWrittenWithItsPages)
{
    escreve(QStringLiteral("Report/A4/Lista"),
            QStringLiteral("<html><head><meta name=\"pagina\" content=\"A4\"></head><body>"
                           "{{#linhas}}<p>Linha {{n}}</p>{{/linhas}}</body></html>"));
    escreve(QStringLiteral("Report/Bubina/Rolo"),
            QStringLiteral("<html><head><meta name=\"pagina\" content=\"bobina\"></head><body>"
                           "{{#linhas}}<p>Linha {{n}}</p>{{/linhas}}</body></html>"));
    const struct
    {
        const char *layout;
        int paginas;
    } casos[] = {{"Report/A4/Lista", 3}, {"Report/Bubina/Rolo", 1}};
    for (const auto &c : casos) {
        Relatorio r(pasta.path(), QString::fromLatin1(c.layout));
        QList<Linha> linhas;
        for (qint64 i = 1; i <= 100; ++i)
            linhas.append({{"n", i}});
        r.dados().conjunto(QStringLiteral("linhas"), linhas);
        SinkImpressao sink;
        ASSERT_TRUE(r.imprime(sink));
        EXPECT_EQ(sink.paginas.size(), c.paginas) << c.layout;
        const QString arquivo = pasta.filePath(QStringLiteral("saida.pdf"));
        QFile::remove(arquivo);
        ASSERT_TRUE(r.exportaPdf(arquivo)) << r.erro().toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.layout;
        const QByteArray dados = f.readAll();
        EXPECT_TRUE(dados.startsWith("%PDF")) << c.layout;
        EXPECT_EQ(paginasPdf(dados), c.paginas) << c.layout;
    }
}

TEST_F(RelatorioTest, PreviewOpensThroughTheDialogSeam)
{
    escreve(QStringLiteral("Report/Bubina/Rolo"),
            QStringLiteral("<html><head><meta name=\"pagina\" content=\"bobina\"></head><body>"
                           "<p>{{titulo}}</p></body></html>"));
    tavo::ui::FakeDialogs dialogos;
    tavo::ui::setDialogHandler(&dialogos);
    bool mostrada = false;
    dialogos.onWindow(QStringLiteral("VisualizaRelatorio"), [&](QDialog &d) {
        mostrada = true;
        d.reject();
    });
    Relatorio r(pasta.path(), QStringLiteral("Report/Bubina/Rolo"));
    r.dados().variavel(QStringLiteral("titulo"), QStringLiteral("PEDIDO 42"));
    EXPECT_TRUE(r.visualiza());
    tavo::ui::setDialogHandler(nullptr);
    EXPECT_TRUE(mostrada);
}

TEST_F(RelatorioTest, ErrorsNameTheLayoutAndWriteNothing)
{
    escreve(QStringLiteral("Report/Aberta"), QStringLiteral("<p>{{#itens}}{{nome}}</p>"));
    escreve(QStringLiteral("Report/Tag"), QStringLiteral("<p>{{nome</p>"));
    escreve(QStringLiteral("Report/Papel"),
            QStringLiteral("<meta name=\"pagina\" content=\"carta\"><p>x</p>"));
    const struct
    {
        const char *layout;
        const char *inicio;
    } casos[] = {
        {"Report/NaoExiste", "O layout do relatório não foi encontrado: "},
        {"Report/Aberta", "Erro no layout do relatório "},
        {"Report/Tag", "Erro no layout do relatório "},
        {"Report/Papel", "Tipo de página \"carta\" desconhecido no layout do relatório "},
    };
    for (const auto &c : casos) {
        Relatorio r(pasta.path(), QString::fromLatin1(c.layout));
        const QString pdf = pasta.filePath(QStringLiteral("erro.pdf"));
        EXPECT_FALSE(r.exportaPdf(pdf)) << c.layout;
        EXPECT_TRUE(r.erro().startsWith(QString::fromUtf8(c.inicio))) << r.erro().toStdString();
        EXPECT_TRUE(r.erro().contains(r.arquivo())) << r.erro().toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.layout;
        SinkImpressao sink;
        EXPECT_FALSE(r.imprime(sink)) << c.layout;
        EXPECT_TRUE(sink.paginas.isEmpty()) << c.layout;
    }
}

TEST_F(RelatorioTest, UnknownPrinterIsAClearError)
{
    escreve(QStringLiteral("Report/Bubina/Rolo"),
            QStringLiteral("<meta name=\"pagina\" content=\"bobina\"><p>x</p>"));
    Relatorio r(pasta.path(), QStringLiteral("Report/Bubina/Rolo"));
    EXPECT_FALSE(r.imprime(QStringLiteral("FILA_QUE_NAO_EXISTE")));
    EXPECT_EQ(r.erro(), QStringLiteral("A impressora \"FILA_QUE_NAO_EXISTE\" não foi encontrada."));
}

// A program of the rules alone has no printer nor preview to hand the report to: it says so,
// and the sink and the PDF still work.
TEST_F(RelatorioTest, WithoutTheSystemsPrintersTheQueueAndThePreviewAreErrors)
{
    escreve(QStringLiteral("Report/Bubina/Rolo"),
            QStringLiteral("<meta name=\"pagina\" content=\"bobina\"><p>x</p>"));
    setImpressoras(nullptr);
    Relatorio r(pasta.path(), QStringLiteral("Report/Bubina/Rolo"));
    const QString semImpressoras = QStringLiteral("Este programa não tem acesso às impressoras do sistema.");
    EXPECT_FALSE(r.imprime(QString()));
    EXPECT_EQ(r.erro(), semImpressoras);
    EXPECT_FALSE(r.visualiza());
    EXPECT_EQ(r.erro(), semImpressoras);
    SinkImpressao sink;
    EXPECT_TRUE(r.imprime(sink));
    EXPECT_TRUE(r.exportaPdf(pasta.filePath(QStringLiteral("rolo.pdf")))) << r.erro().toStdString();
    tavo::ui::usaImpressorasDoSistema();
}

} // namespace

namespace {

// The roll's printable width is 72 mm, the A4's 186 mm: the same paragraph wraps into more and
// shorter lines on the roll.
TEST_F(RelatorioTest, TextWrapsAtThePagesPrintableWidth)
{
    const struct
    {
        const char *layout;
        const char *pagina;
    } casos[] = {{"Report/Bubina/Texto", "bobina"}, {"Report/A4/Texto", "A4"}};
    QList<QStringList> linhas;
    for (const auto &c : casos) {
        escreve(QString::fromLatin1(c.layout),
                QStringLiteral("<html><head><meta name=\"pagina\" content=\"%1\"></head><body>"
                               "<p>{{observacao}}</p></body></html>")
                    .arg(QString::fromLatin1(c.pagina)));
        Relatorio r(pasta.path(), QString::fromLatin1(c.layout));
        r.dados().variavel(QStringLiteral("observacao"),
                           QStringLiteral("sem cebola e com bastante molho ").repeated(8).trimmed());
        SinkImpressao sink;
        ASSERT_TRUE(r.imprime(sink)) << r.erro().toStdString();
        ASSERT_EQ(sink.paginas.size(), 1);
        linhas.append(sink.paginas[0].linhas);
        EXPECT_EQ(sink.paginas[0].linhas.join(QLatin1Char(' ')),
                  QStringLiteral("sem cebola e com bastante molho ").repeated(8).trimmed())
            << c.pagina;
    }
    EXPECT_GT(linhas[0].size(), linhas[1].size());
    for (const QString &l : linhas[0])
        EXPECT_LT(l.size(), linhas[1].first().size()) << l.toStdString();
}

} // namespace

#include "TestDatabase.h"
#include "db/Query.h"

namespace {

using ConsultaEmLinhasTest = tavo::test::DbTest;

// A query's rows become a dataset's: each column's kind as the layout formats it, calculated
// fields too, NULL as nothing, binary blobs left out; the query stays on its row.
TEST_F(ConsultaEmLinhasTest, AQueryBecomesRowsOfTheirKinds)
{
    tavo::db::Query q(conn);
    q.setSql(QStringLiteral(
        "select cast(7 as integer) I, cast(12.5 as numeric(18,2)) N, date '2026-03-04' D, "
        "timestamp '2026-03-04 19:05:06' T, time '19:05:06' H, cast('AÇÃO' as varchar(10)) S, "
        "cast(null as varchar(5)) Z, cast('ab' as blob sub_type binary) B from RDB$DATABASE "
        "union all select 8, 0.25, null, null, null, 'B', 'Z', null from RDB$DATABASE"));
    q.addCalculatedField(QStringLiteral("CALC"), tavo::db::FieldType::String, 20);
    q.onCalcFields = [](tavo::db::Query &c) {
        c.fieldByName(QStringLiteral("CALC")).setAsString(QStringLiteral("S=") + c.fieldByName(QStringLiteral("S")).asString());
    };
    q.open();
    q.setRecNo(2);
    const QList<Linha> linhas = linhasDe(q);
    EXPECT_EQ(q.recNo(), 2);
    ASSERT_EQ(linhas.size(), 2);
    const Linha &a = linhas[0];
    EXPECT_EQ(std::get<qint64>(a.value(QStringLiteral("I"))), 7);
    EXPECT_EQ(formata(a.value(QStringLiteral("N"))), QStringLiteral("R$ 12,50"));
    EXPECT_EQ(formata(a.value(QStringLiteral("D"))), QStringLiteral("04/03/2026"));
    EXPECT_EQ(formata(a.value(QStringLiteral("T"))), QStringLiteral("04/03/2026 19:05"));
    EXPECT_EQ(formata(a.value(QStringLiteral("H"))), QStringLiteral("19:05"));
    EXPECT_EQ(formata(a.value(QStringLiteral("S"))), QStringLiteral("AÇÃO"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a.value(QStringLiteral("Z"))));
    EXPECT_TRUE(a.contains(QStringLiteral("Z")));
    EXPECT_FALSE(a.contains(QStringLiteral("B")));
    EXPECT_EQ(formata(a.value(QStringLiteral("CALC"))), QStringLiteral("S=AÇÃO"));
    EXPECT_EQ(formata(linhas[1].value(QStringLiteral("CALC"))), QStringLiteral("S=B"));
    EXPECT_EQ(formata(linhas[1].value(QStringLiteral("N"))), QStringLiteral("R$ 0,25"));
}

} // namespace
