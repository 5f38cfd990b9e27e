// Whole paths through the windows, on a real database: a user added in the users window logs
// in, a changed password is the one the next login takes, a supervisor authorises a guarded
// operation.

#include "Dados.h"
#include "FormSupervisor.h"
#include "FormUserPerf.h"
#include "UCFrame_User.h"
#include "frmIncluirUsuario.h"
#include "SenhaForm.h"
#include "TrocaSenha.h"
#include "frmLoginWindow.h"

#include "ModuloTest.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "ui/FakeDialogs.h"
#include "usercontrol/UserControl.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tavo;
using usercontrol::TUserControl;
using usercontrol::UCUser;

namespace {

const QString Invalido = QStringLiteral("Usuário ou Senha inválidos!");
const QString SenhaSuporte = QStringLiteral("TAVO2026");

void escolhe(QComboBox *lista, const QString &texto)
{
    lista->setFocus();
    while (lista->currentText() != texto && lista->currentIndex() + 1 < lista->count())
        QTest::keyClick(lista, Qt::Key_Down);
}

void digita(QLineEdit *campo, const QString &texto)
{
    campo->clear();
    QTest::keyClicks(campo, texto);
}

class Fluxo : public test::ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        // An installation past its first run: SUPORTE has his own password, and the
        // supervisor profile exists.
        TUserControl instalacao(dados->Conexao);
        UCUser suporte;
        suporte.Login = suporte.Name = QStringLiteral("SUPORTE");
        suporte.Privileged = true;
        instalacao.AddUser(suporte, SenhaSuporte);
        sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (2, 'SUPERVISOR', 'P')"));
        sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (3, 'CAIXA', 'P')"));
    }
    void TearDown() override
    {
        delete UserControl;
        UserControl = nullptr;
        ModuloTest::TearDown();
    }

    // The start-up login with this login and password typed; a refused one is cancelled.
    bool login(const QString &usuario, const QString &senha)
    {
        dialogs.onWindow(QStringLiteral("frmLoginWindow"), [&](QDialog &d) {
            auto &w = static_cast<TfrmLoginWindow &>(d);
            escolhe(w.EditUsuario, usuario);
            EXPECT_EQ(w.EditUsuario->currentText(), usuario);
            digita(w.EditSenha, senha);
            QTest::keyClick(w.EditSenha, Qt::Key_Return);
            if (w.isVisible())
                QTest::keyClick(w.EditSenha, Qt::Key_Escape);
        });
        return executaLogin(*dados);
    }

    // The logged-on administrator adds a user in the users window.
    void adicionaNaJanela(const QString &nome, const QString &login, const QString &perfil, const QString &senha)
    {
        TFormUserPerf form(*UserControl, {});
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.show();
        dialogs.onWindow(QStringLiteral("SenhaForm"), [&](QDialog &d) {
            auto &s = static_cast<TSenhaForm &>(d);
            QTest::keyClicks(s.edtSenha, senha);
            QTest::keyClicks(s.edtConfirmaSenha, senha);
            QTest::keyClick(s.edtConfirmaSenha, Qt::Key_Return);
        });
        dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [&](QDialog &d) {
            auto &w = static_cast<TfrmIncluirUsuario &>(d);
            QTest::keyClicks(w.EditNome, nome);
            QTest::keyClicks(w.EditLogin, login);
            escolhe(w.ComboPerfil, perfil);
            QTest::mouseClick(w.btGravar, Qt::LeftButton);
            EXPECT_FALSE(w.isVisible());
        });
        QTest::mouseClick(form.frameUsuarios()->btAdic, Qt::LeftButton);
        EXPECT_EQ(dialogs.windowsShown().mid(dialogs.windowsShown().size() - 2),
                  (QStringList{QStringLiteral("frmIncluirUsuario"), QStringLiteral("SenhaForm")}));
    }

    int idDe(const QString &login)
    {
        return coluna(QStringLiteral("select UCIDUSER from UCTABUSERS where UCLOGIN = '%1'").arg(login)).value(0).toInt();
    }

    ui::FakeDialogs dialogs;
};

TEST_F(Fluxo, UserAddedInTheUsersWindowLogsIn)
{
    ASSERT_TRUE(login(QStringLiteral("SUPORTE"), SenhaSuporte));
    adicionaNaJanela(QStringLiteral("Carla Souza"), QStringLiteral("CARLA"), QStringLiteral("CAIXA"), QStringLiteral("lua7"));
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();

    dialogs.clear();
    EXPECT_FALSE(login(QStringLiteral("CARLA"), QStringLiteral("LUA8")));
    EXPECT_EQ(dialogs.texts(), QStringList{Invalido});

    dialogs.clear();
    EXPECT_TRUE(login(QStringLiteral("CARLA"), QStringLiteral("lua7")));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(dados->idUsuario, idDe(QStringLiteral("CARLA")));
    EXPECT_EQ(dados->vUsuario, QStringLiteral("Carla Souza"));
    EXPECT_EQ(UserControl->CurrentUser.Profile, 3);
}

