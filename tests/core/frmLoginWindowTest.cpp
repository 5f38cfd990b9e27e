// The login window: the session, the open-till check, the list of logins, the forced change
// of the built-in password.

#include "UsuariosNoBanco.h"
#include "constantes/SituacaoCaixa.h"

using namespace tavo;
using namespace tavo::test;

TEST_F(Usuarios, RightLoginFillsTheSessionAndItsLoggedRow)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    const int beto = usuario(QStringLiteral("BETO"), QStringLiteral("SOL99"), 0, false, QStringLiteral("Roberto Dias"));
    sql(QStringLiteral("insert into UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME) "
                       "values ('velha', 2, 'Tavo Delivery', 'CAIXA01')"));
    sql(QStringLiteral("insert into UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME) "
                       "values ('outra', 1, 'Tavo Delivery', 'CAIXA02')"));

    const bool entrou = login([&](TfrmLoginWindow &w) {
        EXPECT_EQ(w.EditUsuario->currentText(), QStringLiteral("ANA"));
        QTest::keyClick(w.EditUsuario, Qt::Key_Down);
        digita(w.EditSenha, QStringLiteral("sol99"));  // typed in lower case, compared upper
        EXPECT_EQ(w.EditSenha->text(), QStringLiteral("SOL99"));
        enter(w.EditSenha);
    });
    EXPECT_TRUE(entrou);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(dados->vNomeTela, QStringLiteral("Liberado"));
    EXPECT_EQ(dados->idUsuario, beto);
    EXPECT_EQ(dados->vUsuario, QStringLiteral("Roberto Dias"));  // the name, not the login
    ASSERT_NE(UserControl, nullptr);
    EXPECT_EQ(UserControl->CurrentUser.UserLogin, QStringLiteral("BETO"));
    // this computer's stale row went; the other computer's stays
    EXPECT_EQ(coluna(QStringLiteral("select UCIDUSER || UCMACHINENAME from UCTABUSERSLOGGED order by UCIDUSER")),
              (QStringList{QStringLiteral("1CAIXA02"), QStringLiteral("2CAIXA01")}));
    UserControl->Logoff();
    EXPECT_EQ(coluna(QStringLiteral("select UCIDLOGON from UCTABUSERSLOGGED")), QStringList{QStringLiteral("outra")});
}

TEST_F(Usuarios, WrongPasswordAndInactiveUserStayOnTheWindow)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    usuario(QStringLiteral("VELHO"), QStringLiteral("VELHO1"), 0, true);
    bool fechaPorOutroCaminho = true;
    const bool entrou = login([&](TfrmLoginWindow &w) {
        for (int i = 0; i < 5; ++i)  // no limit of attempts
            entra(w, QStringLiteral("ERRADA"));
        escolhe(w.EditUsuario, QStringLiteral("VELHO"));
        entra(w, QStringLiteral("VELHO1"));
        w.reject();
        w.close();
        fechaPorOutroCaminho = !w.isVisible();
        QTest::keyClick(w.EditSenha, Qt::Key_Escape);
    });
    EXPECT_FALSE(entrou);
    EXPECT_FALSE(fechaPorOutroCaminho);
    QStringList esperado(5, Invalido);
    esperado << QStringLiteral("Atenção, seu login esta inativo");
    EXPECT_EQ(dialogs.texts(), esperado);
    EXPECT_EQ(dados->vNomeTela, QStringLiteral("Cancelar"));
    EXPECT_EQ(dados->idUsuario, 0);
    EXPECT_TRUE(coluna(QStringLiteral("select UCIDLOGON from UCTABUSERSLOGGED")).isEmpty());
}

