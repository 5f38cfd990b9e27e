#include "FormConfiguracao.h"

#include "ConfigDelivery.h"
#include "Cores.h"
#include "ModuloTest.h"
#include "ini/IniFile.h"
#include "sys/Clock.h"
#include "ui/FakeDialogs.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

const QDate DiaDoTeste(2026, 12, 12);
const QString Secao = QStringLiteral("DELIVERY");

class FormConfiguracaoTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(QDateTime(DiaDoTeste, QTime(10, 0)));
    }

    void TearDown() override
    {
        janela.reset();
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    QString ini() const { return dados->configPath(); }

    void escreveIni(const QByteArray &conteudo)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

    TFormConfiguracao &abre()
    {
        janela = std::make_unique<TFormConfiguracao>(*dados);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    void tecla(Qt::Key k) { QTest::keyClick(janela.get(), k); }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormConfiguracao> janela;
};

// ---- Delivery tab ---------------------------------------------------------------------------

TEST_F(FormConfiguracaoTest, SemSecaoMostraOsPadroesDoQuadro)
{
    auto &w = abre();
    EXPECT_EQ(w.ColorBoxTopoFundo->currentText(), "Gray");
    EXPECT_EQ(w.ColorBoxTopoTexto->currentText(), "White");
    EXPECT_EQ(w.ColorBoxBackgroudFundo->currentText(), "Silver");
    EXPECT_EQ(w.ColorBoxBackgroudTexto->currentText(), "Black");
    EXPECT_EQ(w.ColorBoxBotoesFundo->currentText(), "Gray");
    EXPECT_EQ(w.SpinEditPainelEntrega->value(), 680);
    EXPECT_EQ(w.SpinEditItens->value(), 5);
    EXPECT_EQ(w.ComboBoxVias->currentText(), "Não");
    EXPECT_EQ(w.ComboBoxImagens->currentText(), "Branca");
    EXPECT_FALSE(w.CartaoPreview().Aparencia().imagensPretas);
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormConfiguracaoTest, CarregaCadaFormaDeValor)
{
    struct Caso
    {
        const char *linhas;
        const char *topoFundo;
        QRgb cor;
        int painel, itens;
        bool pretas;
    };
    const Caso casos[] = {
        {"FUNDO TOPO=$00FF0000", "Blue", 0x0000FF, 680, 5, false},
        {"FUNDO TOPO=#FF0000", "Red", 0xFF0000, 680, 5, false},
        {"FUNDO TOPO=clSkyBlue", "SkyBlue", 0xA6CAF0, 680, 5, false},
        {"FUNDO TOPO=$00563412", "$00563412", 0x123456, 680, 5, false},
        {"FUNDO TOPO=clHotLight", "HotLight", 0x0066CC, 680, 5, false},
        {"FUNDO TOPO=clmenuhighlight", "MenuHighlight", 0x3399FF, 680, 5, false},
        {"FUNDO TOPO=clWindow", "Window", 0xFFFFFF, 680, 5, false},
        {"FUNDO TOPO=clWebAliceBlue", "$00FFF8F0", 0xF0F8FF, 680, 5, false},
        // Values that are not colours or positive numbers take the key's default.
        {"FUNDO TOPO=azul\nPAINEL ENTREGA=abc\nITENS=0", "Gray", 0x808080, 680, 5, false},
        {"PAINEL ENTREGA=900\nITENS=8\nIMAGENS BOTOES=Preta", "Gray", 0x808080, 900, 8, true},
        // Numbers beyond what their use allows take the default too (the panel's height is the
        // lines times a line's: 2147483647 lines overflowed).
        {"PAINEL ENTREGA=1921\nITENS=2147483647", "Gray", 0x808080, 680, 5, false},
        {"PAINEL ENTREGA=99999999999\nITENS=51", "Gray", 0x808080, 680, 5, false},
        {"PAINEL ENTREGA=1920\nITENS=50", "Gray", 0x808080, 1920, 50, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        escreveIni(QByteArray("[DELIVERY]\n") + c.linhas + "\n");
        auto &w = abre();
        EXPECT_EQ(w.ColorBoxTopoFundo->currentText(), QLatin1String(c.topoFundo));
        EXPECT_EQ(TFormConfiguracao::CorSelecionada(w.ColorBoxTopoFundo).rgb() & 0xFFFFFF, c.cor);
        EXPECT_EQ(w.SpinEditPainelEntrega->value(), c.painel);
        EXPECT_EQ(w.SpinEditItens->value(), c.itens);
        EXPECT_EQ(w.CartaoPreview().Aparencia().imagensPretas, c.pretas);
        EXPECT_EQ(w.CartaoPreview().Aparencia().fundoTopo.rgb() & 0xFFFFFF, c.cor);
    }
}

TEST_F(FormConfiguracaoTest, GravaCadaChaveComoOQuadroLe)
{
    escreveIni("[BD]\nCONEXAO=/dados/BASE.FDB\n\n[DELIVERY]\nITENS=5\n");
    auto &w = abre();
    TFormConfiguracao::SelecionaCor(w.ColorBoxTopoFundo, QColor(0, 0, 0x80));
    TFormConfiguracao::SelecionaCor(w.ColorBoxTopoTexto, QColor(0xFF, 0xFF, 0));
    TFormConfiguracao::SelecionaCor(w.ColorBoxBackgroudTexto, QColor(0x80, 0, 0));
    TFormConfiguracao::SelecionaCor(w.ColorBoxBotoesFundo, QColor(0, 0x80, 0));
    // A colour without a name, chosen through "custom…".
    dialogos.onWindow(QStringLiteral("ColorDialog"), [](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(0x12, 0x34, 0x56));
        d.accept();
    });
    QComboBox *fundo = w.ColorBoxBackgroudFundo;
    fundo->setCurrentIndex(fundo->count() - 1);
    emit fundo->activated(fundo->count() - 1);
    w.SpinEditPainelEntrega->setValue(900);
    w.SpinEditItens->setValue(7);
    w.ComboBoxVias->lineEdit()->clear();
    QTest::keyClicks(w.ComboBoxVias->lineEdit(), QStringLiteral("sim"));
    w.ComboBoxImagens->setCurrentText(QStringLiteral("Preta"));

    ASSERT_TRUE(w.SalvaConfiguracoes());

    const IniFile arquivo(ini());
    const auto chave = [&](const char *k) { return arquivo.readString(Secao, QLatin1String(k)); };
    EXPECT_EQ(chave("FUNDO BACKGROUD"), "$00563412");
    EXPECT_EQ(chave("TEXTO BACKGRAUD"), "clMaroon");
    EXPECT_EQ(chave("FUNDO TOPO"), "clNavy");
    EXPECT_EQ(chave("TEXTO TOPO"), "clYellow");
    EXPECT_EQ(chave("FUNDO BOTOES"), "clGreen");
    EXPECT_EQ(arquivo.readSection(Secao),
              QStringList({"ITENS", "FUNDO BACKGROUD", "TEXTO BACKGRAUD", "FUNDO TOPO", "TEXTO TOPO",
                           "FUNDO BOTOES", "IMAGENS BOTOES", "PAINEL ENTREGA", "CONTROLAR VIAS"}));
    EXPECT_EQ(arquivo.readString(QStringLiteral("BD"), QStringLiteral("CONEXAO")), "/dados/BASE.FDB");

    const TConfigDelivery lido = TConfigDelivery::Le(arquivo);
    EXPECT_EQ(lido.aparencia.fundo, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(lido.aparencia.texto, QColor(0x80, 0, 0));
    EXPECT_EQ(lido.aparencia.fundoTopo, QColor(0, 0, 0x80));
    EXPECT_EQ(lido.aparencia.textoTopo, QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(lido.aparencia.fundoBotoes, QColor(0, 0x80, 0));
    EXPECT_TRUE(lido.aparencia.imagensPretas);
    EXPECT_EQ(lido.painelEntrega, 900);
    EXPECT_EQ(lido.itens, 7);
    EXPECT_EQ(lido.controlarVias, "sim");  // as typed: the board treats it as not "Sim"
    EXPECT_EQ(w.CartaoPreview().Aparencia().fundo, QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(dialogos.messages().isEmpty());  // success says nothing
}

TEST_F(FormConfiguracaoTest, GravarSemMexerNaoMudaOQuadro)
{
    auto &w = abre();
    const TConfigDelivery antes = TConfigDelivery::Le(IniFile(ini()));
    ASSERT_TRUE(w.SalvaConfiguracoes());
    const IniFile arquivo(ini());
    const TConfigDelivery depois = TConfigDelivery::Le(arquivo);
    EXPECT_EQ(arquivo.readString(Secao, QStringLiteral("IMAGENS BOTOES")), "Branca");
    EXPECT_EQ(depois.aparencia.imagensPretas, antes.aparencia.imagensPretas);
    EXPECT_EQ(depois.aparencia.fundo, antes.aparencia.fundo);
    EXPECT_EQ(depois.aparencia.fundoTopo, antes.aparencia.fundoTopo);
    EXPECT_EQ(depois.painelEntrega, antes.painelEntrega);
    EXPECT_EQ(depois.controlarVias, antes.controlarVias);
}

TEST_F(FormConfiguracaoTest, GravarSemMexerDevolveOArquivoComoFoiLido)
{
    // Each way the toolkit (or a person) writes a colour, in every colour key at once.
    QStringList valores = NomesDeCores();
    valores << "clNone" << "clDefault" << "CLHOTLIGHT" << "clWebAliceBlue" << "clwebdarkorange"
            << "$00563412" << "$FF00000F" << "-16777201" << "12147712" << "0x00FF0000" << "#f80"
            << "azul" << "$01000000";
    for (const QString &valor : valores) {
        SCOPED_TRACE(valor.toStdString());
        const QByteArray v = valor.toLatin1();
        const QByteArray antes = "[BD]\r\nCONEXAO=/dados/BASE.FDB\r\n\r\n[DELIVERY]\r\nFUNDO BACKGROUD=" + v
                                 + "\r\nTEXTO BACKGRAUD=" + v + "\r\nFUNDO TOPO=" + v + "\r\nTEXTO TOPO=" + v
                                 + "\r\nFUNDO BOTOES=" + v
                                 + "\r\nIMAGENS BOTOES=Branca\r\nPAINEL ENTREGA=680\r\nITENS=5\r\n"
                                   "CONTROLAR VIAS=N\xE3o\r\n";
        escreveIni(antes);
        auto &w = abre();
        QTest::mouseClick(w.BitButtonGravarDelivery, Qt::LeftButton);
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes);
        EXPECT_TRUE(dialogos.messages().isEmpty());
    }

    // A colour chosen in the box is written in the board's notation.
    escreveIni("[DELIVERY]\r\nFUNDO TOPO=clWebAliceBlue\r\n");
    auto &w = abre();
    TFormConfiguracao::SelecionaCor(w.ColorBoxTopoFundo, QColor(0, 0, 0x80));
    QTest::mouseClick(w.BitButtonGravarDelivery, Qt::LeftButton);
    EXPECT_EQ(IniFile(ini()).readString(Secao, QStringLiteral("FUNDO TOPO")), "clNavy");
}

TEST_F(FormConfiguracaoTest, CorPersonalizadaCanceladaVoltaAAnterior)
{
    auto &w = abre();
    dialogos.onWindow(QStringLiteral("ColorDialog"), [](QDialog &d) { d.reject(); });
    QComboBox *caixa = w.ColorBoxTopoFundo;
    caixa->setCurrentIndex(caixa->count() - 1);
    emit caixa->activated(caixa->count() - 1);
    EXPECT_EQ(caixa->currentText(), "Gray");
}

TEST_F(FormConfiguracaoTest, ArquivoQueNaoGravaEhAvisado)
{
    auto &w = abre();
    // Tests run as root: only a directory in the file's place stops the write.
    ASSERT_TRUE(QDir().mkpath(ini()));
    EXPECT_FALSE(w.SalvaConfiguracoes());
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages()[0].kind, "ERRO");
    EXPECT_TRUE(dialogos.messages()[0].text.startsWith("Não foi possível gravar as configurações"));
}

// ---- Pix tab --------------------------------------------------------------------------------

TEST_F(FormConfiguracaoTest, LimitesDoPix)
{
    const QString chave77(77, QLatin1Char('k'));
    struct Caso
    {
        TValoresPix v;
        const char *inicio;  // "" when accepted
    };
    const Caso casos[] = {
        {{chave77, QString(25, 'N'), QString(15, 'C'), QString(20, 'I')}, ""},
        {{chave77 + "k", "LOJA", "BELEM", "LOJA"}, "A chave Pix"},
        {{"k", QString(26, 'N'), "BELEM", "LOJA"}, "O nome do beneficiário"},
        {{"k", "LOJA", QString(16, 'C'), "LOJA"}, "A cidade"},
        {{"k", "LOJA", "BELEM", QString(91, 'I')}, "A identificação"},
        // With the sale's five digits the transaction id would pass its 25 characters.
        {{"k", "LOJA", "BELEM", QString(21, 'I')}, "A identificação deve ter no máximo 20"},
        // The key by its kind: a masked CPF is read as its digits, a wrong one refused.
        {{"123.456.789-09", "LOJA", "BELEM", "LOJA", "CPF"}, ""},
        {{"123.456.789-00", "LOJA", "BELEM", "LOJA", "CPF"}, "A chave Pix do tipo CPF"},
        {{"91988887777", "LOJA", "BELEM", "LOJA", "CELULAR"}, ""},
        {{"988887777", "LOJA", "BELEM", "LOJA", "CELULAR"}, "A chave Pix do tipo CELULAR"},
        {{"loja.com", "LOJA", "BELEM", "LOJA", "EMAIL"}, "A chave Pix do tipo EMAIL"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio);
        const QString msg = ConfereValoresPix(c.v);
        if (*c.inicio)
            EXPECT_TRUE(msg.startsWith(QString::fromUtf8(c.inicio))) << msg.toStdString();
        else
            EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
    }
}

TEST_F(FormConfiguracaoTest, PixSoGravaDepoisDeAlterar)
{
    auto &w = abre();
    EXPECT_FALSE(w.PanelPix->isEnabled());
    tecla(Qt::Key_F6);
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_TRUE(coluna(QStringLiteral("select CODIGO from CONFIGURA_PIX")).isEmpty());

    // On an empty table F2 starts a new row, which gets the next key.
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.PanelPix->isEnabled());
    w.DBEditChavePix->setText(QStringLiteral("12345678000195"));
    w.DBComboBoxTipoChave->setCurrentText(QStringLiteral("CNPJ"));
    w.DBEditBeneficiario->setText(QStringLiteral("PIZZARIA DO PORTO"));
    w.DBEditCidade->setText(QStringLiteral("BELEM"));
    w.DBEditIdentificacao->setText(QStringLiteral("LOJA"));
    tecla(Qt::Key_F6);
    EXPECT_FALSE(w.PanelPix->isEnabled());
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages()[0].text, QStringLiteral("ALTERAÇÃO NO PIX GRAVADO COM SUCESSO!"));
    EXPECT_EQ(dialogos.messages()[0].kind, "AVISO");
    EXPECT_EQ(coluna(QStringLiteral("select CODIGO || ' ' || CHAVE_PIX || ' ' || TIPO_CHAVE || ' ' || "
                                    "SITUACAO || ' ' || coalesce(DATA_CADASTRO, 'sem data') from CONFIGURA_PIX")),
              QStringList{"1 12345678000195 CNPJ ATIVO sem data"});
}

