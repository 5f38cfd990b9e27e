#pragma once

// The user-control engine on the program's database, and the login, supervisor and password
// windows over it: the fixture the users' tests share.

#include "Dados.h"
#include "DemoDatabase.h"
#include "FormSupervisor.h"
#include "SenhaForm.h"
#include "TrocaSenha.h"
#include "frmLoginWindow.h"

#include "ModuloTest.h"
#include "db/Query.h"
#include "sys/Machine.h"
#include "ui/FakeDialogs.h"
#include "usercontrol/PasswordHash.h"
#include "usercontrol/UserControl.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {

using usercontrol::TUserControl;
using usercontrol::UCUser;
using usercontrol::UserControlError;

inline const QString Aviso = QStringLiteral("ESSE USUÁRIO JÁ ESTA LOGADO EM OUTRO COMPUTADOR.\nFAÇA O LOGIN COM OUTRO USUARIO!");
inline const QString Invalido = QStringLiteral("Usuário ou Senha inválidos!");

inline QString senhaDoSuporte()
{
    for (const core::DemoLogin &l : core::demoLogins())
        if (l.login == QLatin1String("SUPORTE"))
            return l.password;
    return {};
}

// Typed key by key, as a person would; non-ASCII letters go as key events of their own.
inline void digita(QWidget *campo, const QString &texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClicks(campo, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void enter(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// A user as the users window would add it; the name is the login unless given.
struct NovoUsuario
{
    QString login;
    QString senha;
    int perfil = 0;
    QString email;
    QString nome;
    bool inativo = false;
};

inline int criaUsuario(TUserControl &uc, const NovoUsuario &n)
{
    UCUser u;
    u.Login = n.login;
    u.Name = n.nome.isEmpty() ? n.login : n.nome;
    u.Email = n.email;
    u.Profile = n.perfil;
    u.Inactive = n.inativo;
    return uc.AddUser(u, n.senha);
}

class Usuarios : public ModuloTest
{
protected:
    void SetUp() override
    {
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        ModuloTest::SetUp();
        uc = std::make_unique<TUserControl>(dados->Conexao);
        uc->TrocaSenhaWindow = [] { return std::make_unique<TTrocaSenha>(); };
    }
    void TearDown() override
    {
        delete UserControl;
        UserControl = nullptr;
        uc.reset();
        ModuloTest::TearDown();
        Machine::setComputerName({});
    }

    int usuario(const QString &login, const QString &senha, int perfil = 0, bool inativo = false,
                const QString &nome = QString())
    {
        return criaUsuario(*uc, {login, senha, perfil, QString(), nome, inativo});
    }
    void configIni(const QByteArray &texto)
    {
        QFile f(dados->configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    // Runs the start-up login with the script given for its window.
    bool login(std::function<void(TfrmLoginWindow &)> script)
    {
        dialogs.onWindow(QStringLiteral("frmLoginWindow"),
                         [script](QDialog &d) { script(static_cast<TfrmLoginWindow &>(d)); });
        return executaLogin(*dados);
    }
    // Types the password and presses Enter in the password field.
    static void entra(TfrmLoginWindow &w, const QString &senha)
    {
        w.EditSenha->clear();
        digita(w.EditSenha, senha);
        enter(w.EditSenha);
    }
    static void escolhe(QComboBox *lista, const QString &texto)
    {
        while (lista->currentText() != texto && lista->currentIndex() + 1 < lista->count())
            QTest::keyClick(lista, Qt::Key_Down);
    }

    std::unique_ptr<TUserControl> uc;
    ui::FakeDialogs dialogs;
};

} // namespace tavo::test
