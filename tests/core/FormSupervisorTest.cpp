// The supervisor gate.

#include "UsuariosNoBanco.h"

using namespace tavo;
using namespace tavo::test;

TEST_F(Usuarios, SupervisorGate)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"), 2);
    usuario(QStringLiteral("BETO"), QStringLiteral("BETO1"), 2);
    usuario(QStringLiteral("VELHO"), QStringLiteral("VELHO1"), 2, true);
    usuario(QStringLiteral("CAIO"), QStringLiteral("CAIO1"), 3);
    const QString Selecione = QStringLiteral("Selecione Usuário");
    const QString Invalida = QStringLiteral("Senha inválida!");

    struct Caso
    {
        const char *nome;
        bool condicao;
        std::function<void(TFormSupervisor &)> script;
        bool segue;
        QStringList mensagens;
    };
    auto senha = [](TFormSupervisor &f, const char *login, const char *texto) {
        escolhe(f.cbEmpresa, QString::fromLatin1(login));
        f.Edit2->clear();
        digita(f.Edit2, QString::fromLatin1(texto));
        f.Edit2->setFocus();
        enter(f.Edit2);  // Enter moves on to LIBERAR
        EXPECT_EQ(f.focusWidget(), f.BitBtn1);
        EXPECT_TRUE(f.isVisible()) << "Enter in the password checks nothing";
        enter(f.BitBtn1);  // and presses it
    };
    const Caso casos[] = {
        {"condition false", false, nullptr, true, {}},
        {"closed", true, [](TFormSupervisor &f) { f.BitBtn2->click(); }, false, {}},
        {"right password, lower case", true, [&](TFormSupervisor &f) { senha(f, "BETO", "beto1"); }, true, {}},
        {"another supervisor's password", true,
         [&](TFormSupervisor &f) {
             senha(f, "ANA", "BETO1");
             f.BitBtn2->click();
         },
         false, {Invalida}},
        {"no choice, then a choice", true,
         [&](TFormSupervisor &f) {
             digita(f.Edit2, QStringLiteral("ANA1"));
             f.BitBtn1->click();
             EXPECT_TRUE(f.isVisible());
             senha(f, "ANA", "ANA1");
         },
         true, {Selecione}},
        {"not a supervisor", true, [&](TFormSupervisor &f) { senha(f, "ANA", "CAIO1"); f.BitBtn2->click(); },
         false, {Invalida}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.clear();
        dados->vAutorizar = true;  // a left-over from an earlier authorisation counts for nothing
        QStringList lista;
        dialogs.onWindow(QStringLiteral("FormSupervisor"), [&](QDialog &d) {
            auto &f = static_cast<TFormSupervisor &>(d);
            EXPECT_EQ(FormSupervisor, &f);
            for (int i = 0; i < f.cbEmpresa->count(); ++i)
                lista << f.cbEmpresa->itemText(i);
            c.script(f);
        });
        EXPECT_EQ(SupervisorAutoriza(c.condicao), c.segue);
        EXPECT_EQ(dialogs.texts(), c.mensagens);
        EXPECT_EQ(dialogs.windowsShown().size(), c.condicao ? 1 : 0);
        if (c.condicao) {
            EXPECT_EQ(lista, (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO")}));
        }
    }
    EXPECT_TRUE(FormSupervisor.isNull());

    // A supervisor logged on goes on without the window, whatever an earlier refusal left.
    dialogs.clear();
    dados->eSupervisor = true;
    dados->vAutorizar = false;
    EXPECT_TRUE(SupervisorAutoriza(true));
    EXPECT_TRUE(dialogs.windowsShown().isEmpty());
    dados->eSupervisor = false;
}

TEST_F(Usuarios, SupervisorGateShowsTheCallersHeading)
{
    const QString bloqueado =
        QStringLiteral("ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA.");
    QStringList titulos;
    dialogs.onWindow(QStringLiteral("FormSupervisor"), [&](QDialog &d) {
        titulos << static_cast<TFormSupervisor &>(d).labelTitulo->text();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("SUPERVISOR"));
    });
    EXPECT_FALSE(SupervisorAutoriza(true));
    EXPECT_FALSE(SupervisorAutoriza(true, bloqueado));
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Para proseguir você deve solicitar a senha do supervisor"), bloqueado}));
}

// Esc on the open list of supervisors closes the list and leaves the window up; Esc again
// closes the window, refusing the operation.
TEST_F(Usuarios, EscOnTheOpenListClosesOnlyTheList)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("X1"), 2);
    TFormSupervisor janela(*dados);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    janela.Edit2->setFocus();
    janela.cbEmpresa->setFocus();
    QWidget *lista = janela.cbEmpresa->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
    QTest::keyClick(janela.windowHandle(), Qt::Key_Escape);  // as the window system delivers it
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(janela.isVisible());
    QTest::keyClick(janela.cbEmpresa, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Rejected);
}

// The list of supervisors drops down below its field on entry, leaving the window's heading
// (what the authorisation is for) in sight.
TEST_F(Usuarios, SupervisorListDropsBelowTheHeading)
{
    for (const char *login : {"ANA", "BETO", "CAIO", "DINO", "EVA"})
        usuario(QLatin1String(login), QStringLiteral("X1"), 2);
    TFormSupervisor janela(*dados);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.Edit2->setFocus();
    janela.cbEmpresa->setFocus();
    QWidget *lista = janela.cbEmpresa->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
    const QRect titulo(janela.labelTitulo->mapToGlobal(QPoint()), janela.labelTitulo->size());
    const QRect campo(janela.cbEmpresa->mapToGlobal(QPoint()), janela.cbEmpresa->size());
    EXPECT_FALSE(lista->geometry().intersects(titulo));
    EXPECT_GE(lista->geometry().top(), campo.bottom());
    janela.cbEmpresa->hidePopup();
}
