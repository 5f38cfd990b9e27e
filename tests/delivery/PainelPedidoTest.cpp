#include "PainelPedido.h"
#include "PedidoCarregado.h"
#include "TotaisPedido.h"

#include "PedidosNoBanco.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

class PainelPedidoTest : public PedidosNoBanco
{
protected:
    void SetUp() override
    {
        PedidosNoBanco::SetUp();
        carregado = std::make_unique<TPedidoCarregado>(Dados->Conexao);
        carregado->AbreTabelas(1);
        painel = std::make_unique<TPainelPedido>(*carregado);
        // The lines' model runs every case under Qt's checks of what a model promises.
        tester = std::make_unique<QAbstractItemModelTester>(
            painel->GradeItens()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        tester.reset();
        painel.reset();
        carregado.reset();
        PedidosNoBanco::TearDown();
    }

    QString texto(const char *legenda) const
    {
        QLabel *l = painel->Valor(QString::fromUtf8(legenda));
        return l ? l->text() : QStringLiteral("<sem rótulo>");
    }

    QString virtual_(const char *campo) const
    {
        return carregado->qryVenda.fieldByName(QLatin1String(campo)).asString();
    }

    std::unique_ptr<TPedidoCarregado> carregado;
    std::unique_ptr<TPainelPedido> painel;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(PainelPedidoTest, PostingTheLoadedOrderRecomputesItsTotalsWithTheFeeOfTheEdit)
{
    carregado->Carrega(1, 10, QStringLiteral("DELIVERY"));
    QSignalSpy mudou(carregado.get(), &TPedidoCarregado::mudou);
    carregado->qryVenda.edit();
    carregado->qryVenda.fieldByName(QStringLiteral("FK_VENDEDOR")).setAsInteger(2);
    EXPECT_EQ(virtual_("VIRTUAL_VENDEDOR"), QStringLiteral("BRUNO"));
    carregado->qryVenda.post();

    EXPECT_EQ(dinheiroGravado(1).toStdString(), "10.00|5.00|16.00|3.00|10.00|20.00|1.00|2.00");
    EXPECT_EQ(coluna(QStringLiteral("SELECT FK_VENDEDOR FROM VENDAS_MASTER WHERE CODIGO = 1")),
              QStringList{"2"});
    EXPECT_GE(mudou.count(), 1);
    EXPECT_EQ(texto("TOTAL(R$)"), QStringLiteral("R$ 16,00"));
    EXPECT_EQ(virtual_("VIRTUAL_VENDEDOR"), QStringLiteral("BRUNO"));
    EXPECT_EQ(carregado->qryItem.recordCount(), 2);

    carregado->qryVenda.deleteRecord();
    EXPECT_FALSE(carregado->Carregado());
    EXPECT_EQ(texto("N° PEDIDO"), QString());
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO = 1")),
              QStringList{"0"});
}

TEST_F(PainelPedidoTest, LoadingFillsTheLookupsAndThePanel)
{
    carregado->Carrega(1, 10, QStringLiteral("DELIVERY"));
    ASSERT_TRUE(carregado->Carregado());
    EXPECT_EQ(carregado->Codigo(), 1);
    const std::pair<const char *, const char *> lookups[] = {
        {"VIRTUAL_CLIENTE", "JOÃO DA SILVA"}, {"VIRTUAL_CNPJ", "12345678901"},
        {"VIRTUAL_CELULAR", "91987654321"}, {"VIRTUAL_ENDERECO", "RUA DAS FLORES"},
        {"VIRTUAL_NUMERO", "12B"}, {"VIRTUAL_BAIRRO", "CENTRO"},
        {"VIRTUAL_COMPLEMENTO", "APTO 3"}, {"VIRTUAL_NOME", "CASA"},
        {"VIRTUAL_VENDEDOR", "ANA"}, {"VirtualEmpresa", "PIZZARIA"},
        {"VIRTUAL_TABELA", "NOITE"}, {"VIRTUAL_ENTREGADOR", ""}, {"VIRTUAL_SITUACAO", "ABERTO"},
    };
    for (const auto &[campo, esperado] : lookups)
        EXPECT_EQ(virtual_(campo), QString::fromUtf8(esperado)) << campo;
    EXPECT_EQ(carregado->qryVenda.fieldByName(QStringLiteral("VIRTUAL_TX_ACRESC")).asCurrency(), din("7,5"));

    const std::pair<const char *, const char *> rotulos[] = {
        {"N° PEDIDO", "1"}, {"NOME DO CLIENTE", "JOÃO DA SILVA"},
        {"ENDEREÇO", "RUA DAS FLORES"}, {"N°(CASA/APTO)", "12B"}, {"COMPLEMENTO", "APTO 3"},
        {"BAIRRO", "CENTRO"}, {"SUBTOTAL(R$)", "R$ 0,00"}, {"TAXA ENTREGA(R$)", "R$ 5,00"},
        {"ACRESCIMO(R$)", "R$ 2,00"}, {"DESCONTO(R$)", "R$ 1,00"}, {"TOTAL(R$)", "R$ 1.234,56"},
        {"SITUAÇÃO DO PEDIDO", "ABERTO"}, {" DATA EMISSÃO", "04/03/2026"},
        {"HORA EMISSÃO", "19:05:06"},
    };
    for (const auto &[legenda, esperado] : rotulos)
        EXPECT_EQ(texto(legenda), QString::fromUtf8(esperado)) << legenda;
    EXPECT_EQ(painel->BotaoMapa()->objectName(), QStringLiteral("BtnMapa"));

    carregado->CarregaVenda(2, QStringLiteral("DELIVERY"));
    EXPECT_EQ(texto("SITUAÇÃO DO PEDIDO"), QStringLiteral("FECHADO"));
    EXPECT_EQ(texto("ENDEREÇO"), QStringLiteral("RUA DAS FLORES"));
}

TEST_F(PainelPedidoTest, AnotherScreensOrderOrLimpaLeavesThePanelBlank)
{
    for (int passo = 0; passo < 2; ++passo) {
        SCOPED_TRACE(passo);
        carregado->Carrega(1, 10, QStringLiteral("DELIVERY"));
        ASSERT_EQ(texto("N° PEDIDO"), QStringLiteral("1"));
        if (passo == 0)
            carregado->Carrega(5, 10, QStringLiteral("DELIVERY"));  // a counter order
        else
            carregado->Limpa();
        EXPECT_FALSE(carregado->Carregado());
        EXPECT_EQ(carregado->Codigo(), 0);
        for (const char *legenda : {"N° PEDIDO", "NOME DO CLIENTE", "TOTAL(R$)", "SITUAÇÃO DO PEDIDO"})
            EXPECT_EQ(texto(legenda), QString()) << legenda;
        EXPECT_EQ(painel->GradeItens()->model()->rowCount(), 0);
    }
}

TEST_F(PainelPedidoTest, TheGridShowsTheLinesInOrderAndFitsTheConfiguredCount)
{
    carregado->Carrega(1, 10, QStringLiteral("DELIVERY"));
    db::Query &itens = carregado->qryItem;
    ASSERT_EQ(itens.recordCount(), 2);
    itens.last();
    EXPECT_EQ(itens.fieldByName(QStringLiteral("DESCRICAO_OBS")).asString(), QStringLiteral("PIZZA SEM CEBOLA"));
    EXPECT_EQ(itens.fieldByName(QStringLiteral("EFISCAL")).asString(), QStringLiteral("S"));
    EXPECT_EQ(itens.fieldByName(QStringLiteral("VIRTUAL_TIPO_ALIMENTO")).asString(), QStringLiteral("SALGADO"));

    const QAbstractItemModel *m = painel->GradeItens()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(painel->GradeItens()->objectName(), QStringLiteral("dbcg_itens"));
    const std::pair<int, const char *> linha[] = {
        {TPainelPedido::ItemRole, "2"}, {TPainelPedido::CodBarraRole, "7892"},
        {TPainelPedido::DescricaoRole, "PIZZA"}, {TPainelPedido::ObservacaoRole, " SEM CEBOLA"},
        {TPainelPedido::QtdRole, "2,000"}, {TPainelPedido::PrecoRole, "R$ 3,00"},
        {TPainelPedido::TotalRole, "R$ 6,00"},
    };
    for (const auto &[papel, esperado] : linha)
        EXPECT_EQ(m->data(m->index(1, 0), papel).toString(), QString::fromUtf8(esperado)) << papel;
    EXPECT_EQ(m->data(m->index(0, 0), TPainelPedido::DescricaoRole).toString(), QStringLiteral("REFRI"));

    for (int n : {1, 3, 8}) {
        painel->ConfiguraItens(n);
        EXPECT_EQ(painel->GradeItens()->minimumHeight(), n * TPainelPedido::AlturaItem);
    }
}

// Each order loaded resets the lines' list to that order's lines, announced before and after.
TEST_F(PainelPedidoTest, LoadingAnotherOrderResetsTheLines)
{
    const QAbstractItemModel *m = painel->GradeItens()->model();
    QSignalSpy aboutToReset(m, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);
    const struct { int pedido; QStringList descricoes; } passos[] = {
        {1, {QStringLiteral("REFRI"), QStringLiteral("PIZZA")}},
        {3, {QStringLiteral("AGUA")}},
        {5, {}},  // a counter order: not shown, no lines
        {1, {QStringLiteral("REFRI"), QStringLiteral("PIZZA")}},
    };
    for (const auto &p : passos) {
        SCOPED_TRACE(p.pedido);
        const qsizetype antes = reset.count();
        carregado->Carrega(p.pedido, 10, QStringLiteral("DELIVERY"));
        EXPECT_GT(reset.count(), antes);
        EXPECT_EQ(aboutToReset.count(), reset.count());
        QStringList descricoes;
        for (int r = 0; r < m->rowCount(); ++r)
            descricoes << m->data(m->index(r, 0), TPainelPedido::DescricaoRole).toString();
        EXPECT_EQ(descricoes, p.descricoes);
    }
    const qsizetype antes = reset.count();
    carregado->Limpa();
    EXPECT_GT(reset.count(), antes);
    EXPECT_EQ(m->rowCount(), 0);
}

// The titles show whole, and so does every description: one too long for its column goes on
// to the lines below, its panel growing, never cut while the panel has room for it.
TEST_F(PainelPedidoTest, TheGridShowsWholeTitlesAndWholeDescriptions)
{
    const QString longa = QStringLiteral("CERVEJA PILSEN LATA 350 ML GELADA COM LIMAO E SAL NA BORDA");
    item(2, 1, "'CERVEJA PILSEN LATA 350 ML'", "NULL", "15");
    item(2, 2, "'CERVEJA PILSEN LATA 350 ML GELADA COM LIMAO E SAL NA BORDA'", "' SEM GELO'", "15");
    carregado->Carrega(2, 10, QStringLiteral("DELIVERY"));
    painel->show();
    const QStringList titulos{QStringLiteral("SEQ."), QStringLiteral("CODIGO BARRAS"), QStringLiteral("DESCRIÇÃO"),
                              QStringLiteral("QTD UN"), QStringLiteral("X"), QStringLiteral("VLR/UN(R$)"),
                              QStringLiteral("VLR TOTAL(R$)")};
    QListView *grade = painel->GradeItens();
    for (const int largura : {0, 800}) {  // 0: the narrowest the panel takes
        SCOPED_TRACE(largura);
        painel->resize(largura ? largura : painel->minimumSizeHint().width(), 700);
        QApplication::processEvents();

        const auto cabecalho = painel->TitulosDesenhados();
        ASSERT_EQ(int(cabecalho.size()), titulos.size());
        for (size_t i = 0; i < cabecalho.size(); ++i) {
            EXPECT_EQ(cabecalho[i].texto, titulos[int(i)]);
            EXPECT_LE(QFontMetrics(cabecalho[i].fonte).horizontalAdvance(cabecalho[i].texto), cabecalho[i].area.width())
                << titulos[int(i)].toStdString();
        }
        for (int linha = 0; linha < 2; ++linha) {
            const auto partes = painel->LinhaDesenhada(linha);
            ASSERT_GE(partes.size(), 3u);
            const auto &descricao = partes[2];
            EXPECT_EQ(descricao.texto, linha == 0 ? QStringLiteral("CERVEJA PILSEN LATA 350 ML") : longa);
            const QRect precisa = QFontMetrics(descricao.fonte).boundingRect(
                QRect(0, 0, descricao.area.width(), 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                descricao.texto);
            EXPECT_GE(descricao.area.height(), precisa.height()) << "the description is cut";
            EXPECT_LE(partes.back().area.top(), descricao.area.bottom() + 1) << "the note runs over the description";
            EXPECT_GE(partes.back().area.top(), descricao.area.bottom()) << "the note runs over the description";
            const QRect panel = grade->visualRect(grade->model()->index(linha, 0));
            EXPECT_LE(descricao.area.bottom(), panel.bottom());
        }
    }
}

// A line's note (flavours, add-ons, observation) shows whole, its panel growing to as many lines
// as the note needs; the whole description and note are the line's tooltip.
TEST_F(PainelPedidoTest, ALinesWholeNoteShowsAndItsPanelGrows)
{
    const QString longa = QStringLiteral(
        " 1/2 CALABRESA 1/2 MARGUERITA [BORDA CHEDDAR] [EXTRA BACON] [EXTRA CATUPIRY] "
        "[SEM CEBOLA] OBS: CORTAR EM DOZE PEDACOS, GUARDANAPOS [...CHEDDAR]");
    item(2, 1, "'PIZZA GRANDE'", "' SEM CEBOLA'", "15");
    item(2, 2, "'PIZZA GRANDE DOIS SABORES COM BORDA RECHEADA E ADICIONAIS DA CASA'",
         QStringLiteral("'%1'").arg(longa).toLatin1().constData(), "40");
    carregado->Carrega(2, 10, QStringLiteral("DELIVERY"));
    painel->ConfiguraItens(5);
    painel->show();
    QListView *grade = painel->GradeItens();
    for (int largura : {800, painel->minimumSizeHint().width()}) {  // narrowed: measured again
        SCOPED_TRACE(largura);
        painel->resize(largura, 700);
        QApplication::processEvents();
        for (int linha = 0; linha < 2; ++linha) {
            const auto partes = painel->LinhaDesenhada(linha);
            ASSERT_GE(partes.size(), 3u);
            const auto &nota = partes.back();
            const QRect precisa = QFontMetrics(nota.fonte).boundingRect(
                QRect(0, 0, nota.area.width(), 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, nota.texto);
            EXPECT_EQ(nota.texto, linha == 0 ? QStringLiteral(" SEM CEBOLA") : longa);
            EXPECT_GE(nota.area.height(), precisa.height()) << "the note is cut";
            const QRect panel = grade->visualRect(grade->model()->index(linha, 0));
            EXPECT_LE(nota.area.bottom(), panel.bottom());
            if (linha == 0) {
                // A short note: the usual panel, unless the narrowest column wraps the description.
                if (largura == 800) {
                    EXPECT_EQ(panel.height(), TPainelPedido::AlturaItem);
                }
            } else {
                EXPECT_GT(precisa.height(), 2 * QFontMetrics(nota.fonte).lineSpacing());
                EXPECT_GT(panel.height(), TPainelPedido::AlturaItem);
            }
        }
    }
    EXPECT_GE(grade->height(), 5 * TPainelPedido::AlturaItem);  // room for the configured lines at least
    const QString dica = grade->model()->data(grade->model()->index(1, 0), Qt::ToolTipRole).toString();
    EXPECT_EQ(dica, QStringLiteral("PIZZA GRANDE DOIS SABORES COM BORDA RECHEADA E ADICIONAIS DA CASA\n") + longa.trimmed());
}

} // namespace
} // namespace tavo::test