TEST_F(FormConfiguracaoTest, PixAlteraALinhaAtivaEDataDeHoje)
{
    sql(QStringLiteral("INSERT INTO CONFIGURA_PIX (CODIGO, CHAVE_PIX, SITUACAO, DATA_CADASTRO) "
                       "VALUES (4, 'velha', 'INATIVO', '2020-01-01')"));
    sql(QStringLiteral("INSERT INTO CONFIGURA_PIX (CODIGO, CHAVE_PIX, SITUACAO, DATA_CADASTRO) "
                       "VALUES (7, 'ativa', 'ATIVO', '2020-01-01')"));
    auto &w = abre();
    EXPECT_EQ(w.DBEditChavePix->text(), "ativa");
    tecla(Qt::Key_F2);
    w.DBEditChavePix->setText(QStringLiteral("nova@loja.com"));
    tecla(Qt::Key_F6);
    EXPECT_EQ(coluna(QStringLiteral("select CODIGO || ' ' || CHAVE_PIX || ' ' || DATA_CADASTRO "
                                    "from CONFIGURA_PIX order by CODIGO")),
              QStringList({"4 velha 2020-01-01", "7 nova@loja.com 2026-12-12"}));
}

TEST_F(FormConfiguracaoTest, PixRecusaValorLongoEMantemAEdicao)
{
    sql(QStringLiteral("INSERT INTO CONFIGURA_PIX (CODIGO, BENEFICIARIO, SITUACAO) VALUES (1, 'LOJA', 'ATIVO')"));
    auto &w = abre();
    tecla(Qt::Key_F2);
    w.DBEditBeneficiario->setText(QString(26, QLatin1Char('N')));
    tecla(Qt::Key_F6);
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_TRUE(dialogos.messages()[0].text.startsWith("O nome do beneficiário deve ter no máximo 25"));
    EXPECT_TRUE(w.QueryPix.isEditing());
    EXPECT_TRUE(w.PanelPix->isEnabled());
    EXPECT_EQ(coluna(QStringLiteral("select BENEFICIARIO from CONFIGURA_PIX")), QStringList{"LOJA"});
}

