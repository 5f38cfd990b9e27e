#include "CartaoPedido.h"

#include "ModeloPedidos.h"
#include "ini/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace tavo::test {
namespace {

const QString PastaIcones = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(
    QStringLiteral("../../resources"));

bool escreve(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// --- [DELIVERY] settings ------------------------------------------------------------------

struct CasoAparencia
{
    const char *nome;
    const char *ini;
    TAparenciaCartao esperado;
};

TAparenciaCartao com(void (*muda)(TAparenciaCartao &))
{
    TAparenciaCartao a;
    muda(a);
    return a;
}

TEST(AparenciaCartao, LeDeliveryComPadroesCoresNomeadasHexEValoresRuins)
{
    const std::vector<CasoAparencia> casos{
        {"sem secao", "[BD]\nBANCO=x\n", TAparenciaCartao{}},
        {"nomes", "[DELIVERY]\nFUNDO BACKGROUD=clRed\nTEXTO BACKGRAUD=clNavy\nFUNDO TOPO=clWhite\n"
                  "TEXTO TOPO=clBlack\nFUNDO BOTOES=clTeal\nIMAGENS BOTOES=Preta\n",
         com([](TAparenciaCartao &a) {
             a.fundo = QColor(255, 0, 0); a.texto = QColor(0, 0, 128);
             a.fundoTopo = QColor(255, 255, 255); a.textoTopo = QColor(0, 0, 0);
             a.fundoBotoes = QColor(0, 128, 128); a.imagensPretas = true;
         })},
        // "$" hex and decimal are blue-green-red; "#" is red-green-blue.
        {"numeros", "[delivery]\nfundo backgroud=$00FF0000\nFUNDO TOPO=#0F0\nFUNDO BOTOES=#102030\n"
                    "TEXTO TOPO=255\nIMAGENS BOTOES=Branca\n",
         com([](TAparenciaCartao &a) {
             a.fundo = QColor(0, 0, 255); a.fundoTopo = QColor(0, 255, 0);
             a.fundoBotoes = QColor(0x10, 0x20, 0x30); a.textoTopo = QColor(255, 0, 0);
         })},
        {"valores ruins", "[DELIVERY]\nFUNDO BACKGROUD=azulado\nTEXTO BACKGRAUD=\nFUNDO TOPO=#12\n"
                          "FUNDO BOTOES=clRed\nIMAGENS BOTOES=qualquer\n",
         com([](TAparenciaCartao &a) { a.fundoBotoes = QColor(255, 0, 0); })},
        // The two misspelt keys differ: the correctly spelt ones are not read.
        {"grafia", "[DELIVERY]\nFUNDO BACKGROUND=clRed\nTEXTO BACKGROUND=clRed\n", TAparenciaCartao{}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("Config.ini"));
        ASSERT_TRUE(escreve(arquivo, c.ini));
        const TAparenciaCartao a = TAparenciaCartao::Le(IniFile(arquivo));
        EXPECT_EQ(a.fundo, c.esperado.fundo);
        EXPECT_EQ(a.texto, c.esperado.texto);
        EXPECT_EQ(a.fundoTopo, c.esperado.fundoTopo);
        EXPECT_EQ(a.textoTopo, c.esperado.textoTopo);
        EXPECT_EQ(a.fundoBotoes, c.esperado.fundoBotoes);
        EXPECT_EQ(a.imagensPretas, c.esperado.imagensPretas);
    }
}

TEST(AparenciaCartao, PadroesSaoAsCoresNomeadas)
{
    const TAparenciaCartao a;
    EXPECT_EQ(a.fundo, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(a.fundoTopo, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(a.CorImagens(), QColor(Qt::white));
    TAparenciaCartao preta;
    preta.imagensPretas = true;
    EXPECT_EQ(preta.CorImagens(), QColor(Qt::black));
}

// --- icons ---------------------------------------------------------------------------------

TEST(IconeCartao, ArquivoAusenteOuInvalidoNaoDaIcone)
{
    QTemporaryDir dir;
    EXPECT_TRUE(CarregaIcone(dir.filePath(QStringLiteral("nada.svg")), Qt::white).isNull());
    const QString ruim = dir.filePath(QStringLiteral("ruim.svg"));
    ASSERT_TRUE(escreve(ruim, "isto nao e svg"));
    EXPECT_TRUE(CarregaIcone(ruim, Qt::white).isNull());
}

TEST(IconeCartao, RecoloreAFormaEMantemOFundoTransparente)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("q.svg"));
    ASSERT_TRUE(escreve(arquivo, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\">"
                                 "<rect x=\"0\" y=\"0\" width=\"16\" height=\"32\" fill=\"#ff0000\"/></svg>"));
    for (const QColor cor : {QColor(Qt::white), QColor(Qt::black)}) {
        const QImage img = CarregaIcone(arquivo, cor, 32);
        ASSERT_EQ(img.size(), QSize(32, 32));
        EXPECT_EQ(img.pixelColor(4, 16), cor);
        EXPECT_EQ(img.pixelColor(28, 16).alpha(), 0);
    }
}

TEST(IconeCartao, IconesDoProgramaCarregam)
{
    for (const char *nome : {"Icones/money.svg", "Icones/helmet.svg"}) {
        SCOPED_TRACE(nome);
        const QImage img = CarregaIcone(QDir(PastaIcones).filePath(QLatin1String(nome)), Qt::black);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.pixelColor(16, 22), QColor(Qt::black));  // both shapes cover it
    }
}

// --- the card ------------------------------------------------------------------------------

class CartaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        aparencia.fundo = QColor(200, 180, 160);
        aparencia.fundoTopo = QColor(10, 20, 30);
        aparencia.fundoBotoes = QColor(40, 50, 60);
        aparencia.imagensPretas = false;
        adiciona(7, true, false);
        adiciona(8, false, true);
        adiciona(9, false, false);
    }

    void adiciona(int codigo, bool aberto, bool selecionado)
    {
        auto *item = new QStandardItem;
        item->setData(QStringLiteral("DELIVERY %1").arg(codigo, 3, 10, QLatin1Char('0')),
                      TModeloPedidos::VendaRole);
        item->setData(QStringLiteral("MARIA\n91987654321"), TModeloPedidos::ClienteRole);
        item->setData(QStringLiteral("DINHEIRO"), TModeloPedidos::PagamentoRole);
        item->setData(QStringLiteral("R$ 45,50"), TModeloPedidos::TotalRole);
        item->setData(aberto, TModeloPedidos::AbertoRole);
        item->setData(selecionado, TModeloPedidos::SelecionadoRole);
        modelo.appendRow(item);
    }

    QImage pinta(const TCartaoPedido &cartao, int linha, QStyle::State estado = QStyle::State_Enabled)
    {
        QStyleOptionViewItem opt;
        opt.state = estado;
        opt.rect = QRect(QPoint(0, 0), cartao.sizeHint(opt, {}));
        QImage img(opt.rect.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::magenta);
        QPainter p(&img);
        cartao.paint(&p, opt, modelo.index(linha, 0));
        return img;
    }

    QPoint noIcone(int x, int y) const
    {
        return TCartaoPedido::RetanguloIcone(celula, TCartaoPedido::Icone::Fechar).topLeft() + QPoint(x, y);
    }

    static void perto(const QColor &a, const QColor &b)
    {
        EXPECT_NEAR(a.red(), b.red(), 1);
        EXPECT_NEAR(a.green(), b.green(), 1);
        EXPECT_NEAR(a.blue(), b.blue(), 1);
    }

    TAparenciaCartao aparencia;
    QStandardItemModel modelo;
    const QRect celula{0, 0, TCartaoPedido::Largura + 4, TCartaoPedido::Altura + 4};
};

