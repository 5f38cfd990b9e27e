// The user administration on a real database: users, profiles and rights, driven through the
// windows by keys and clicks.

#include "Dados.h"
#include "FormUserPerf.h"
#include "Frame_Profile.h"
#include "SenhaForm.h"
#include "UCFrame_User.h"
#include "UserPermis.h"
#include "frmIncluirPerfil.h"
#include "frmIncluirUsuario.h"

#include "ModuloTest.h"
#include "UsuariosNoBanco.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"
#include "usercontrol/UserControl.h"
#include "usercontrol/UserTables.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace tavo;
using usercontrol::TUserControl;
using usercontrol::UCUser;
using usercontrol::codificaImagem;
using usercontrol::decodificaImagem;
using usercontrol::ImagemMaxima;

namespace {

const QString App = QStringLiteral("Tavo Delivery");

void clica(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

void digita(QLineEdit *campo, const QString &texto)
{
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
}

// Clicks the grid line whose column shows this text.
void clicaLinha(ui::DbGrid *grid, const QString &campo, const QString &texto)
{
    const int coluna = grid->findColumn(campo);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex i = grid->model()->index(row, coluna);
        if (i.data().toString() == texto) {
            grid->scrollTo(i);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
            return;
        }
    }
    FAIL() << "no line " << texto.toStdString();
}

QStringList linhasVisiveis(ui::DbGrid *grid, const QString &campo)
{
    QStringList out;
    const int coluna = grid->findColumn(campo);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (!grid->isRowHidden(row))
            out << grid->model()->index(row, coluna).data().toString();
    return out;
}

class Perfis : public test::ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        uc = std::make_unique<TUserControl>(dados->Conexao);
        suporte = usuario(QStringLiteral("SUPORTE"), QStringLiteral("SUP1"));
        entraComo(suporte, QStringLiteral("SUPORTE"));
    }
    void TearDown() override
    {
        delete UserPermis;
        uc.reset();
        ModuloTest::TearDown();
    }

    int usuario(const QString &login, const QString &senha, int perfil = 0, const QString &email = QString(),
                const QString &nome = QString())
    {
        return test::criaUsuario(*uc, {login, senha, perfil, email, nome});
    }
    void entraComo(int id, const QString &login)
    {
        uc->CurrentUser.UserID = id;
        uc->CurrentUser.UserLogin = login;
    }
    // The id's rights of one table and module, sorted.
    QStringList direitos(int id, const QString &tabela = QStringLiteral("UCTABRIGHTS"), const QString &modulo = App)
    {
        QStringList out = coluna(QStringLiteral("select UCCOMPNAME from %1 where UCIDUSER = %2 and UCMODULE = '%3'")
                                     .arg(tabela).arg(id).arg(modulo));
        out.sort();
        return out;
    }
    std::unique_ptr<TFormUserPerf> abreJanela()
    {
        auto form = std::make_unique<TFormUserPerf>(*uc, acoes());
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        return form;
    }
    QList<QAction *> acoes()
    {
        if (m_acoes.isEmpty()) {
            const QList<std::array<const char *, 3>> lista{{"Action_NovaVenda", "&Nova venda", "Vendas"},
                                                           {"Action_Caixa", "Abrir &caixa", "Caixa"},
                                                           {"Action_Sangria", "Sangria", "Caixa"}};
            for (const auto &[nome, texto, categoria] : lista) {
                auto *a = new QAction(QString::fromUtf8(texto), &dono);
                a->setObjectName(QLatin1String(nome));
                a->setProperty(CategoriaAcao, QString::fromUtf8(categoria));
                m_acoes << a;
            }
        }
        return m_acoes;
    }

    std::unique_ptr<TUserControl> uc;
    ui::FakeDialogs dialogs;
    int suporte = 0;
    QObject dono;
    QList<QAction *> m_acoes;
};

// ---- users list ---------------------------------------------------------------------------