TEST_F(FormConfiguracaoTest, PixRecusaChaveForaDoTipo)
{
    sql(QStringLiteral("INSERT INTO CONFIGURA_PIX (CODIGO, CHAVE_PIX, TIPO_CHAVE, SITUACAO) "
                       "VALUES (1, '12345678909', 'CPF', 'ATIVO')"));
    auto &w = abre();
    tecla(Qt::Key_F2);
    w.DBComboBoxTipoChave->setCurrentText(QStringLiteral("CELULAR"));
    tecla(Qt::Key_F6);
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_TRUE(dialogos.messages()[0].text.startsWith("A chave Pix do tipo CELULAR")) << dialogos.messages()[0].text.toStdString();
    EXPECT_TRUE(w.QueryPix.isEditing());
    EXPECT_EQ(coluna(QStringLiteral("select TIPO_CHAVE from CONFIGURA_PIX")), QStringList{"CPF"});
}

TEST_F(FormConfiguracaoTest, EscFechaDescartandoAEdicao)
{
    sql(QStringLiteral("INSERT INTO CONFIGURA_PIX (CODIGO, CHAVE_PIX, SITUACAO) VALUES (1, 'ativa', 'ATIVO')"));
    auto &w = abre();
    tecla(Qt::Key_F2);
    w.DBEditChavePix->setText(QStringLiteral("outra"));
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.QueryPix.isEditing());
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_EQ(coluna(QStringLiteral("select CHAVE_PIX || ' ' || coalesce(DATA_CADASTRO, '-') from CONFIGURA_PIX")),
              QStringList{"ativa -"});
}