TEST_F(CartaoTest, TamanhoFixoEFaixasNasCoresDoDelivery)
{
    TCartaoPedido cartao;
    cartao.Configura(aparencia, PastaIcones);
    const QImage img = pinta(cartao, 0);
    EXPECT_EQ(img.size(), QSize(229, 189));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::magenta));  // the margin stays untouched
    EXPECT_EQ(img.pixelColor(3, 3), aparencia.fundoTopo);
    EXPECT_EQ(img.pixelColor(3, 100), aparencia.fundo);
    EXPECT_EQ(img.pixelColor(3, 185), aparencia.fundoBotoes);
}

TEST_F(CartaoTest, CartaoSelecionadoRealcadoSobreOFundo)
{
    TCartaoPedido cartao;
    cartao.Configura(aparencia, PastaIcones);
    const QColor hl(0x00, 0x78, 0xD7);
    const auto mistura = [&](int alfa) {
        const auto canal = [&](int f, int r) { return (f * (255 - alfa) + r * alfa + 127) / 255; };
        return QColor(canal(aparencia.fundo.red(), hl.red()), canal(aparencia.fundo.green(), hl.green()),
                      canal(aparencia.fundo.blue(), hl.blue()));
    };
    perto(pinta(cartao, 1).pixelColor(3, 100), mistura(30));
    perto(pinta(cartao, 0, QStyle::State_Enabled | QStyle::State_MouseOver).pixelColor(3, 100), mistura(20));
    perto(pinta(cartao, 1, QStyle::State_Enabled | QStyle::State_HasFocus).pixelColor(3, 100), mistura(40));
}