// The window has no key of its own for closing: Esc leaves it open; "Fechar" closes it.
TEST_F(Perfis, EscLeavesTheWindowOpenAndFecharClosesIt)
{
    auto form = abreJanela();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (QWidget *alvo : {static_cast<QWidget *>(form->frameUsuarios()->DbGridUser),
                          static_cast<QWidget *>(form->SpeedPerfil)}) {
        alvo->setFocus();
        QTest::keyClick(alvo, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible()) << alvo->objectName().toStdString();
    }
    QTest::mouseClick(form->SBSair, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Perfis, FilterIsAppliedAndRemovedByTheToggle)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("A1"), 0, QStringLiteral("ana@x.com"), QStringLiteral("Ana O'Brien"));
    usuario(QStringLiteral("BIA"), QStringLiteral("B1"), 0, QStringLiteral("bia@y.com"), QStringLiteral("Bia Souza"));
    const auto form = abreJanela();
    TUCFrame_User *f = form->frameUsuarios();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(linhasVisiveis(f->DbGridUser, QStringLiteral("LOGIN")),
              (QStringList{QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("SUPORTE")}));

    digita(f->Nome, QStringLiteral("o'b"));
    digita(f->Email, QStringLiteral("X.COM"));
    clica(f->btApplyFilter);
    EXPECT_EQ(linhasVisiveis(f->DbGridUser, QStringLiteral("LOGIN")), QStringList{QStringLiteral("ANA")});
    EXPECT_FALSE(f->Nome->isEnabled());
    EXPECT_EQ(f->btApplyFilter->text(), QStringLiteral("Remover Filtro"));

    clica(f->btApplyFilter);
    EXPECT_EQ(linhasVisiveis(f->DbGridUser, QStringLiteral("LOGIN")).size(), 3);
    EXPECT_TRUE(f->Email->isEnabled());
    EXPECT_EQ(f->btApplyFilter->text(), QStringLiteral("Aplicar Filtro"));
}

TEST_F(Perfis, TitleClickOrdersTheList)
{
    usuario(QStringLiteral("ZECA"), QStringLiteral("Z1"), 0, {}, QStringLiteral("Alberto"));
    const auto form = abreJanela();
    TUCFrame_User *f = form->frameUsuarios();
    EXPECT_EQ(linhasVisiveis(f->DbGridUser, QStringLiteral("LOGIN")).first(), QStringLiteral("SUPORTE"));
    const int nome = f->DbGridUser->findColumn(QStringLiteral("NOME"));
    QHeaderView *h = f->DbGridUser->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(nome) + 5, 5));
    EXPECT_EQ(linhasVisiveis(f->DbGridUser, QStringLiteral("LOGIN")).first(), QStringLiteral("ZECA"));
}

// Names and logins show whole in the list; the email column takes what is left.
TEST_F(Perfis, NamesAndLoginsShowWholeInTheList)
{
    const QString nome = QStringLiteral("MARCOS ANTÔNIO FERREIRA SANTOS");
    const QString login = QStringLiteral("ATENDENTE.NOITE");
    usuario(login, QStringLiteral("A1"), 0, QStringLiteral("a@x.com"), nome);
    const auto form = abreJanela();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ui::DbGrid *grid = form->frameUsuarios()->DbGridUser;
    for (const auto &[campo, valor] : {std::pair{QStringLiteral("NOME"), nome}, std::pair{QStringLiteral("LOGIN"), login}}) {
        SCOPED_TRACE(campo.toStdString());
        EXPECT_GT(grid->columnWidth(grid->findColumn(campo)), grid->fontMetrics().horizontalAdvance(valor));
    }
}

TEST_F(Perfis, FailedListLoadIsReported)
{
    db::Connection fechada;
    TUserControl semBanco(fechada);
    TFormUserPerf form(semBanco, {});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().icon, ui::MessageIcon::Error);
    EXPECT_EQ(form.frameUsuarios(), nullptr);
}

TEST_F(Perfis, InitialLoginRowIsProtected)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    const int bia = usuario(QStringLiteral("BIA"), QStringLiteral("B1"));
    for (const bool comoSuporte : {true, false}) {
        entraComo(comoSuporte ? suporte : bia, comoSuporte ? QStringLiteral("SUPORTE") : QStringLiteral("BIA"));
        const auto form = abreJanela();
        TUCFrame_User *f = form->frameUsuarios();
        clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("SUPORTE"));
        EXPECT_FALSE(f->BtExclui->isEnabled());
        EXPECT_FALSE(f->BtPass->isEnabled());
        EXPECT_EQ(f->BtAcess->isEnabled(), comoSuporte);
        dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [](QDialog &d) {
            auto &w = static_cast<TfrmIncluirUsuario &>(d);
            EXPECT_FALSE(w.EditLogin->isEnabled());
            EXPECT_FALSE(w.ComboStatus->isEnabled());
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        QTest::mouseDClick(f->DbGridUser->viewport(), Qt::LeftButton, {},
                           f->DbGridUser->visualRect(f->DbGridUser->currentIndex()).center());
        EXPECT_EQ(dialogs.windowsShown(), QStringList{QStringLiteral("frmIncluirUsuario")});
        dialogs.clear();
        clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("ANA"));
        EXPECT_TRUE(f->BtExclui->isEnabled() && f->BtPass->isEnabled() && f->BtAcess->isEnabled());
    }
}