TEST_F(Usuarios, OpenTillCheckLooksAtEveryTillOfTheUser)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    struct Conta { std::optional<SituacaoCaixa> situacao; const char *terminal; };  // none: NULL
    struct Caso { const char *nome; std::vector<Conta> contas; bool passa; };
    const Caso casos[] = {
        {"no till", {}, true},
        {"open here", {{SituacaoCaixa::Aberto, "CAIXA01"}}, true},
        {"open elsewhere", {{SituacaoCaixa::Aberto, "CAIXA02"}}, false},
        {"closed", {{SituacaoCaixa::Fechado, "CAIXA01"}}, false},
        {"never opened", {{std::nullopt, "CAIXA01"}}, false},
        {"name differs in case", {{SituacaoCaixa::Aberto, "caixa01"}}, false},
        {"second till elsewhere", {{SituacaoCaixa::Aberto, "CAIXA01"}, {SituacaoCaixa::Aberto, "CAIXA02"}}, false},
        {"two open here", {{SituacaoCaixa::Aberto, "CAIXA01"}, {SituacaoCaixa::Aberto, "CAIXA01"}}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("delete from CONTAS"));
        int codigo = 0;
        for (const Conta &k : c.contas) {
            db::Query q(conn);
            q.setSql(QStringLiteral("insert into CONTAS (CODIGO, SITUACAO, NOME_TERMINAL, ID_USUARIO) values (:C, :S, :T, 1)"));
            q.paramByName(QStringLiteral("C")).setAsInteger(++codigo);
            q.paramByName(QStringLiteral("S")).setAsString(k.situacao ? Texto(*k.situacao) : QString());
            q.paramByName(QStringLiteral("T")).setAsString(QString::fromLatin1(k.terminal));
            q.execSql();
            conn.commit();
        }
        dialogs.clear();
        const bool entrou = login([&](TfrmLoginWindow &w) {
            entra(w, QStringLiteral("ANA1"));
            if (w.isVisible())
                QTest::keyClick(w.EditSenha, Qt::Key_Escape);
        });
        EXPECT_EQ(entrou, c.passa);
        if (c.passa) {
            EXPECT_TRUE(dialogs.messages().isEmpty());
        } else {
            ASSERT_EQ(dialogs.messages().size(), 1);  // one warning per Enter
            const ui::MessageRequest &m = dialogs.messages().first();
            EXPECT_EQ(m.caption, QStringLiteral("AVISO"));
            EXPECT_EQ(m.kind, QStringLiteral("AVISO"));
            EXPECT_EQ(m.text, Aviso);
            EXPECT_TRUE(m.iconFile.endsWith(QStringLiteral("/Icones/aviso.png")));
        }
    }
}

TEST_F(Usuarios, StandardUserPreselectsALoginByPosition)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    usuario(QStringLiteral("BETO"), QStringLiteral("BETO1"));
    usuario(QStringLiteral("CAIO"), QStringLiteral("CAIO1"));
    // a foreign till of the first user must not be checked for an empty user field
    sql(QStringLiteral("insert into CONTAS (CODIGO, SITUACAO, NOME_TERMINAL, ID_USUARIO) values (1, 'A', 'CAIXA09', 1)"));
    struct Caso { const char *ini; const char *escolhido; };
    const Caso casos[] = {
        {"[STANDARD USER]\nLOGIN=2\n", "CAIO"},
        {"[STANDARD USER]\nLOGIN=1\n", "BETO"},
        {"[STANDARD USER]\nLOGIN=9\n", ""},
        {"[STANDARD USER]\nLOGIN=-1\n", ""},
        {"[STANDARD USER]\nLOGIN=segundo\n", "ANA"},  // not a number counts as 0
        {"[OUTRA]\nLOGIN=2\n", "ANA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ini);
        configIni(c.ini);
        dialogs.clear();
        QString escolhido = QStringLiteral("?");
        login([&](TfrmLoginWindow &w) {
            escolhido = w.EditUsuario->currentText();
            EXPECT_EQ(w.lbEsqueci->isEnabled(), !escolhido.isEmpty());
            EXPECT_FALSE(w.lbEsqueci->isVisible());
            if (escolhido.isEmpty()) {
                entra(w, QStringLiteral("ANA1"));
                EXPECT_EQ(dialogs.texts(), QStringList{Invalido});
            }
            QTest::keyClick(w.EditSenha, Qt::Key_Escape);
        });
        EXPECT_EQ(escolhido, QString::fromLatin1(c.escolhido));
    }
}

TEST_F(Usuarios, EnterInTheUserListConfirmsAndMovesOn)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    bool foco = false;
    const bool entrou = login([&](TfrmLoginWindow &w) {
        w.EditUsuario->setFocus();
        enter(w.EditUsuario);  // empty password: refused, and the focus goes on
        foco = w.EditUsuario->hasFocus();
        digita(w.EditSenha, QStringLiteral("ANA1"));
        enter(w.EditUsuario);
    });
    EXPECT_TRUE(entrou);
    EXPECT_FALSE(foco);
    EXPECT_EQ(dialogs.texts(), QStringList{Invalido});
}