TEST_F(CartaoTest, IconeDeFecharSegueASituacaoERecolorido)
{
    TCartaoPedido cartao;
    aparencia.imagensPretas = true;
    cartao.Configura(aparencia, PastaIcones);
    ASSERT_FALSE(cartao.IconeDinheiro().isNull());
    ASSERT_FALSE(cartao.IconeCapacete().isNull());
    // The banknote's seal in the middle; the helmet's dome left of it, where the note is empty.
    const QImage aberto = pinta(cartao, 0);
    EXPECT_EQ(aberto.pixelColor(noIcone(16, 16)), QColor(Qt::black));
    EXPECT_EQ(aberto.pixelColor(noIcone(11, 16)), aparencia.fundoBotoes);
    const QImage pago = pinta(cartao, 2);
    EXPECT_EQ(pago.pixelColor(noIcone(11, 16)), QColor(Qt::black));
}

TEST_F(CartaoTest, IconesLidosUmaVezEArquivoAusenteNaoDesenhaIcone)
{
    QTemporaryDir dir;
    TCartaoPedido cartao;
    cartao.Configura(aparencia, dir.path());
    EXPECT_TRUE(cartao.IconeDinheiro().isNull());
    EXPECT_TRUE(cartao.IconeCapacete().isNull());
    EXPECT_EQ(pinta(cartao, 0).pixelColor(noIcone(16, 16)), aparencia.fundoBotoes);

    // Read at configuration only: removing the files afterwards changes nothing on screen.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Icones")));
    const QString money = dir.filePath(QStringLiteral("Icones/money.svg"));
    ASSERT_TRUE(QFile::copy(QDir(PastaIcones).filePath(QStringLiteral("Icones/money.svg")), money));
    cartao.Configura(aparencia, dir.path());
    ASSERT_TRUE(QFile::remove(money));
    EXPECT_EQ(pinta(cartao, 0).pixelColor(noIcone(16, 16)), QColor(Qt::white));
    EXPECT_TRUE(cartao.IconeCapacete().isNull());
    EXPECT_EQ(pinta(cartao, 2).pixelColor(noIcone(11, 16)), aparencia.fundoBotoes);
}

TEST_F(CartaoTest, CliqueDizQualIcone)
{
    using I = TCartaoPedido::Icone;
    const QRect outra = celula.translated(0, 189);
    for (I i : {I::Cancelar, I::Imprimir, I::Editar, I::Fechar}) {
        const QRect r = TCartaoPedido::RetanguloIcone(outra, i);
        EXPECT_TRUE(TCartaoPedido::RetanguloCartao(outra).contains(r));
        EXPECT_EQ(TCartaoPedido::IconeEm(outra, r.center()), i);
    }
    EXPECT_LT(TCartaoPedido::RetanguloIcone(outra, I::Cancelar).right(),
              TCartaoPedido::RetanguloIcone(outra, I::Imprimir).left());
    EXPECT_FALSE(TCartaoPedido::IconeEm(outra, outra.topLeft() + QPoint(100, 10)).has_value());
}

} // namespace
} // namespace tavo::test