// ---- adding and changing a user -----------------------------------------------------------

// The password window of a new user, answered with "lua7" twice.
static void senhaLua7(QDialog &d)
{
    auto &s = static_cast<TSenhaForm &>(d);
    QTest::keyClicks(s.edtSenha, QStringLiteral("lua7"));
    QTest::keyClicks(s.edtConfirmaSenha, QStringLiteral("lua7"));
    clica(s.btnOK);
}

TEST_F(Perfis, UserAddedInTheWindowLogsInWithItsPassword)
{
    const int caixa = usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("CAIXA"));
    const auto form = abreJanela();
    dialogs.onWindow(QStringLiteral("SenhaForm"), senhaLua7);
    dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [](QDialog &d) {
        auto &w = static_cast<TfrmIncluirUsuario &>(d);
        EXPECT_EQ(w.LbDescricao->text(), QStringLiteral("Adicionar Usuário"));
        EXPECT_FALSE(w.ComboStatus->isEnabled());
        QTest::keyClicks(w.EditNome, QStringLiteral("Carla"));
        QTest::keyClicks(w.EditLogin, QStringLiteral("CARLA"));
        QTest::keyClicks(w.EditEmail, QStringLiteral("carla@x.com"));
        w.ComboPerfil->setFocus();
        QTest::keyClick(w.ComboPerfil, Qt::Key_Down);
        clica(w.btGravar);
    });
    clica(form->frameUsuarios()->btAdic);

    db::Query q(conn);
    q.setSql(QStringLiteral("select UCUSERNAME, UCEMAIL, UCPROFILE, UCINATIVE, UCPASSWORD from UCTABUSERS where UCLOGIN = 'CARLA'"));
    q.open();
    ASSERT_FALSE(q.isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Carla"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("carla@x.com"));
    EXPECT_EQ(q.field(2).asInteger(), caixa);
    EXPECT_EQ(q.field(3).asInteger(), 0);
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("LUA7"), q.field(4).asString()));
    EXPECT_EQ(form->qUsuarios.fieldByName(QStringLiteral("LOGIN")).asString(), QStringLiteral("CARLA"));
}

// A name pasted from a phone, with characters the database cannot store: the user is told which
// field holds which characters, and nothing is stored.
TEST_F(Perfis, NameTheDatabaseCannotHoldIsRefusedNamingTheField)
{
    usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("CAIXA"));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const auto form = abreJanela();
    dialogs.onWindow(QStringLiteral("SenhaForm"), senhaLua7);
    dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [&](QDialog &d) {
        auto &w = static_cast<TfrmIncluirUsuario &>(d);
        QTest::keyClicks(w.EditNome, QStringLiteral("Carla "));
        QTest::sendKeyEvent(QTest::Click, w.EditNome, Qt::Key_unknown, emoji, Qt::NoModifier);
        QTest::keyClicks(w.EditLogin, QStringLiteral("CARLA"));
        w.ComboPerfil->setFocus();
        QTest::keyClick(w.ComboPerfil, Qt::Key_Down);
        clica(w.btGravar);
        if (w.isVisible())
            clica(w.btCancela);
    });
    clica(form->frameUsuarios()->btAdic);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("O campo NOME não aceita os caracteres: ") + emoji});
    EXPECT_TRUE(coluna(QStringLiteral("select UCLOGIN from UCTABUSERS where UCLOGIN = 'CARLA'")).isEmpty());
}

TEST_F(Perfis, AddChecks)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    struct Caso
    {
        const char *nome;
        QString login;
        bool comPerfil;     // a profile exists and none is chosen
        bool cancelaSenha;
        QString mensagem;
        bool ficaAberta;
    };
    const Caso casos[] = {
        {"blank login", QStringLiteral("   "), false, false, QStringLiteral("Atenção, o campo login é obrigatório!"), true},
        {"repeated login", QStringLiteral("ana"), false, false,
         QStringLiteral("O Usuário \"ana\" já está cadastrado no sistema !!"), false},
        {"no profile chosen", QStringLiteral("NOVO"), true, false, QStringLiteral("Favor selecionar o perfil!"), true},
        {"password cancelled", QStringLiteral("NOVO"), false, true, QString(), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.comPerfil)
            usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("GERAL"));
        dialogs.clear();
        const QStringList antes = coluna(QStringLiteral("select UCLOGIN from UCTABUSERS order by UCIDUSER"));
        const auto form = abreJanela();
        bool aberta = false;
        dialogs.onWindow(QStringLiteral("SenhaForm"), [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
        dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [&](QDialog &d) {
            auto &w = static_cast<TfrmIncluirUsuario &>(d);
            QTest::keyClicks(w.EditLogin, c.login);
            clica(w.btGravar);
            aberta = w.isVisible();
            if (aberta)
                clica(w.btCancela);
        });
        clica(form->frameUsuarios()->btAdic);
        EXPECT_EQ(dialogs.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(aberta, c.ficaAberta);
        EXPECT_EQ(coluna(QStringLiteral("select UCLOGIN from UCTABUSERS order by UCIDUSER")), antes);
        if (c.comPerfil)
            sql(QStringLiteral("delete from UCTABUSERS where UCTYPEREC = 'P'"));
    }
}

