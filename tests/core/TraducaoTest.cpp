// Screen translation from TRADUTOR, collecting a window's texts into it, and the screen
// registry, on a real database; windows under the offscreen platform.

#include "ModuloTest.h"

#include "Dados.h"
#include "FormSupervisor.h"
#include "FormTraduzida.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace tavo;
using db::Query;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Stands for the program's own edits (masked, bound to a field): they hold data.
class CampoDeDados : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

// A translatable window with one component of each kind.
struct Janela
{
    explicit Janela(db::Connection &conexao) : idiomas(conexao)
    {
        form.setObjectName(s("FormTeste"));
        auto *layout = new QVBoxLayout(&form);
        rotulo = componente<QLabel>(layout, "lblNome", "Nome");
        botao = componente<QPushButton>(layout, "btnGravar", "Gravar");
        edit = componente<QLineEdit>(layout, "edtBusca", "Busca");
        abas = new QTabWidget(&form);
        layout->addWidget(abas);
        pagina = new QWidget;
        pagina->setObjectName(s("tabDados"));
        abas->addTab(pagina, s("Dados"));
        acao = new QAction(s("Sair"), &form);
        acao->setObjectName(s("actSair"));
        idiomas.setSql(s("select CODIGO, DESCRICAO from IDIOMAS"));
        idiomas.open();
        grade = new ui::DbGrid(&form);
        grade->setObjectName(s("grdIdiomas"));
        grade->setQuery(&idiomas);
        grade->setColumnTitle(1, s("Idioma"));
        layout->addWidget(grade);
        semNome = new QLabel(s("fixo"), &form);
        quantidade = new QSpinBox(&form); // holds an edit of Qt's own, "qt_spinbox_lineedit"
        quantidade->setObjectName(s("spnQtd"));
        quantidade->setValue(5);
        valor = componente<CampoDeDados>(layout, "edtValor", "12,50");
    }

    template <class T>
    T *componente(QVBoxLayout *layout, const char *nome, const char *texto)
    {
        auto *c = new T(s(texto), &form);
        c->setObjectName(s(nome));
        layout->addWidget(c);
        return c;
    }

    QStringList textos() const
    {
        return {rotulo->text(), botao->text(), edit->text(), abas->tabText(0), acao->text(), grade->columnTitle(1)};
    }

    Query idiomas;
    TFormTraduzida form;
    QLabel *rotulo;
    QPushButton *botao;
    QLineEdit *edit;
    QTabWidget *abas;
    QWidget *pagina;
    QAction *acao;
    ui::DbGrid *grade;
    QLabel *semNome;
    QSpinBox *quantidade;
    CampoDeDados *valor;
};

const QStringList TextosDeDesenho{s("Nome"), s("Gravar"), s("Busca"), s("Dados"), s("Sair"), s("Idioma")};

struct Linha
{
    const char *tela;
    const char *objeto;
    const char *traduzido;
    int idioma = 0;
};

} // namespace

class TraducaoTest : public tavo::test::ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        empresa("S");
    }

    // The company row with its flag (nullptr: NULL), read again by the module.
    void empresa(const char *multiIdioma)
    {
        sql(s("delete from EMPRESA"));
        Query q(conn);
        q.setSql(s("insert into EMPRESA (CODIGO, FANTASIA, MULTI_IDIOMA) values (1, 'LOJA', :m)"));
        if (multiIdioma)
            q.paramByName(s("m")).setAsString(s(multiIdioma));
        else
            q.paramByName(s("m")).clear();
        q.execSql();
        conn.commit();
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }

    void traducoes(const std::vector<Linha> &linhas)
    {
        sql(s("delete from TRADUTOR"));
        Query q(conn);
        q.setSql(s("insert into TRADUTOR (CODIGO, CODIGO_IDIOMA, TELA, OBJETO, TEXTO_TRADUZIDO) "
                   "values (:c, :i, :t, :o, :x)"));
        int codigo = 0;
        for (const Linha &l : linhas) {
            q.paramByName(s("c")).setAsInteger(++codigo);
            q.paramByName(s("i")).setAsInteger(l.idioma);
            q.paramByName(s("t")).setAsString(s(l.tela));
            q.paramByName(s("o")).setAsString(s(l.objeto));
            q.paramByName(s("x")).setAsString(s(l.traduzido));
            q.execSql();
        }
        conn.commit();
    }

    void traduz(Janela &j)
    {
        dados->vForm = &j.form;
        dados->GetComponentes();
    }

    // TRADUTOR as another terminal sees it: "OBJETO=TEXTO_PT_BR|TEXTO_TRADUZIDO" by key.
    QStringList registrados()
    {
        Query q(conn);
        q.setSql(s("select OBJETO, TEXTO_PT_BR, TEXTO_TRADUZIDO, TELA, CODIGO_IDIOMA from TRADUTOR order by CODIGO"));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            EXPECT_EQ(q.field(3).asString(), s("FormTeste"));
            EXPECT_EQ(q.field(4).asInteger(), 0);
            out << q.field(0).asString() + QLatin1Char('=') + q.field(1).asString() + QLatin1Char('|')
                       + q.field(2).asString();
        }
        return out;
    }

    QStringList grupos()
    {
        Query q(conn);
        q.setSql(s("select coalesce(GRUPO, '-') from TELAS order by CODIGO"));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
};

