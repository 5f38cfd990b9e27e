// The database settings window on a real program folder: what it shows from [BD], what it
// writes back (read again the way the data module reads it), and what it refuses.

#include "Dados.h"
#include "FormConfiguracaoBaseDados.h"

#include "ModuloTest.h"
#include "ini/IniFile.h"
#include "ui/FakeDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace tavo;

namespace {

const QString Sucesso = QStringLiteral("Configurações alteradas com sucesso!\nFeche o sistema e abra novamente.");
const QString Titulo = QStringLiteral("Vorne Zizovuza®");

// Records where and for what the file picker was asked.
class FakeDialogsWatchingThePicker : public ui::FakeDialogs
{
public:
    QString pasta, filtro;
    QString openFileName(QWidget *w, const QString &c, const QString &dir, const QString &filter) override
    {
        pasta = dir;
        filtro = filter;
        return FakeDialogs::openFileName(w, c, dir, filter);
    }
};

class ConfiguracaoBaseDados : public test::ModuloTest
{
protected:
    QString ini() const { return dados->configPath(); }

    void escreve(const QString &conteudo)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo.toUtf8());
    }
    QString conteudo() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    std::unique_ptr<TFormConfiguracaoBaseDados> mostra()
    {
        auto w = std::make_unique<TFormConfiguracaoBaseDados>(*dados);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static void digita(QLineEdit *campo, const QString &texto)
    {
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        if (texto.isEmpty())
            QTest::keyClick(campo, Qt::Key_Delete);
    }
    QString chave(const QString &nome) const { return IniFile(ini()).readString(QStringLiteral("BD"), nome, QStringLiteral("<falta>")); }

    FakeDialogsWatchingThePicker dialogos;
};