TEST_F(Perfis, ChangeWritesTheFieldsAndChecksTheLoginAsAddDoes)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    const int bia = usuario(QStringLiteral("BIA"), QStringLiteral("B1"));
    struct Caso { QString login; QString mensagem; };
    const Caso casos[] = {
        {QStringLiteral("ana"), QStringLiteral("O Usuário \"ana\" já está cadastrado no sistema !!")},
        {QStringLiteral(" "), QStringLiteral("Atenção, o campo login é obrigatório!")},
        {QStringLiteral("bia"), QString()},  // its own login, in another case
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.login.toStdString());
        dialogs.clear();
        const auto form = abreJanela();
        TUCFrame_User *f = form->frameUsuarios();
        clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), coluna(QStringLiteral("select UCLOGIN from UCTABUSERS where UCIDUSER = %1").arg(bia)).first());
        bool aberta = false;
        dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [&](QDialog &d) {
            auto &w = static_cast<TfrmIncluirUsuario &>(d);
            EXPECT_EQ(w.LbDescricao->text(), QStringLiteral("Alterar Usuário"));
            EXPECT_TRUE(w.ComboStatus->isEnabled());
            digita(w.EditLogin, c.login);
            digita(w.EditNome, QStringLiteral("Beatriz"));
            w.ComboStatus->setCurrentIndex(1);
            clica(w.btGravar);
            aberta = w.isVisible();
            if (aberta)
                clica(w.btCancela);
        });
        clica(f->BtAlt);
        EXPECT_EQ(dialogs.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(aberta, !c.mensagem.isEmpty());
    }
    EXPECT_EQ(coluna(QStringLiteral("select UCLOGIN || '/' || UCUSERNAME || '/' || UCINATIVE from UCTABUSERS where UCIDUSER = %1").arg(bia)),
              QStringList{QStringLiteral("bia/Beatriz/1")});
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS where upper(UCLOGIN) = 'ANA'")), QStringList{QStringLiteral("1")});
}

TEST_F(Perfis, PictureUpToTheLimitIsStoredAndReadBack)
{
    QByteArray png;
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    EXPECT_EQ(decodificaImagem(codificaImagem(png)), png);
    const QByteArray grande(70000, 'x');
    EXPECT_EQ(decodificaImagem(codificaImagem(grande)), grande);

    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    QTemporaryDir dir;
    const auto arquivo = [&](const char *nome, qsizetype tamanho) {
        const QString path = dir.filePath(QLatin1String(nome));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(png + QByteArray(tamanho - png.size(), '\0'));  // trailing bytes after IEND are ignored
        return path;
    };
    dialogs.queueFileName(arquivo("grande.png", ImagemMaxima + 1));
    dialogs.queueFileName(arquivo("certa.png", ImagemMaxima));
    const auto form = abreJanela();
    clicaLinha(form->frameUsuarios()->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("ANA"));
    dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [](QDialog &d) {
        auto &w = static_cast<TfrmIncluirUsuario &>(d);
        w.iUserImage->actions().at(0)->trigger();
        EXPECT_TRUE(w.iUserImage->pixmap().isNull());
        w.iUserImage->actions().at(0)->trigger();
        EXPECT_FALSE(w.iUserImage->pixmap().isNull());
        clica(w.btGravar);
    });
    clica(form->frameUsuarios()->BtAlt);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Imagem deve ser menor que 8100 bytes")});
    const QString guardada = coluna(QStringLiteral("select UCIMAGE from UCTABUSERS where UCIDUSER = %1").arg(ana)).first();
    EXPECT_EQ(decodificaImagem(guardada).size(), ImagemMaxima);
}

// ---- deleting a user and setting a password -----------------------------------------------

