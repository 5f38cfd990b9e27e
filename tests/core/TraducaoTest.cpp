// Screen translation from TRADUTOR, collecting a window's texts into it, and the screen
// registry, on a real database; windows under the offscreen platform.

#include "TraducaoNoBanco.h"

#include "Dados.h"
#include "FormSupervisor.h"
#include "FormTraduzida.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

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
using namespace tavo::test;

namespace {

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
    // The form is named "FormTeste", the window name the TRADUTOR rows are keyed by. The grid's
    // query on IDIOMAS is opened before the grid gets it, so its columns CODIGO and DESCRICAO
    // exist, and only column 1 gets a title.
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
        // The action is only a child of the form, not added to any widget or menu.
        acao = new QAction(s("Sair"), &form);
        acao->setObjectName(s("actSair"));
        idiomas.setSql(s("select CODIGO, DESCRICAO from IDIOMAS"));
        idiomas.open();
        grade = new ui::DbGrid(&form);
        grade->setObjectName(s("grdIdiomas"));
        grade->setQuery(&idiomas);
        grade->setColumnTitle(1, s("Idioma"));
        layout->addWidget(grade);
        // No object name, so no row can reach it; the tests expect "fixo" to stay.
        semNome = new QLabel(s("fixo"), &form);
        quantidade = new QSpinBox(&form); // holds an edit of Qt's own, "qt_spinbox_lineedit"
        quantidade->setObjectName(s("spnQtd"));
        quantidade->setValue(5);
        valor = componente<CampoDeDados>(layout, "edtValor", "12,50");
    }

    // Builds any T that takes a text and a parent widget, with the form as parent, names it and
    // adds it to the layout.
    template <class T>
    T *componente(QVBoxLayout *layout, const char *nome, const char *texto)
    {
        auto *c = new T(s(texto), &form);
        c->setObjectName(s(nome));
        layout->addWidget(c);
        return c;
    }

    // Same order as TextosDeDesenho, so the two lists compare position by position.
    QStringList textos() const
    {
        return {rotulo->text(), botao->text(), edit->text(), abas->tabText(0), acao->text(), grade->columnTitle(1)};
    }

    // Members are destroyed in reverse order, so the form and its grid go before the query the
    // grid reads.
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

// The design texts of the six components in textos(), as built by Janela.
const QStringList TextosDeDesenho{s("Nome"), s("Gravar"), s("Busca"), s("Dados"), s("Sair"), s("Idioma")};

} // namespace

class TraducaoTest : public TraducaoNoBanco
{
protected:
    // Makes the window the module's current form and has the module apply the translations to it.
    void traduz(Janela &j)
    {
        dados->vForm = &j.form;
        dados->GetComponentes();
    }
};

TEST_F(TraducaoTest, EachKindOfComponentTakesItsTranslation)
{
    // The grid column takes the row keyed by grid name and field, its text kept untrimmed. The
    // rows keyed by the column title, by the bare grid name and by the data edit are expected to
    // change no checked text.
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
    // Set beforehand, so the test can see that translating empties it.
    dados->aMenu = s("MENU");
    traduz(j);
    EXPECT_EQ(j.textos(), (QStringList{s("Name"), s("Save"), s("Search"), s("Data"), s("Exit"), s(" Language ")}));
    // Column 0 has no row and keeps its field name as title.
    EXPECT_EQ(j.grade->columnTitle(0), s("CODIGO"));
    EXPECT_EQ(j.valor->text(), s("12,50")); // data, not a caption
    EXPECT_TRUE(dados->aMenu.isEmpty());
}

TEST_F(TraducaoTest, RowsThatMustNotChangeTheLabel)
{
    // Each case refills TRADUTOR and builds a fresh window, so no case sees the texts of the one
    // before.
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
        // In every case the other five texts keep their design values.
        EXPECT_EQ(j.textos().mid(1), TextosDeDesenho.mid(1));
        EXPECT_EQ(j.semNome->text(), s("fixo"));
        // The spin box still shows "5", so the "X" row keyed by Qt's inner edit name did not reach
        // it.
        EXPECT_EQ(j.quantidade->text(), s("5"));
    }
}

TEST_F(TraducaoTest, CompanyFlagOffKeepsTheDesignTextsAndStillClearsTheMenu)
{
    traducoes({{"FormTeste", "lblNome", "Name"}, {"FormTeste", "btnGravar", "Save"}});
    // Only the upper-case "S" that SetUp writes turns translation on. "N", lower-case "s", empty
    // and NULL all keep the design texts.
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

// The language is the current row of qryIdiomas. On ESPANHOL the rows of language 2 apply and give
// "Nombre"; after next() the row is INGLES, language 1 applies and gives "Name".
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

// Showing and activating the form makes it the module's vForm and translates it. After the table
// and the label change, a WindowActivate event alone reads TRADUTOR again and restores the
// translated text.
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

// The row is keyed by the supervisor window's name and the button's object name. Each return to
// the front, whether by activation or by showing again after hide, picks up the table's latest
// text.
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

// With the connection closed, reading fails on activation. Two activation events show exactly one
// message, with the Error icon, and the label keeps its design text. FakeDialogs records the
// message instead of showing a box.
TEST_F(TraducaoTest, ActivationErrorIsShownOnceInsteadOfEscaping)
{
    ui::FakeDialogs dialogos;
    Janela j(dados->Conexao);
    dados->Conexao.close(); // the table cannot be read
    QEvent ativa(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&j.form, &ativa);
    QCoreApplication::sendEvent(&j.form, &ativa); // closing the message activates it again
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages().first().icon, ui::MessageIcon::Error);
    EXPECT_EQ(j.rotulo->text(), s("Nome"));
}

// Collecting adds a row for each named text not yet in TRADUTOR, with the design text in
// TEXTO_PT_BR and an empty translation. The blank edit, the data edit, the unnamed label and Qt's
// inner edit add nothing. The grid adds one row per column, keyed by field, with the column title
// as text. Calling it again adds no duplicate.
TEST_F(TraducaoTest, CollectingRegistersTheMissingTextsOnce)
{
    traducoes({{"FormTeste", "btnGravar", "Save"}});
    Janela j(dados->Conexao);
    j.edit->clear();                                  // blank: nothing to translate
    // Sixty characters go in; the expected row holds the first 50.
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
    // With the flag off, collecting writes no row.
    empresa("N");
    Janela j(dados->Conexao);
    dados->vForm = &j.form;
    dados->SetComponentes();
    EXPECT_TRUE(registrados().isEmpty());
}

#include "TraducaoTest.moc"