TEST_F(ConfiguracaoBaseDados, MissingKeysShowDefaults)
{
    escreve(QStringLiteral("[DELIVERY]\nITENS=5\n"));
    auto w = mostra();
    EXPECT_EQ(w->EditCaminhoBase->text(), QDir(pasta.path()).filePath(QStringLiteral("BD/BASETAVO.FDB")));
    EXPECT_EQ(w->EditUsuario->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(w->EditSenha->text(), QStringLiteral("pardowine"));
    EXPECT_EQ(w->EditSenha->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(w->SpinEditPorta->value(), 3050);
    EXPECT_EQ(w->EditServidor->text(), QStringLiteral("localhost"));
    EXPECT_TRUE(w->RadioButtonServidor->isChecked());
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(ConfiguracaoBaseDados, PortShowsWhatTheDataModuleUses)
{
    const struct { const char *guardada; int mostrada; } casos[] = {
        {"3051", 3051}, {" 4050 ", 4050}, {"abc", 3050}, {"", 3050}, {"0", 3050}, {"-7", 3050}, {"12.5", 3050},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.guardada);
        escreve(QStringLiteral("[BD]\nPORTA=%1\n").arg(QLatin1String(c.guardada)));
        auto w = mostra();
        EXPECT_EQ(w->SpinEditPorta->value(), c.mostrada);
        EXPECT_TRUE(dialogos.messages().isEmpty());
    }
}

TEST_F(ConfiguracaoBaseDados, ConnectionKindShownAndSavedUnchanged)
{
    const struct { std::optional<const char *> guardado; bool servidor; const char *gravado; } casos[] = {
        {"Local", true, "Local"},
        {"TCPIP", false, "TCPIP"},
        {"local", false, "TCPIP"},
        {std::nullopt, true, "Local"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.guardado.value_or("<missing>"));
        QString texto = QStringLiteral("[BD]\nCONEXAO=/dados/base.fdb\nSERVIDOR=10.0.0.2\n");
        if (c.guardado)
            texto += QStringLiteral("TIPO CONEXAO=%1\n").arg(QLatin1String(*c.guardado));
        escreve(texto);
        dialogos.clear();
        auto w = mostra();
        EXPECT_EQ(w->RadioButtonServidor->isChecked(), c.servidor);
        EXPECT_EQ(w->RadioButtonEstacao->isChecked(), !c.servidor);
        w->BitBtnGravar->click();
        EXPECT_EQ(chave(QStringLiteral("TIPO CONEXAO")), QLatin1String(c.gravado));
        EXPECT_EQ(dialogos.texts(), QStringList{Sucesso});
    }
}

// F5 writes the six keys in order, the data module reads back exactly what was typed, and the
// rest of the file and the open connection stay as they were.
TEST_F(ConfiguracaoBaseDados, F5SavesWhatTheDataModuleReadsBack)
{
    escreve(QStringLiteral("; feito à mão\n[DELIVERY]\nFUNDO TOPO = clRed\n\n[BD]\nSENHA=velha\n\n[STANDARD USER]\nLOGIN=2\n"));
    const db::ConnectionParams aberta = dados->Conexao.params();
    auto w = mostra();
    digita(w->EditCaminhoBase, QStringLiteral("/srv/firebird/outra base.fdb"));
    digita(w->EditServidor, QStringLiteral("192.168.0.10"));
    digita(w->EditUsuario, QStringLiteral("CAIXA"));
    digita(w->EditSenha, QStringLiteral("s3nh@"));
    w->SpinEditPorta->setValue(3055);
    w->RadioButtonEstacao->click();
    QTest::keyClick(w.get(), Qt::Key_F5);

    ASSERT_EQ(dialogos.messages().size(), 1);
    const ui::MessageRequest &m = dialogos.messages().front();
    EXPECT_EQ(m.text, Sucesso);
    EXPECT_EQ(m.caption, Titulo);
    EXPECT_EQ(m.icon, ui::MessageIcon::Information);
    EXPECT_TRUE(m.kind.isEmpty());  // the platform box

    const db::ConnectionParams p = TDados::connectionParams(IniFile(ini()));
    EXPECT_FALSE(p.local);
    EXPECT_EQ(p.server, QStringLiteral("192.168.0.10"));
    EXPECT_EQ(p.database, QStringLiteral("/srv/firebird/outra base.fdb"));
    EXPECT_EQ(p.port, 3055);
    EXPECT_EQ(p.user, QStringLiteral("CAIXA"));
    EXPECT_EQ(p.password, QStringLiteral("s3nh@"));
    EXPECT_EQ(IniFile(ini()).readSection(QStringLiteral("BD")),
              (QStringList{"SENHA", "CONEXAO", "SERVIDOR", "USUARIO", "PORTA", "TIPO CONEXAO"}));
    const QString depois = conteudo();
    EXPECT_TRUE(depois.startsWith(QStringLiteral("; feito à mão\n[DELIVERY]\nFUNDO TOPO = clRed\n\n[BD]\n")));
    EXPECT_TRUE(depois.endsWith(QStringLiteral("\n[STANDARD USER]\nLOGIN=2\n")));

    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dados->Conexao.params().database, aberta.database);
    EXPECT_EQ(dados->Conexao.params().local, aberta.local);
    EXPECT_TRUE(dados->Conexao.isOpen());
}

TEST_F(ConfiguracaoBaseDados, KeysAreWrittenInOrderIntoANewFile)
{
    auto w = mostra();
    w->BitBtnGravar->click();
    EXPECT_EQ(conteudo().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("[BD]\nCONEXAO=%1\nSERVIDOR=localhost\nUSUARIO=SYSDBA\n"
                                         "SENHA=pardowine\nPORTA=3050\nTIPO CONEXAO=Local\n")
                              .arg(QDir(pasta.path()).filePath(QStringLiteral("BD/BASETAVO.FDB"))));
}

TEST_F(ConfiguracaoBaseDados, PasswordWithBlanksOrQuotesReadsBackAsTyped)
{
    for (const char *senha : {" com espacos ", "\"aspas\"", "'simples'", "meio\"aspas", "a=b;c"}) {
        SCOPED_TRACE(senha);
        auto w = mostra();
        digita(w->EditSenha, QString::fromUtf8(senha));
        w->BitBtnGravar->click();
        EXPECT_EQ(TDados::connectionParams(IniFile(ini())).password, QString::fromUtf8(senha));
        EXPECT_EQ(mostra()->EditSenha->text(), QString::fromUtf8(senha));
    }
}

// The password shows as typed, with nothing beside it to hide or show it.
TEST_F(ConfiguracaoBaseDados, ThePasswordShowsAsTyped)
{
    escreve(QStringLiteral("[BD]\nSENHA=masterkey\n"));
    auto w = mostra();
    EXPECT_EQ(w->EditSenha->displayText(), QStringLiteral("masterkey"));
    w->EditSenha->setFocus();
    digita(w->EditSenha, QStringLiteral("outra"));
    EXPECT_EQ(w->EditSenha->displayText(), QStringLiteral("outra"));
    const auto *linha = qobject_cast<QFormLayout *>(w->EditSenha->parentWidget()->layout());
    ASSERT_NE(linha, nullptr);
    int fila = -1;
    QFormLayout::ItemRole papel{};
    linha->getWidgetPosition(w->EditSenha, &fila, &papel);
    EXPECT_EQ(papel, QFormLayout::FieldRole) << "the password field alone on its row";
}

TEST_F(ConfiguracaoBaseDados, FileButtonReplacesPathOnlyWhenConfirmed)
{
    escreve(QStringLiteral("[BD]\nCONEXAO=/antiga/base.fdb\n"));
    auto w = mostra();
    dialogos.queueFileName(QString());  // cancelled
    w->SpeedButtonCaminhoBase->click();
    EXPECT_EQ(w->EditCaminhoBase->text(), QStringLiteral("/antiga/base.fdb"));
    EXPECT_EQ(dialogos.pasta, QDir(pasta.path()).filePath(QStringLiteral("BD")));
    EXPECT_EQ(dialogos.filtro, QStringLiteral("Base de Dados Vorne (*.fdb *.FDB)"));

    dialogos.queueFileName(QStringLiteral("/nova/BASE.FDB"));
    w->SpeedButtonCaminhoBase->click();
    EXPECT_EQ(w->EditCaminhoBase->text(), QStringLiteral("/nova/BASE.FDB"));
    EXPECT_EQ(chave(QStringLiteral("CONEXAO")), QStringLiteral("/antiga/base.fdb"));  // not saved yet
}

TEST_F(ConfiguracaoBaseDados, EscAndCloseButtonCloseWithoutSaving)
{
    escreve(QStringLiteral("[BD]\nUSUARIO=ANTIGO\n"));
    const QString antes = conteudo();
    {
        auto w = mostra();
        digita(w->EditUsuario, QStringLiteral("NOVO"));
        QTest::keyClick(w->EditUsuario, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
    {
        auto w = mostra();
        EXPECT_EQ(w->EditUsuario->text(), QStringLiteral("ANTIGO"));
        w->BitBtnFechar->click();
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(conteudo(), antes);
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(ConfiguracaoBaseDados, RunsAsModalWindowAndReloadsEachTimeShown)
{
    escreve(QStringLiteral("[BD]\nUSUARIO=PRIMEIRO\n"));
    TFormConfiguracaoBaseDados w(*dados);
    QString visto;
    dialogos.onWindow(QStringLiteral("FormConfiguracaoBaseDados"), [&](QDialog &) {
        visto = w.EditUsuario->text();
        w.ActionFechar->trigger();
    });
    EXPECT_EQ(ui::execModal(w), QDialog::Rejected);
    EXPECT_EQ(visto, QStringLiteral("PRIMEIRO"));
    IniFile(ini()).writeString(QStringLiteral("BD"), QStringLiteral("USUARIO"), QStringLiteral("SEGUNDO"));
    ui::execModal(w);
    EXPECT_EQ(visto, QStringLiteral("SEGUNDO"));
}

TEST_F(ConfiguracaoBaseDados, MissingPathOrServerIsRefusedAndNothingWritten)
{
    const struct { const char *caminho; const char *servidor; bool estacao; const char *mensagem; } casos[] = {
        {"", "localhost", false, "Informe o caminho do banco de dados!"},
        {"   ", "localhost", true, "Informe o caminho do banco de dados!"},
        {"/b.fdb", "", true, "Informe o IP do servidor para a conexão de estação!"},
        {"/b.fdb", "  ", true, "Informe o IP do servidor para a conexão de estação!"},
    };
    escreve(QStringLiteral("[BD]\nCONEXAO=/antes.fdb\n"));
    const QString antes = conteudo();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        dialogos.clear();
        auto w = mostra();
        digita(w->EditCaminhoBase, QString::fromUtf8(c.caminho));
        digita(w->EditServidor, QString::fromUtf8(c.servidor));
        (c.estacao ? w->RadioButtonEstacao : w->RadioButtonServidor)->click();
        EXPECT_FALSE(w->SalvaConfiguracoes());
        ASSERT_EQ(dialogos.messages().size(), 1);
        EXPECT_TRUE(dialogos.messages().front().text.startsWith(QString::fromUtf8(c.mensagem)));
        EXPECT_EQ(dialogos.messages().front().icon, ui::MessageIcon::Warning);
        EXPECT_EQ(conteudo(), antes);
    }
}

TEST_F(ConfiguracaoBaseDados, LocalConnectionNeedsNoServer)
{
    auto w = mostra();
    digita(w->EditServidor, QString());
    w->RadioButtonServidor->click();
    EXPECT_TRUE(w->SalvaConfiguracoes());
    EXPECT_EQ(chave(QStringLiteral("SERVIDOR")), QString());
    EXPECT_EQ(dialogos.texts(), QStringList{Sucesso});
}

// Config.ini replaced by a folder: no write can succeed, whoever runs the test.
TEST_F(ConfiguracaoBaseDados, FailedWriteShowsTheErrorAlone)
{
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Config.ini")));
    auto w = mostra();
    QTest::keyClick(w.get(), Qt::Key_F5);
    ASSERT_EQ(dialogos.messages().size(), 1);
    const ui::MessageRequest &m = dialogos.messages().front();
    EXPECT_EQ(m.icon, ui::MessageIcon::Error);
    EXPECT_EQ(m.caption, Titulo);
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Não foi possível gravar as configurações")));
    EXPECT_TRUE(m.text.contains(ini()));
    EXPECT_FALSE(m.text.contains(QStringLiteral("sucesso")));
    EXPECT_TRUE(w->isVisible());
}

} // namespace