TEST_F(Perfis, DeleteUser)
{
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    const int bia = usuario(QStringLiteral("BIA"), QStringLiteral("B1"));
    uc->AddRight(ana, QStringLiteral("Action_Caixa"));
    uc->AddRightEX(ana, App, QStringLiteral("btOk"), QStringLiteral("FormX"));
    sql(QStringLiteral("insert into UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER) values ('x', %1)").arg(bia));
    const auto form = abreJanela();
    TUCFrame_User *f = form->frameUsuarios();

    clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("ANA"));
    clica(f->BtExclui);  // the question's default is No
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().caption, QStringLiteral("Excluir usuário"));
    EXPECT_EQ(dialogs.texts().first(), QStringLiteral("Confirma excluir o usuário \"ANA\" ?"));
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS where UCIDUSER = %1").arg(ana)).first(), QStringLiteral("1"));

    dialogs.clear();
    clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("BIA"));
    dialogs.queueAnswer(ui::Answer::Yes);
    clica(f->BtExclui);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Impossível excluir usuários logados!"));
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS where UCIDUSER = %1").arg(bia)).first(), QStringLiteral("1"));

    clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("ANA"));
    dialogs.queueAnswer(ui::Answer::Yes);
    clica(f->BtExclui);
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS where UCIDUSER = %1").arg(ana)).first(), QStringLiteral("0"));
    EXPECT_TRUE(direitos(ana).isEmpty());
    EXPECT_TRUE(direitos(ana, QStringLiteral("UCTABRIGHTSEX")).isEmpty());
    EXPECT_FALSE(linhasVisiveis(f->DbGridUser, QStringLiteral("LOGIN")).contains(QStringLiteral("ANA")));
}

TEST_F(Perfis, PasswordButtonSetsTheRowsPasswordOnlyOnOk)
{
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    const auto form = abreJanela();
    TUCFrame_User *f = form->frameUsuarios();
    clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("ANA"));
    for (const bool ok : {false, true}) {
        dialogs.onWindow(QStringLiteral("SenhaForm"), [ok](QDialog &d) {
            auto &s = static_cast<TSenhaForm &>(d);
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Definir senha do usuário : \"ANA\""));
            QTest::keyClicks(s.edtSenha, QStringLiteral("nova9"));
            QTest::keyClicks(s.edtConfirmaSenha, QStringLiteral("nova9"));
            if (ok)
                clica(s.btnOK);
            else
                QTest::keyClick(&s, Qt::Key_Escape);
        });
        clica(f->BtPass);
        const QString guardada = coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCIDUSER = %1").arg(ana)).first();
        EXPECT_EQ(usercontrol::CheckPassword(QStringLiteral("NOVA9"), guardada), ok);
    }
}

// ---- profiles -----------------------------------------------------------------------------

class PerfisSecao : public Perfis
{
protected:
    void SetUp() override
    {
        Perfis::SetUp();
        form = abreJanela();
        clica(form->SpeedPerfil);
        frame = form->framePerfis();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        form.reset();
        Perfis::TearDown();
    }
    // Adds or renames through the profile window.
    void grava(QPushButton *botao, const QString &nome)
    {
        dialogs.onWindow(QStringLiteral("frmIncluirPerfil"), [nome](QDialog &d) {
            auto &w = static_cast<TfrmIncluirPerfil &>(d);
            digita(w.EditDescricao, nome);
            clica(w.btGravar);
        });
        clica(botao);
    }

    std::unique_ptr<TFormUserPerf> form;
    TFrame_Profile *frame = nullptr;
};

TEST_F(PerfisSecao, LinksSwitchSections)
{
    clica(form->SpeedPerfil);  // already shown: nothing happens
    EXPECT_EQ(form->framePerfis(), frame);
    usuario(QStringLiteral("NOVA"), QStringLiteral("N1"));
    clica(form->SpeedUser);
    ASSERT_NE(form->frameUsuarios(), nullptr);
    EXPECT_EQ(form->LbDescricao->text(), QStringLiteral("Cadastro de Usuários"));
    EXPECT_TRUE(linhasVisiveis(form->frameUsuarios()->DbGridUser, QStringLiteral("LOGIN")).contains(QStringLiteral("NOVA")));
}

