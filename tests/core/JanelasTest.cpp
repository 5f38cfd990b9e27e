/*
 * Checks the colour text reader and writer against a table of the toolkit's names, system colour
 * numbers and hex forms, checks that emoji are drawn in colour, and checks the splash, about and
 * update windows. The window tests run on the module's test database. Before a window is shown,
 * the fixture's empresa replaces the company row and reopens qryEmpresa. A handler is registered
 * on dialogs under the window's class name before the call that shows that window. Each handler
 * inspects the window's widgets, acts on it and notes whether it closed, and the test reads those
 * notes after the showing call returns.
 */
#include "Cores.h"
#include "Dados.h"
#include "FormAtualizacao.h"
#include "FormSobre.h"
#include "FormSplash.h"
#include "Logo.h"
#include "ModuloTest.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace tavo;

namespace {

// ---- colours -------------------------------------------------------------------------------

struct Leitura
{
    // The text handed to TextoParaCor, held as UTF-8 bytes and converted for each case.
    const char *texto;
    // The colour expected, or nullopt when the text must be rejected.
    std::optional<QColor> cor;
};

TEST(Cores, LeituraDeTextos)
{
    // Numbers in the toolkit's hex form have red in the low byte: $00FF8000 gives red 00, green 80
    // = 128 and blue FF = 255, and 12147712 is $B95C00, which gives (0, 92, 185). After # the
    // order is the web's instead, and #f80 widens to ff8800. -16777201 is the signed 32-bit form
    // of $FF00000F, so both spellings give one colour.
    const Leitura casos[] = {
        {"clBlack", QColor(0, 0, 0)},
        {"clMaroon", QColor(128, 0, 0)},
        {"clSilver", QColor(192, 192, 192)},
        {"clGray", QColor(128, 128, 128)},
        {"clMoneyGreen", QColor(192, 220, 192)},
        {"clSkyBlue", QColor(166, 202, 240)},
        {"clCream", QColor(255, 251, 240)},
        {"clMedGray", QColor(160, 160, 164)},
        {"CLSILVER", QColor(192, 192, 192)},
        {"  clWhite ", QColor(255, 255, 255)},
        {"clBtnFace", QColor(240, 240, 240)},
        {"clWindow", QColor(255, 255, 255)},
        {"clWindowText", QColor(0, 0, 0)},
        {"clHighlight", QColor(0, 120, 215)},
        // The rest of the toolkit's names: system colours of later versions, the special
        // ones, and the web colours.
        {"clHotLight", QColor(0, 102, 204)},
        {"clMenuHighlight", QColor(51, 153, 255)},
        {"clMenuBar", QColor(240, 240, 240)},
        {"clGradientActiveCaption", QColor(185, 209, 234)},
        {"clGradientInactiveCaption", QColor(215, 228, 242)},
        {"clInactiveCaptionText", QColor(0, 0, 0)},
        {"clScrollBar", QColor(200, 200, 200)},
        {"cl3DDkShadow", QColor(105, 105, 105)},
        {"clInfoBk", QColor(255, 255, 225)},
        {"clNone", QColor(0, 0, 0)},
        {"clDefault", std::nullopt},  // the control's own colour: the caller's default
        {"clWebAliceBlue", QColor(240, 248, 255)},
        {"clWebDarkOrange", QColor(255, 140, 0)},
        {"clwebcornsilk", QColor(255, 248, 220)},
        {"clWebLightGrey", QColor(211, 211, 211)},
        {"clWebTransparent", std::nullopt},
        {"clWeb", std::nullopt},
        {"clWeb#FF0000", std::nullopt},
        // A system colour by its number, as the toolkit writes it: 0xFF000000 + number.
        {"-16777201", QColor(240, 240, 240)},
        {"$FF00000F", QColor(240, 240, 240)},
        {"$FF00001A", QColor(0, 102, 204)},
        {"$FF000019", std::nullopt},  // there is no system colour 25
        {"$1FFFFFFF", QColor(0, 0, 0)},
        {"$20000000", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$00FF8000", QColor(0, 128, 255)},
        {"$FF8000", QColor(0, 128, 255)},
        {"$00b95c00", QColor(0, 92, 185)},
        {"12147712", QColor(0, 92, 185)},
        {"255", QColor(255, 0, 0)},
        {"0", QColor(0, 0, 0)},
        {"#FF8000", QColor(255, 128, 0)},
        {"#f80", QColor(255, 136, 0)},
        {"", std::nullopt},
        {"clNada", std::nullopt},
        {"$01000000", std::nullopt},
        {"$", std::nullopt},
        {"$12G", std::nullopt},
        {"16777216", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"12 34", std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto cor = TextoParaCor(QString::fromUtf8(c.texto));
        // Presence is asserted first, so a nullopt case never reaches the dereference of c.cor
        // below.
        ASSERT_EQ(cor.has_value(), c.cor.has_value());
        if (cor) {
            // name() gives #rrggbb, so the comparison covers red, green and blue but not alpha.
            EXPECT_EQ(cor->name(), c.cor->name());
        }
    }
}

TEST(Cores, CadaNomeOferecidoEhUmaCor)
{
    // Every offered name must parse, a few common ones must be present, and clNone and clDefault
    // must be left out of the list.
    const QStringList nomes = NomesDeCores();
    for (const char *nome : {"clBlack", "clWhite", "clMedGray", "clBtnFace", "clHotLight", "clMenuBar"})
        EXPECT_TRUE(nomes.contains(QLatin1String(nome))) << nome;
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        ASSERT_TRUE(TextoParaCor(nome).has_value());
    }
    EXPECT_FALSE(nomes.contains(QStringLiteral("clNone")));
    EXPECT_FALSE(nomes.contains(QStringLiteral("clDefault")));
}

TEST(Cores, EscritaUsaONomeOuOHex)
{
    // A colour that has a name is written as that name. Any other colour is written as $00
    // followed by blue, green and red in upper-case hex, so (1, 2, 3) becomes $00030201.
    const std::pair<QColor, const char *> casos[] = {
        {QColor(192, 192, 192), "clSilver"},
        {QColor(128, 128, 128), "clGray"},
        {QColor(255, 255, 255), "clWhite"},
        {QColor(0, 0, 0), "clBlack"},
        {QColor(255, 251, 240), "clCream"},
        {QColor(240, 240, 240), "clBtnFace"},
        {QColor(0, 120, 215), "clHighlight"},
        {QColor(0, 128, 255), "$00FF8000"},
        {QColor(0, 92, 185), "$00B95C00"},
        {QColor(1, 2, 3), "$00030201"},
    };
    for (const auto &[cor, texto] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(CorParaTexto(cor), QString::fromLatin1(texto));
        // What is written reads back as the same colour.
        EXPECT_EQ(TextoParaCor(CorParaTexto(cor))->name(), cor.name());
    }
}

// Customer names and messages carry emoji: they must show in colour, not as empty boxes
// (the colour emoji font is one of the packages the program installs).
TEST(Fontes, EmojiAparecemEmCores)
{
    // Two emoji at 24 points; the label is sized to its text, so the grab holds little besides the
    // glyphs.
    QLabel rotulo(QStringLiteral("\U0001F600\U0001F355"));
    rotulo.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    rotulo.adjustSize();
    const QImage imagem = rotulo.grab().toImage();
    int coloridos = 0;
    // A grey or black glyph has HSV saturation 0, so only coloured pixels pass the 128 threshold,
    // and more than 50 of them must appear.
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (QColor(imagem.pixel(x, y)).hsvSaturation() > 128)
                ++coloridos;
    EXPECT_GT(coloridos, 50);
}

// ---- splash, about and update prompt ------------------------------------------------------

class Janelas : public test::ModuloTest
{
protected:
    // Setup and teardown only forward to the base fixture.
    void SetUp() override
    {
        ModuloTest::SetUp();
    }
    void TearDown() override
    {
        ModuloTest::TearDown();
    }
    // Deletes every company row and inserts one with code 1. A null fantasia is bound as SQL NULL
    // through clear() rather than as an empty string. The commit comes before qryEmpresa is closed
    // and reopened, so the reopened query reads the new row.
    void empresa(const QString &fantasia, const QString &razao, const QString &cnpj)
    {
        sql(QStringLiteral("delete from EMPRESA"));
        db::Query q(conn);
        q.setSql(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ) values (1, :F, :R, :C)"));
        if (fantasia.isNull())
            q.paramByName(QStringLiteral("F")).clear();
        else
            q.paramByName(QStringLiteral("F")).setAsString(fantasia);
        q.paramByName(QStringLiteral("R")).setAsString(razao);
        q.paramByName(QStringLiteral("C")).setAsString(cnpj);
        q.execSql();
        conn.commit();
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }

    // Handlers keyed by window class name; windowsShown() lists the names of the windows shown, in
    // order.
    ui::ScriptedDialogs dialogs;
};

TEST(Identidade, CadaJanelaLevaOIconeDoProgramaENomeSemSufixo)
{
    // Must set the application name and give every new widget an icon that yields exact 16, 32 and
    // 48 pixel pixmaps.
    IdentificaPrograma();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("TAVO DELIVERY"));
    QWidget janela;
    const QIcon icone = janela.windowIcon();
    ASSERT_FALSE(icone.isNull());
    for (const int lado : {16, 32, 48})
        EXPECT_EQ(icone.pixmap(lado, lado).size(), QSize(lado, lado));
    // No display name of its own: the name follows the application's, so nothing is appended
    // to the captions.
    QCoreApplication::setApplicationName(QStringLiteral("OUTRO"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("OUTRO"));
    // Restores the name so later tests in the same process see the program's own.
    QCoreApplication::setApplicationName(QStringLiteral("TAVO DELIVERY"));
}

TEST_F(Janelas, SplashMostraEmpresaEVersaoEFechaPeloTimer)
{
    // A null fantasia leaves nothing between "EMPRESA: " and " - ", hence the two spaces in the
    // second expected text.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("PIZZARIA BOA"), QStringLiteral("EMPRESA: PIZZARIA BOA - VERSÃO: 2.0.25.52")},
        {QString(), QStringLiteral("EMPRESA:  - VERSÃO: 2.0.25.52")},
    };
    for (const auto &[fantasia, esperado] : casos) {
        SCOPED_TRACE(esperado.toStdString());
        empresa(fantasia, QStringLiteral("X"), QStringLiteral("1"));
        bool fechou = false;
        // fechou is set only inside this handler, so the check after MostraSplash expects the
        // handler to have run while the window was up.
        dialogs.onWindow(QStringLiteral("FormSplash"), [&](QDialog &d) {
            auto &s = static_cast<TFormSplash &>(d);
            EXPECT_EQ(s.LabelTexto->text(), esperado);
            EXPECT_TRUE(s.TimerContador->isActive());
            EXPECT_EQ(s.TimerContador->interval(), 5000);
            EXPECT_TRUE(s.TimerContador->isSingleShot());
            // The five seconds are up: the timer's own signal closes the window.
            QMetaObject::invokeMethod(s.TimerContador, "timeout");
            fechou = !s.isVisible();
        });
        MostraSplash();
        EXPECT_TRUE(fechou);
    }
    // One entry per pass of the loop: each MostraSplash call shows the window once.
    EXPECT_EQ(dialogs.windowsShown(),
              QStringList({QStringLiteral("FormSplash"), QStringLiteral("FormSplash")}));
}

TEST_F(Janelas, SplashSemEmpresaAbertaNaoFalha)
{
    // No company row is written by this test; the label must still be built, with an empty name.
    TFormSplash splash;
    // The five seconds count from the moment it is shown, not from its creation.
    EXPECT_FALSE(splash.TimerContador->isActive());
    splash.show();
    EXPECT_EQ(splash.LabelTexto->text(), QStringLiteral("EMPRESA:  - VERSÃO: 2.0.25.52"));
    // Stops the countdown that show() started so it cannot fire after the test.
    splash.TimerContador->stop();
}

TEST_F(Janelas, SobreMostraEmpresaDocumentoEVersoes)
{
    // Eleven digits are shown in CPF form, fourteen in CNPJ form, and a number already in CNPJ
    // form stays as written.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("12345678901"), QStringLiteral("CNPJ/CPF: 123.456.789-01")},
        {QStringLiteral("12345678000195"), QStringLiteral("CNPJ/CPF: 12.345.678/0001-95")},
        {QStringLiteral("12.345.678/0001-95"), QStringLiteral("CNPJ/CPF: 12.345.678/0001-95")},
    };
    for (const auto &[cnpj, esperado] : casos) {
        SCOPED_TRACE(cnpj.toStdString());
        empresa(QStringLiteral("F"), QStringLiteral("PIZZARIA BOA LTDA"), cnpj);
        dialogs.onWindow(QStringLiteral("FormSobre"), [&](QDialog &d) {
            auto &s = static_cast<TFormSobre &>(d);
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Informações do Tavo Delivery"));
            EXPECT_EQ(s.LabelEmpresa->text(), QStringLiteral("PIZZARIA BOA LTDA"));
            EXPECT_EQ(s.LabelCnpj->text(), esperado);
            EXPECT_EQ(s.LabelVersaoArquivo->text(), QStringLiteral("2.0.25.52"));
            // The file version and application version labels must agree.
            EXPECT_EQ(s.LabelVersaoAplicacao->text(), s.LabelVersaoArquivo->text());
            // The date label shows the running executable's last-modified time, formatted as
            // dd/MM/yyyy hh:mm:ss.
            const QDateTime data = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
            EXPECT_EQ(s.LabelDataExecutavel->text(), data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        });
        MostraSobre();
    }
}

TEST_F(Janelas, AtualizacaoDevolveAEscolha)
{
    // Each case names the action for the trace, performs it on the open window and gives the value
    // PerguntaAtualizacao must return.
    struct Caso
    {
        const char *acao;
        std::function<void(TFormAtualizacao &)> faz;
        int esperado;
    };
    const Caso casos[] = {
        {"FAZER ATUALIZAÇÃO", [](TFormAtualizacao &f) { f.BtnAtualizar->click(); }, 1},
        {"ESC - FECHAR", [](TFormAtualizacao &f) { f.BtnFechar->click(); }, 0},
        {"fechada de outro modo", [](TFormAtualizacao &f) { f.close(); }, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        dialogs.onWindow(QStringLiteral("FormAtualizacao"), [&](QDialog &d) {
            auto &f = static_cast<TFormAtualizacao &>(d);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Atualização do Tavo Gestor"));
            EXPECT_EQ(f.LabelVersoes->text(), QStringLiteral("VERSÃO ATUAL 2024.25.52 VERSÃO DISPONIVEL 2025.26.1"));
            EXPECT_EQ(f.LabelMensagem->text(),
                      QStringLiteral("ALGUMAS DAS MELHORIAS DO TAVO DELIVERY\nNOVO PAINEL"));
            EXPECT_EQ(f.BtnAtualizar->text(), QStringLiteral("FAZER ATUALIZAÇÃO"));
            EXPECT_EQ(f.BtnFechar->text(), QStringLiteral("ESC - FECHAR"));
            c.faz(f);
            // Whatever the action, the window must be hidden once it is done.
            EXPECT_FALSE(f.isVisible());
        });
        // With these arguments the versions read 2024.25.52 current and 2025.26.1 available, and
        // the news text sits on the line after the fixed heading. The update button yields 1, and
        // any other way of closing yields 0.
        EXPECT_EQ(PerguntaAtualizacao(QStringLiteral("25.52"), QStringLiteral("2025"), QStringLiteral("26.1"),
                                      QStringLiteral("NOVO PAINEL")),
                  c.esperado);
    }
}

} // namespace