TEST_F(Usuarios, TheListDropsAtItsBoxAndAChosenLoginGoesOnToThePassword)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    usuario(QStringLiteral("BETO"), QStringLiteral("BETO1"));
    usuario(QStringLiteral("CAIO"), QStringLiteral("CAIO1"));
    const bool entrou = login([&](TfrmLoginWindow &w) {
        // Placed before it is shown: centred on the screen.
        const QRect tela = w.screen()->availableGeometry();
        EXPECT_LE((w.frameGeometry().center() - tela.center()).manhattanLength(), 2);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(w.EditSenha->hasFocus());
        QTest::keyClick(&w, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(w.EditUsuario->hasFocus());
        QTest::keyClick(w.EditUsuario, Qt::Key_Down, Qt::AltModifier);
        QWidget *lista = w.EditUsuario->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
        const QRect caixa(w.EditUsuario->mapToGlobal(QPoint()), w.EditUsuario->size());
        const QRect aberta = lista->geometry();
        EXPECT_EQ(aberta.left(), caixa.left());
        EXPECT_TRUE(aberta.top() <= caixa.bottom() + 1 && aberta.bottom() >= caixa.top())
            << "the list drops at " << aberta.top() << ", its box is at " << caixa.top();
        QTest::keyClick(w.EditUsuario->view(), Qt::Key_Down);
        QTest::keyClick(w.EditUsuario->view(), Qt::Key_Return);
        EXPECT_FALSE(lista->isVisible());
        EXPECT_EQ(w.EditUsuario->currentText(), QStringLiteral("BETO"));
        EXPECT_TRUE(w.EditSenha->hasFocus());
        digita(QApplication::focusWidget(), QStringLiteral("BETO1"));
        enter(w.EditSenha);
    });
    EXPECT_TRUE(entrou);
    EXPECT_EQ(dados->vUsuario, QStringLiteral("BETO"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(Usuarios, FirstLoginWithTheBuiltInPasswordForcesAChange)
{
    int tentativas = 0;
    dialogs.onWindow(QStringLiteral("TrocaSenha"), [&](QDialog &d) {
        auto &t = static_cast<TTrocaSenha &>(d);
        EXPECT_TRUE(t.ForcarTroca);
        if (++tentativas == 1)
            return;  // left without a change: the login is refused
        QTest::keyClick(t.EditAtu, Qt::Key_Escape);
        t.btCancel->click();
        EXPECT_TRUE(t.isVisible());
        digita(t.EditAtu, senhaDoSuporte());
        digita(t.EditNova, senhaDoSuporte());
        digita(t.EditConfirma, senhaDoSuporte());
        t.btGrava->click();  // the same password again is no change
        EXPECT_TRUE(t.isVisible());
        t.EditNova->clear();
        t.EditConfirma->clear();
        digita(t.EditNova, QStringLiteral("nóz9"));
        digita(t.EditConfirma, QStringLiteral("nóz9"));
        enter(t.EditConfirma);
    });
    const bool entrou = login([&](TfrmLoginWindow &w) {
        EXPECT_EQ(w.EditUsuario->currentText(), QStringLiteral("SUPORTE"));
        entra(w, senhaDoSuporte());
        EXPECT_TRUE(w.isVisible());
        entra(w, senhaDoSuporte());
    });
    EXPECT_TRUE(entrou);
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Mudança de senha obrigatória"),
                                            QStringLiteral("Mudança de senha obrigatória"),
                                            QStringLiteral("Nova senha igual a senha atual"),
                                            QStringLiteral("Senha alterada com sucesso!")}));
    EXPECT_EQ(dados->vUsuario, QStringLiteral("SUPORTE"));
    // the supervisor profile came with the first user
    EXPECT_EQ(coluna(QStringLiteral("select UCIDUSER || UCTYPEREC || UCUSERNAME from UCTABUSERS order by 1")),
              (QStringList{QStringLiteral("1USUPORTE"), QStringLiteral("2PSUPERVISOR")}));

    // the new password is the one the next login takes, with no change asked
    dialogs.clear();
    EXPECT_TRUE(login([](TfrmLoginWindow &w) { entra(w, QStringLiteral("NÓZ9")); }));
    EXPECT_EQ(dialogs.windowsShown(), QStringList{QStringLiteral("frmLoginWindow")});
    dialogs.clear();
    EXPECT_FALSE(login([](TfrmLoginWindow &w) {
        entra(w, senhaDoSuporte());
        QTest::keyClick(w.EditSenha, Qt::Key_Escape);
    }));
    EXPECT_EQ(dialogs.texts(), QStringList{Invalido});
}