TEST_F(PerfisSecao, AddAndRenameKeepTheTextAsTyped)
{
    EXPECT_EQ(form->LbDescricao->text(), QStringLiteral("Perfil de Usuários"));
    grava(frame->BtnAddPer, QStringLiteral("D'ÁGUA"));
    const QStringList id = coluna(QStringLiteral("select UCIDUSER from UCTABUSERS where UCUSERNAME = 'D''ÁGUA'"));
    ASSERT_EQ(id.size(), 1);
    EXPECT_EQ(coluna(QStringLiteral("select UCUSERNAME || '/' || UCTYPEREC from UCTABUSERS where UCIDUSER = ") + id[0]),
              QStringList{QStringLiteral("D'ÁGUA/P")});

    clicaLinha(frame->DbGridPerf, QStringLiteral("NOME"), QStringLiteral("D'ÁGUA"));
    grava(frame->BtnAltPer, QStringLiteral("X' or '1'='1"));
    EXPECT_EQ(coluna(QStringLiteral("select UCUSERNAME from UCTABUSERS where UCIDUSER = ") + id[0]),
              QStringList{QStringLiteral("X' or '1'='1")});
    EXPECT_EQ(frame->DbGridPerf->query()->fieldByName(QStringLiteral("IDUSER")).asInteger(), id[0].toInt());
}

TEST_F(PerfisSecao, CopyTakesTheSourceByIdAndReplacesOnlyThisProgramsRights)
{
    const int origem = usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("caixa"));
    usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("CAIXA"));  // same name in another case
    const int destino = usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("ALVO"));
    uc->AddRight(origem, QStringLiteral("Action_Caixa"));
    uc->AddRight(origem, QStringLiteral("Action_Sangria"));
    uc->AddRightEX(origem, App, QStringLiteral("btOk"), QStringLiteral("FormX"));
    uc->AddRight(destino, QStringLiteral("Action_NovaVenda"));
    sql(QStringLiteral("insert into UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME) values (%1, 'Outro', 'Menu1')").arg(destino));
    frame->DbGridPerf->query()->refresh();

    clicaLinha(frame->DbGridPerf, QStringLiteral("NOME"), QStringLiteral("ALVO"));
    dialogs.onWindow(QStringLiteral("frmIncluirPerfil"), [origem](QDialog &d) {
        auto &w = static_cast<TfrmIncluirPerfil &>(d);
        EXPECT_EQ(w.LbDescricao->text(), QStringLiteral("Selecione o Perfil para Copiar"));
        EXPECT_EQ(w.ComboBoxPerfil->count(), 2);  // the others only
        w.ComboBoxPerfil->setCurrentIndex(w.ComboBoxPerfil->findData(origem));
        clica(w.btGravar);
    });
    clica(frame->BtnCopiaPer);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(direitos(destino), (QStringList{QStringLiteral("Action_Caixa"), QStringLiteral("Action_Sangria")}));
    EXPECT_EQ(direitos(destino, QStringLiteral("UCTABRIGHTSEX")), QStringList{QStringLiteral("btOk")});
    EXPECT_EQ(direitos(destino, QStringLiteral("UCTABRIGHTS"), QStringLiteral("Outro")), QStringList{QStringLiteral("Menu1")});
}

TEST_F(PerfisSecao, DeleteProfile)
{
    struct Caso { const char *nome; int donos; ui::Answer resposta; bool pergunta; bool exclui; };
    const Caso casos[] = {
        {"no holders", 0, ui::Answer::None, false, true},
        {"two holders, yes", 2, ui::Answer::Yes, true, true},
        {"two holders, no", 2, ui::Answer::No, true, false},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QStringLiteral("P%1").arg(++n);
        const int perfil = usercontrol::incluiPerfil(uc->Conexao(), nome);
        uc->AddRight(perfil, QStringLiteral("Action_Caixa"));
        uc->AddRightEX(perfil, QStringLiteral("Outro"), QStringLiteral("btOk"), QStringLiteral("FormX"));
        for (int i = 0; i < c.donos; ++i)
            usuario(QStringLiteral("U%1_%2").arg(n).arg(i), QStringLiteral("S1"), perfil);
        frame->DbGridPerf->query()->refresh();
        dialogs.clear();
        if (c.resposta != ui::Answer::None)
            dialogs.queueAnswer(c.resposta);
        clicaLinha(frame->DbGridPerf, QStringLiteral("NOME"), nome);
        clica(frame->BtnExcPer);

        EXPECT_EQ(dialogs.texts(), c.pergunta ? QStringList{QStringLiteral("Existem usuários com o perfil \"%1\". Confirma excluir?").arg(nome)}
                                              : QStringList());
        const QString existe = c.exclui ? QStringLiteral("0") : QStringLiteral("1");
        EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS where UCIDUSER = %1").arg(perfil)).first(), existe);
        EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABRIGHTS where UCIDUSER = %1").arg(perfil)).first(), existe);
        EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABRIGHTSEX where UCIDUSER = %1").arg(perfil)).first(), existe);
        EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS where UCPROFILE = %1").arg(perfil)).first(),
                  QString::number(c.exclui ? 0 : c.donos));
        EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS where UCLOGIN starting with 'U%1_' and UCPROFILE is null").arg(n)).first(),
                  QString::number(c.exclui ? c.donos : 0));
    }
}