namespace tavo::test {
namespace {

TEST(CortaEmLinhas, WholeWordsInTheLinesGivenTheLastMarkedWhenCut)
{
    QFont fonte = QApplication::font();
    fonte.setPointSize(9);
    const QFontMetrics fm(fonte);
    const int largura = fm.horizontalAdvance(QStringLiteral("ESCRITÓRIO CONTÁBIL")) + 2;
    const struct {
        const char *texto;
        int linhas;
        QStringList esperado;
    } casos[] = {
        {"ANA", 2, {"ANA"}},
        {"ESCRITÓRIO CONTÁBIL ALVORADA", 2, {"ESCRITÓRIO CONTÁBIL", "ALVORADA"}},
        {"", 2, {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CortaEmLinhas(QString::fromUtf8(c.texto), fonte, largura, c.linhas), c.esperado) << c.texto;
    const QStringList longo = CortaEmLinhas(
        QStringLiteral("ESCRITÓRIO CONTÁBIL ALVORADA NOVA LTDA FILIAL DO CENTRO"), fonte, largura, 2);
    ASSERT_EQ(longo.size(), 2);
    EXPECT_EQ(longo[0], QStringLiteral("ESCRITÓRIO CONTÁBIL"));
    EXPECT_TRUE(longo[1].endsWith(QStringLiteral("…"))) << longo[1].toStdString();
    for (const QString &l : longo)
        EXPECT_LE(fm.horizontalAdvance(l), largura) << l.toStdString();
}

// However long the name, it keeps to two lines inside the card, the WhatsApp on its own line
// under it, the logo between the customer and the payment, the total above the icons.
TEST(CorpoCartao, EveryTextWholeAndTheLogoInTheMiddle)
{
    QStandardItemModel modelo;
    for (const char *nome : {"ANA", "ESCRITÓRIO CONTÁBIL ALVORADA NOVA LTDA FILIAL DO CENTRO HISTÓRICO DA CIDADE"}) {
        auto *item = new QStandardItem;
        item->setData(QString::fromUtf8(nome) + QStringLiteral("\n11983217654"), TModeloPedidos::ClienteRole);
        item->setData(QStringLiteral("DINHEIRO - 85,90 / PIX - 10,00 / CARTÃO DE CRÉDITO - 5,00"),
                      TModeloPedidos::PagamentoRole);
        item->setData(QStringLiteral("R$ 100,90"), TModeloPedidos::TotalRole);
        modelo.appendRow(item);
    }
    for (const QSize tamanho : {QSize(TCartaoPedido::Largura, TCartaoPedido::Altura),
                                QSize(TCartaoPedido::LarguraMinima, TCartaoPedido::AlturaMinima)}) {
        const QRect cartao(QPoint(2, 2), tamanho);
        const QRect corpo(cartao.left(), cartao.top() + TCartaoPedido::AlturaTopo, cartao.width(),
                          cartao.height() - TCartaoPedido::AlturaTopo - TCartaoPedido::AlturaBotoes);
        for (int linha = 0; linha < modelo.rowCount(); ++linha) {
            SCOPED_TRACE(linha);
            const auto c = TCartaoPedido::Corpo(cartao, QApplication::font(), modelo.index(linha, 0));
            ASSERT_GE(c.nome.linhas.size(), 1);
            EXPECT_LE(c.nome.linhas.size(), 2);
            EXPECT_EQ(c.whatsapp.linhas, QStringList{QStringLiteral("11983217654")});
            for (const TCartaoPedido::TextoCartao *t : {&c.nome, &c.whatsapp, &c.pagamento, &c.total}) {
                EXPECT_TRUE(corpo.contains(t->area)) << t->linhas.join(QLatin1Char('/')).toStdString();
                for (const QString &l : t->linhas)
                    EXPECT_LE(QFontMetrics(t->fonte).horizontalAdvance(l), t->area.width()) << l.toStdString();
            }
            EXPECT_LE(c.nome.area.bottom(), c.whatsapp.area.top());
            ASSERT_FALSE(c.logo.isEmpty());
            EXPECT_LT(c.whatsapp.area.bottom(), c.logo.top());
            EXPECT_LT(c.logo.bottom(), c.pagamento.area.top());
            EXPECT_LE(c.pagamento.area.bottom(), c.total.area.top());
            EXPECT_NEAR(c.logo.center().x(), cartao.center().x(), 1);
        }
    }
}

} // namespace
} // namespace tavo::test