// Esc com uma lista aberta fecha a lista e deixa a janela como estava (com o que foi mudado); o
// Esc seguinte fecha a janela.
TEST_F(FormConfiguracaoTest, EscComAListaAbertaFechaSoALista)
{
    auto &w = abre();
    QComboBox *caixa = w.ComboBoxVias;
    caixa->setFocus();
    caixa->showPopup();
    QWidget *lista = caixa->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);  // como o sistema de janelas a entrega
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(caixa, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// ---- WhatsApp tab ---------------------------------------------------------------------------

TEST_F(FormConfiguracaoTest, WhatsAppSemMudancaNaoGrava)
{
    auto &w = abre();
    w.SpeedButtonGravarWhatsAppClick();
    EXPECT_FALSE(w.TableWhats.isEditing());
    EXPECT_TRUE(coluna(QStringLiteral("select CODIGO from CONFIGURACAO_WHATS")).isEmpty());
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormConfiguracaoTest, WhatsAppNovaLinhaGuardaOTextoComEmoji)
{
    auto &w = abre();
    QTest::keyClicks(w.DBMemoMensagem, QStringLiteral("Obrigado!\\n"));
    w.DBMemoMensagem->insertPlainText(QStringLiteral("Volte sempre 🍕"));
    w.SpeedButtonGravarWhatsAppClick();
    EXPECT_FALSE(w.TableWhats.isEditing());
    const QStringList linhas = coluna(QStringLiteral(
        "select coalesce(CODIGO, 0) || '|' || MENSAGEM_FINAL_DELIVERY from CONFIGURACAO_WHATS"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_NE(linhas[0].section('|', 0, 0), "0");
    EXPECT_EQ(linhas[0].section('|', 1), "Obrigado!\\nVolte sempre 🍕");
}

TEST_F(FormConfiguracaoTest, WhatsAppAlteraAPrimeiraLinha)
{
    sql(QStringLiteral("INSERT INTO CONFIGURACAO_WHATS (CODIGO, MENSAGEM_FINAL_DELIVERY) VALUES (5, 'cinco')"));
    sql(QStringLiteral("INSERT INTO CONFIGURACAO_WHATS (CODIGO, MENSAGEM_FINAL_DELIVERY) VALUES (3, 'tres')"));
    auto &w = abre();
    EXPECT_EQ(w.DBMemoMensagem->toPlainText(), "tres");
    w.DBMemoMensagem->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.DBMemoMensagem, QStringLiteral("!"));
    w.SpeedButtonGravarWhatsAppClick();
    EXPECT_EQ(coluna(QStringLiteral("select MENSAGEM_FINAL_DELIVERY from CONFIGURACAO_WHATS order by CODIGO")),
              QStringList({"tres!", "cinco"}));
}

} // namespace
} // namespace tavo::test