// ---- rights -------------------------------------------------------------------------------

TEST_F(Perfis, RightsOfAUserShowTheProfilesAndStoreOnlyHisOwn)
{
    const int perfil = usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("CAIXA"));
    uc->AddRight(perfil, QStringLiteral("Action_Caixa"));
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"), perfil);
    uc->AddRight(ana, QStringLiteral("Action_NovaVenda"));
    uc->AddRight(ana, QStringLiteral("Action_Caixa"));  // also his own: the profile's shows
    const auto form = abreJanela();
    TUCFrame_User *f = form->frameUsuarios();
    clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("ANA"));
    clica(f->BtAcess);
    ASSERT_NE(UserPermis, nullptr);
    TUserPermis *w = UserPermis;
    EXPECT_EQ(w->LbDescricao->text(), QStringLiteral("Permissões do Usuário :"));
    EXPECT_EQ(w->lbUser->text(), QStringLiteral("ANA"));
    EXPECT_EQ(w->TreeAction->topLevelItemCount(), 2);  // Caixa, Vendas
    EXPECT_EQ(w->TreeAction->topLevelItem(0)->text(0), QStringLiteral("Caixa"));
    EXPECT_EQ(w->noDaAcao(QStringLiteral("Action_NovaVenda"))->text(0), QStringLiteral("Nova venda"));

    QTreeWidgetItem *caixa = w->noDaAcao(QStringLiteral("Action_Caixa"));
    QTreeWidgetItem *venda = w->noDaAcao(QStringLiteral("Action_NovaVenda"));
    QTreeWidgetItem *sangria = w->noDaAcao(QStringLiteral("Action_Sangria"));
    EXPECT_EQ(TUserPermis::estado(caixa), TUserPermis::DoPerfil);
    EXPECT_EQ(TUserPermis::estado(venda), TUserPermis::Liberado);
    EXPECT_EQ(TUserPermis::estado(sangria), TUserPermis::Bloqueado);

    // A click on the selected node toggles it; Space too; the profile's node does not move.
    const auto clicaNo = [w](QTreeWidgetItem *no) {
        w->TreeAction->setCurrentItem(no);
        QTest::mouseClick(w->TreeAction->viewport(), Qt::LeftButton, {}, w->TreeAction->visualItemRect(no).center());
    };
    clicaNo(caixa);
    EXPECT_EQ(TUserPermis::estado(caixa), TUserPermis::DoPerfil);
    clicaNo(venda);
    EXPECT_EQ(TUserPermis::estado(venda), TUserPermis::Bloqueado);
    w->TreeAction->setCurrentItem(sangria);
    QTest::keyClick(w->TreeAction, Qt::Key_Space);
    EXPECT_EQ(TUserPermis::estado(sangria), TUserPermis::Liberado);

    clica(w->BtGrava);
    EXPECT_EQ(direitos(ana), QStringList{QStringLiteral("Action_Sangria")});
    EXPECT_EQ(direitos(perfil), QStringList{QStringLiteral("Action_Caixa")});

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(UserPermis, nullptr);
    clica(f->BtAcess);
    ASSERT_NE(UserPermis, nullptr);
    EXPECT_EQ(TUserPermis::estado(UserPermis->noDaAcao(QStringLiteral("Action_Caixa"))), TUserPermis::DoPerfil);
    EXPECT_EQ(TUserPermis::estado(UserPermis->noDaAcao(QStringLiteral("Action_NovaVenda"))), TUserPermis::Bloqueado);
    EXPECT_EQ(TUserPermis::estado(UserPermis->noDaAcao(QStringLiteral("Action_Sangria"))), TUserPermis::Liberado);
}