TEST_F(TraducaoTest, EachKindOfComponentTakesItsTranslation)
{
    traducoes({{"FormTeste", "lblNome", "Name"},
               {"FormTeste", "btnGravar", "Save"},
               {"FormTeste", "edtBusca", "Search"},
               {"FormTeste", "tabDados", "Data"},
               {"FormTeste", "actSair", "Exit"},
               {"FormTeste", "grdIdiomas.DESCRICAO", " Language "}, // by field, untrimmed
               {"FormTeste", "grdIdiomas.Idioma", "By title"},      // a title is no key
               {"FormTeste", "grdIdiomas", "Grid"},
               {"FormTeste", "edtValor", "Value"}});
    Janela j(dados->Conexao);
    dados->aMenu = s("MENU");
    traduz(j);
    EXPECT_EQ(j.textos(), (QStringList{s("Name"), s("Save"), s("Search"), s("Data"), s("Exit"), s(" Language ")}));
    EXPECT_EQ(j.grade->columnTitle(0), s("CODIGO"));
    EXPECT_EQ(j.valor->text(), s("12,50")); // data, not a caption
    EXPECT_TRUE(dados->aMenu.isEmpty());
}

TEST_F(TraducaoTest, RowsThatMustNotChangeTheLabel)
{
    struct Caso { const char *nome; std::vector<Linha> linhas; const char *esperado; };
    const Caso casos[] = {
        {"blank translation", {{"FormTeste", "lblNome", "   "}}, "Nome"},
        {"blank after a translation", {{"FormTeste", "lblNome", "Name"}, {"FormTeste", "lblNome", " "}}, "Name"},
        {"the last row wins", {{"FormTeste", "lblNome", "Name"}, {"FormTeste", "lblNome", "Nom"}}, "Nom"},
        {"name in other case", {{"FormTeste", "LBLNOME", "Name"}, {"FormTeste", "lblnome", "Name"}}, "Nome"},
        {"window in other case", {{"formteste", "lblNome", "Name"}}, "Nome"},
        {"another window", {{"FormOutro", "lblNome", "Name"}}, "Nome"},
        {"another language", {{"FormTeste", "lblNome", "Name", 1}}, "Nome"},
        {"unnamed or Qt's own", {{"FormTeste", "qt_spinbox_lineedit", "X"}, {"FormTeste", "", "X"}}, "Nome"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        traducoes(c.linhas);
        Janela j(dados->Conexao);
        traduz(j);
        EXPECT_EQ(j.rotulo->text(), s(c.esperado));
        EXPECT_EQ(j.textos().mid(1), TextosDeDesenho.mid(1));
        EXPECT_EQ(j.semNome->text(), s("fixo"));
        EXPECT_EQ(j.quantidade->text(), s("5"));
    }
}

TEST_F(TraducaoTest, CompanyFlagOffKeepsTheDesignTextsAndStillClearsTheMenu)
{
    traducoes({{"FormTeste", "lblNome", "Name"}, {"FormTeste", "btnGravar", "Save"}});
    for (const char *flag : {"N", "s", "", static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(flag ? flag : "NULL");
        empresa(flag);
        Janela j(dados->Conexao);
        dados->aMenu = s("MENU");
        traduz(j);
        EXPECT_EQ(j.textos(), TextosDeDesenho);
        EXPECT_TRUE(dados->aMenu.isEmpty());
    }
}

TEST_F(TraducaoTest, LanguageIsTheCurrentRowOfTheLanguageList)
{
    sql(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (1, 'INGLES')"));
    sql(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (2, 'ESPANHOL')"));
    traducoes({{"FormTeste", "lblNome", "Name", 1}, {"FormTeste", "lblNome", "Nombre", 2}});
    dados->qryIdiomas.open();
    EXPECT_EQ(dados->qryIdiomas.fieldByName(s("DESCRICAO")).asString(), s("ESPANHOL")); // by description
    Janela j(dados->Conexao);
    traduz(j);
    EXPECT_EQ(j.rotulo->text(), s("Nombre"));
    dados->qryIdiomas.next();
    traduz(j);
    EXPECT_EQ(j.rotulo->text(), s("Name"));
}

TEST_F(TraducaoTest, EveryActivationReadsTheTableAgain)
{
    traducoes({{"FormTeste", "lblNome", "Name"}});
    Janela j(dados->Conexao);
    j.form.show();
    j.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j.form));
    EXPECT_EQ(dados->vForm, &j.form);
    EXPECT_EQ(j.rotulo->text(), s("Name"));

    sql(s("update TRADUTOR set TEXTO_TRADUZIDO = 'Full name'"));
    j.rotulo->setText(s("changed by the window"));
    EXPECT_EQ(j.rotulo->text(), s("changed by the window")); // stays until the next activation
    QEvent ativa(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&j.form, &ativa);
    EXPECT_EQ(j.rotulo->text(), s("Full name"));
}

TEST_F(TraducaoTest, SupervisorWindowIsTranslatedAtEveryActivation)
{
    traducoes({{"FormSupervisor", "BitBtn1", "UNLOCK"}});
    TFormSupervisor janela(*dados);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    EXPECT_EQ(janela.BitBtn1->text(), s("UNLOCK"));

    // Another window comes in front, the table changes, the supervisor window comes back.
    QWidget outra;
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    sql(s("update TRADUTOR set TEXTO_TRADUZIDO = 'RELEASE'"));
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    EXPECT_EQ(janela.BitBtn1->text(), s("RELEASE"));

    // And shown again after being hidden.
    janela.hide();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    sql(s("update TRADUTOR set TEXTO_TRADUZIDO = 'OK'"));
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    EXPECT_EQ(janela.BitBtn1->text(), s("OK"));
}

TEST_F(TraducaoTest, ActivationErrorIsShownOnceInsteadOfEscaping)
{
    ui::ScriptedDialogs dialogos;
    Janela j(dados->Conexao);
    dados->Conexao.close(); // the table cannot be read
    QEvent ativa(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&j.form, &ativa);
    QCoreApplication::sendEvent(&j.form, &ativa); // closing the message activates it again
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages().first().icon, ui::MessageIcon::Error);
    EXPECT_EQ(j.rotulo->text(), s("Nome"));
}

TEST_F(TraducaoTest, CollectingRegistersTheMissingTextsOnce)
{
    traducoes({{"FormTeste", "btnGravar", "Save"}});
    Janela j(dados->Conexao);
    j.edit->clear();                                  // blank: nothing to translate
    j.acao->setText(QString(60, QLatin1Char('x')));  // longer than the column
    dados->vForm = &j.form;
    dados->SetComponentes();
    dados->SetComponentes();                         // nothing new the second time
    const QStringList esperado{s("btnGravar=|Save"), // the row that was there, untouched
                               s("lblNome=Nome|"), s("tabDados=Dados|"),
                               s("actSair=") + QString(50, QLatin1Char('x')) + QLatin1Char('|'),
                               s("grdIdiomas.CODIGO=CODIGO|"), s("grdIdiomas.DESCRICAO=Idioma|")};
    EXPECT_EQ(registrados(), esperado);
}

TEST_F(TraducaoTest, CollectingDoesNothingWhenTheCompanyFlagIsOff)
{
    empresa("N");
    Janela j(dados->Conexao);
    dados->vForm = &j.form;
    dados->SetComponentes();
    EXPECT_TRUE(registrados().isEmpty());
}

TEST_F(TraducaoTest, ScreenRegistryIsUpdatedOnlyForItsKey)
{
    sql(s("insert into TELAS (CODIGO, TELA, GRUPO) values (1, '', 'RETAGUARDA')"));
    sql(s("insert into TELAS (CODIGO, TELA) values (2, 'mnuPrincipal')"));
    sql(s("insert into TELAS (CODIGO, TELA) values (3, 'mnuOutro')"));
    for (const char *vazio : {"", "   "}) {
        dados->aMenu = s(vazio);
        dados->Habilitacoes(s("mnuOutro"), s("FormPrincipal")); // its first argument is not the key
        EXPECT_EQ(grupos(), (QStringList{s("RETAGUARDA"), s("-"), s("-")}));
    }
    dados->aMenu = s("mnuPrincipal");
    dados->Habilitacoes(QString(), s("FormPrincipal"));
    EXPECT_EQ(grupos(), (QStringList{s("RETAGUARDA"), s("FormPrincipal"), s("-")})); // committed
}

// The registry update has a transaction of its own: the session's pending rows stay pending.
TEST_F(TraducaoTest, RegistryUpdateDoesNotCommitTheSessionsPendingWork)
{
    sql(s("insert into TELAS (CODIGO, TELA) values (1, 'mnuPrincipal')"));
    auto idiomasVistos = [&] {
        Query q(conn); // another terminal
        q.setSql(s("select count(*) from IDIOMAS"));
        q.open();
        return q.field(0).asInteger();
    };
    dados->Conexao.executeImmediate(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (1, 'INGLES')"));
    dados->aMenu = s("mnuPrincipal");
    dados->Habilitacoes(QString(), s("FormPrincipal"));
    EXPECT_EQ(grupos(), QStringList{s("FormPrincipal")}); // committed
    EXPECT_EQ(idiomasVistos(), 0) << "the session's pending row was committed with the registry";
    dados->Conexao.rollback();
    EXPECT_EQ(idiomasVistos(), 0);
    EXPECT_EQ(grupos(), QStringList{s("FormPrincipal")});
}

TEST_F(TraducaoTest, FailedRegistryUpdateKeepsOtherPendingWork)
{
    sql(s("insert into TELAS (CODIGO, TELA) values (1, 'mnuPrincipal')"));
    dados->aMenu = s("mnuPrincipal");
    const QString longo(101, QLatin1Char('F')); // GRUPO holds 100
    auto pendentes = [&] {
        Query q(dados->Conexao);
        q.setSql(s("select count(*) from IDIOMAS"));
        q.open();
        return q.field(0).asInteger();
    };

    dados->Conexao.executeImmediate(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (1, 'INGLES')"));
    dados->UpdateTela(longo);
    EXPECT_EQ(pendentes(), 1);
    db::inTransaction(dados->Conexao, [&] {
        dados->Conexao.executeImmediate(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (2, 'ESPANHOL')"));
        dados->UpdateTela(longo);
    }); // the scope is not doomed by the swallowed failure
    Query outro(conn);
    outro.setSql(s("select count(*) from IDIOMAS"));
    outro.open();
    EXPECT_EQ(outro.field(0).asInteger(), 2);
    EXPECT_EQ(grupos(), QStringList{s("-")});
}

TEST_F(TraducaoTest, LanguageAndRegistryDatasetsWriteAndCommit)
{
    dados->qryIdiomas.open();
    dados->qryIdiomas.append();
    EXPECT_EQ(dados->qryIdiomas.fieldByName(s("CODIGO")).asInteger(), 1);
    dados->qryIdiomas.fieldByName(s("DESCRICAO")).setAsString(s("INGLES"));
    dados->qryIdiomas.post();
    dados->qryTelas.open();
    dados->qryTelas.append();
    dados->qryTelas.fieldByName(s("CODIGO")).setAsInteger(7);
    dados->qryTelas.fieldByName(s("TELA")).setAsString(s("mnuPrincipal"));
    dados->qryTelas.post();
    EXPECT_EQ(grupos(), QStringList{s("-")}); // seen by another terminal: committed
    Query q(conn);
    q.setSql(s("select DESCRICAO from IDIOMAS where CODIGO = 1"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), s("INGLES"));
    dados->qryTelas.deleteRecord();
    EXPECT_TRUE(grupos().isEmpty());
}

#include "TraducaoTest.moc"