TEST_F(Fluxo, PasswordChangedInTrocaSenhaIsTheOneTheNextLoginTakes)
{
    ASSERT_TRUE(login(QStringLiteral("SUPORTE"), SenhaSuporte));
    adicionaNaJanela(QStringLiteral("Davi"), QStringLiteral("DAVI"), QStringLiteral("CAIXA"), QStringLiteral("SOL42"));
    ASSERT_TRUE(login(QStringLiteral("DAVI"), QStringLiteral("SOL42")));

    // the engine's password action, as the main window binds it
    QAction usuarios, senha, logoff;
    UserControl->BindActions(&usuarios, &senha, &logoff);
    dialogs.clear();
    dialogs.onWindow(QStringLiteral("TrocaSenha"), [](QDialog &d) {
        auto &t = static_cast<TTrocaSenha &>(d);
        QTest::keyClicks(t.EditAtu, QStringLiteral("sol42"));
        QTest::keyClicks(t.EditNova, QStringLiteral("mar9"));
        QTest::keyClicks(t.EditConfirma, QStringLiteral("mar9"));
        QTest::mouseClick(t.btGrava, Qt::LeftButton);
        EXPECT_FALSE(t.isVisible());
    });
    senha.trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Senha alterada com sucesso!")});

    struct Caso { const char *senha; bool entra; };
    const Caso casos[] = {{"SOL42", false}, {"MAR9", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.senha);
        dialogs.clear();
        dados->idUsuario = 0;
        EXPECT_EQ(login(QStringLiteral("DAVI"), QString::fromLatin1(c.senha)), c.entra);
        EXPECT_EQ(dialogs.texts(), c.entra ? QStringList() : QStringList{Invalido});
        EXPECT_EQ(dados->idUsuario, c.entra ? idDe(QStringLiteral("DAVI")) : 0);
    }
}

// A guarded operation as the program's windows write it: the company's setting says whether
// a supervisor must authorise it.
TEST_F(Fluxo, SupervisorAuthorisesAGuardedOperation)
{
    ASSERT_TRUE(login(QStringLiteral("SUPORTE"), SenhaSuporte));
    adicionaNaJanela(QStringLiteral("Eva Gerente"), QStringLiteral("EVA"), QStringLiteral("SUPERVISOR"), QStringLiteral("LUZ5"));
    adicionaNaJanela(QStringLiteral("Fabio"), QStringLiteral("FABIO"), QStringLiteral("SUPERVISOR"), QStringLiteral("RIO8"));
    adicionaNaJanela(QStringLiteral("Gil"), QStringLiteral("GIL"), QStringLiteral("CAIXA"), QStringLiteral("MAR3"));
    ASSERT_TRUE(login(QStringLiteral("GIL"), QStringLiteral("MAR3")));

    int feitas = 0;
    QAction excluiItem;
    QObject::connect(&excluiItem, &QAction::triggered, [&] {
        db::Query empresa(dados->Conexao);
        empresa.setSql(QStringLiteral("select EXCLUI_PDV from EMPRESA where CODIGO = 1"));
        empresa.open();
        if (!SupervisorAutoriza(empresa.fieldByName(QStringLiteral("EXCLUI_PDV")).asString() == QLatin1String("S")))
            return;
        ++feitas;
    });

    struct Caso { const char *nome; const char *excluiPdv; const char *supervisor; const char *senha; bool feita; };
    const Caso casos[] = {
        {"not guarded", "N", nullptr, nullptr, true},
        {"wrong password", "S", "EVA", "LUZ6", false},
        {"another supervisor's password", "S", "EVA", "RIO8", false},
        {"a cashier's password", "S", "EVA", "MAR3", false},
        {"right password", "S", "FABIO", "rio8", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("update or insert into EMPRESA (CODIGO, EXCLUI_PDV) values (1, '%1') matching (CODIGO)")
                .arg(QLatin1String(c.excluiPdv)));
        dialogs.clear();
        QStringList supervisores;
        dialogs.onWindow(QStringLiteral("FormSupervisor"), [&](QDialog &d) {
            auto &f = static_cast<TFormSupervisor &>(d);
            for (int i = 0; i < f.cbEmpresa->count(); ++i)
                supervisores << f.cbEmpresa->itemText(i);
            escolhe(f.cbEmpresa, QString::fromLatin1(c.supervisor));
            digita(f.Edit2, QString::fromLatin1(c.senha));
            QTest::keyClick(f.Edit2, Qt::Key_Return);  // on to LIBERAR
            QTest::keyClick(f.BitBtn1, Qt::Key_Return);
            if (f.isVisible())
                QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        });
        const int antes = feitas;
        excluiItem.trigger();
        EXPECT_EQ(feitas - antes, c.feita ? 1 : 0);
        if (c.supervisor) {
            EXPECT_EQ(supervisores, (QStringList{QStringLiteral("EVA"), QStringLiteral("FABIO")}));
            EXPECT_EQ(dialogs.texts(), c.feita ? QStringList() : QStringList{QStringLiteral("Senha inválida!")});
        } else {
            EXPECT_TRUE(dialogs.windowsShown().isEmpty());
        }
    }
}

} // namespace