TEST_F(PerfisSecao, LiberarAndBloquearTouchOnlyChangeableNodes)
{
    const int perfil = usercontrol::incluiPerfil(uc->Conexao(), QStringLiteral("GERAL"));
    frame->DbGridPerf->query()->refresh();
    clicaLinha(frame->DbGridPerf, QStringLiteral("NOME"), QStringLiteral("GERAL"));
    clica(frame->BtnAcePer);
    ASSERT_NE(UserPermis, nullptr);
    TUserPermis *w = UserPermis;
    EXPECT_EQ(w->LbDescricao->text(), QStringLiteral("Permissões do Perfil :"));
    QTreeWidgetItem *grupo = w->TreeAction->topLevelItem(0);
    const int estadoGrupo = TUserPermis::estado(grupo);

    clica(w->BtLibera);
    for (const char *a : {"Action_Caixa", "Action_NovaVenda", "Action_Sangria"})
        EXPECT_EQ(TUserPermis::estado(w->noDaAcao(QLatin1String(a))), TUserPermis::Liberado);
    EXPECT_EQ(TUserPermis::estado(grupo), estadoGrupo);
    w->alterna(grupo);
    EXPECT_EQ(TUserPermis::estado(grupo), estadoGrupo);

    // Asking again brings the open window forward.
    clica(frame->BtnAcePer);
    EXPECT_EQ(UserPermis, w);

    clica(w->BtGrava);
    EXPECT_EQ(direitos(perfil), (QStringList{QStringLiteral("Action_Caixa"), QStringLiteral("Action_NovaVenda"),
                                             QStringLiteral("Action_Sangria")}));
}

TEST_F(Perfis, AFailedRightsSaveKeepsTheOldRights)
{
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    uc->AddRight(ana, QStringLiteral("Action_Caixa"));
    EXPECT_ANY_THROW(usercontrol::gravaDireitos(uc->Conexao(), App, ana, {QStringLiteral("Action_Sangria"), QString(200, QLatin1Char('x'))}));
    EXPECT_EQ(direitos(ana), QStringList{QStringLiteral("Action_Caixa")});
}

TEST_F(Perfis, EachWindowOpensCentredOverItsOwnAsADialog)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    QWidget principal;
    principal.setWindowTitle(QStringLiteral("principal"));
    principal.setGeometry(20, 20, 756, 556);  // inside the 800 x 600 screen of the tests
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    auto centrada = [](const QWidget &janela, const QWidget &sobre) {
        return (janela.frameGeometry().center() - sobre.frameGeometry().center()).manhattanLength() <= 2;
    };
    auto dialogo = [](const QWidget &janela) {
        return janela.windowType() == Qt::Dialog
            && !(janela.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    };

    // The administration over the window it was asked from, the rights over the administration.
    TFormUserPerf *usuarios = abreFormUserPerf(*uc, acoes());
    ASSERT_TRUE(QTest::qWaitForWindowActive(usuarios));
    EXPECT_TRUE(centrada(*usuarios, principal)) << usuarios->frameGeometry().x() << "," << usuarios->frameGeometry().y() << " " << usuarios->frameGeometry().width() << "x" << usuarios->frameGeometry().height() << " over " << principal.frameGeometry().x() << "," << principal.frameGeometry().y() << " " << principal.frameGeometry().width();
    EXPECT_TRUE(dialogo(*usuarios));
    EXPECT_EQ(usuarios->windowTitle(), QStringLiteral("Segurança"));
    TUCFrame_User *f = usuarios->frameUsuarios();
    clicaLinha(f->DbGridUser, QStringLiteral("LOGIN"), QStringLiteral("ANA"));
    clica(f->BtAcess);
    ASSERT_NE(UserPermis, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(UserPermis));
    EXPECT_TRUE(centrada(*UserPermis, *usuarios));
    EXPECT_TRUE(dialogo(*UserPermis));
    EXPECT_EQ(UserPermis->windowTitle(), QStringLiteral("Segurança"));
    delete UserPermis;

    // A modal window opened from the administration: over it, and a dialog too.
    bool sobreAdministracao = false, semBotoes = false;
    dialogs.onWindow(QStringLiteral("frmIncluirUsuario"), [&](QDialog &d) {
        sobreAdministracao = centrada(d, *usuarios);
        semBotoes = dialogo(d);
        d.reject();
    });
    clica(f->btAdic);
    EXPECT_TRUE(sobreAdministracao);
    EXPECT_TRUE(semBotoes);
    delete usuarios;
}

TEST_F(Perfis, OneAdministrationWindowAtATime)
{
    TFormUserPerf *primeira = abreFormUserPerf(*uc, acoes());
    EXPECT_EQ(abreFormUserPerf(*uc, acoes()), primeira);
    EXPECT_EQ(primeira->windowTitle(), QStringLiteral("Segurança"));
    EXPECT_TRUE(primeira->SpeedPerfil->isVisible());
    EXPECT_FALSE(primeira->SpeedLog->isVisible());
    clica(primeira->SBSair);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormUserPerf, nullptr);
}

} // namespace
