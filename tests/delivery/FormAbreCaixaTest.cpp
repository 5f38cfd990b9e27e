// The till opening through its window, by keys, on a real database: the list of this
// computer's closed tills, the money field, every refusal with nothing written, a good opening
// with every row, and two terminals opening the same till at once on the private server.

#include "FormAbreCaixa.h"

#include "EstadoCaixa.h"
#include "ModuloTest.h"
#include "MovimentoCaixa.h"
#include "sys/Clock.h"
#include "sys/Machine.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

// Joins the entries one per line into a std::string, so a failed EXPECT_EQ on two lists prints
// them as readable multi-line text.
std::string linhasAbertura(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// Each test runs on a real database from ModuloTest, with the machine name and the clock pinned,
// so the offered tills and the dates and times written can be compared exactly.
class FormAbreCaixaTest : public ModuloTest
{
protected:
    using ModuloTest::ModuloTest;

    void SetUp() override
    {
        ModuloTest::SetUp();
        // The name must match the VENDAS_TERMINAIS row and the tills' NOME_TERMINAL, and must be
        // set before PesquisaTerminal reads it below.
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        // The day comes from the server, so the DATA, EMISSAO and DT_CADASTRO columns checked
        // later match the database's own date; the fixed time comes back as HORA "19:30:05.0000".
        hoje = DataDoServidor(dados->Conexao);
        Clock::setFixed(QDateTime(hoje, QTime(19, 30, 5)));
        // Company 1 names chart account 5 for the opening and ledger account 9; they come back as
        // FKPLANO 5 and FKCONTA 9 in the CAIXA row.
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, ID_PLANO_ABERTURA, ID_CAIXA_GERAL) "
                           "VALUES (1, 'PIZZARIA DO PORTO', 5, 9)"));
        sql(QStringLiteral("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (5, 'ABERTURA DE CAIXA', 'D')"));
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (2, 'CARTÃO', 'C')"));
        // The opening's ledger row carries FPG 3, this cash form.
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (3, 'DINHEIRO', 'D')"));
        sql(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA) VALUES ('CAIXA01', 'S')"));
        // Offered: this terminal's active tills, never opened or closed.
        conta(4, "CAIXA 01", "S", "CAIXA01", "S", "NULL");
        // A SITUACAO of 'F' counts as closed, like NULL, so both tills are offered; in the
        // window's list till 3 is index 0 and till 4 is index 1.
        conta(3, "BALCÃO", "S", "CAIXA01", "S", "'F'");
        // Not offered: another terminal's, open, inactive, not a till.
        conta(5, "ENTREGAS", "S", "CAIXA02", "S", "NULL");
        // Till 6 is already open, which is why escrito() and the two-terminal test leave code 6
        // out of their open-till counts.
        conta(6, "AAA ABERTO", "S", "CAIXA01", "S", "'A'");
        conta(7, "AAA INATIVO", "S", "CAIXA01", "N", "NULL");
        // Type 'B' instead of 'S', so it is not a till.
        conta(8, "AAA BANCO", "B", "CAIXA01", "S", "NULL");
        // A batch of an earlier day.
        sql(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, FKVENDA, LOTE, ID_USUARIO, "
                           "HISTORICO, ENTRADA, SAIDA) VALUES (70, 6, 0, 41, 2, 'ABERTURA DE CAIXA ', 10, 0)"));
        // The company query is opened and PesquisaTerminal runs only after the rows they read are
        // stored.
        dados->qryEmpresa.open();
        TEstadoCaixa::PesquisaTerminal(*dados);
        // User 5 shows up as ID_USUARIO in every row an opening writes; a tela other than "PDV"
        // makes the opening write nothing and show nothing.
        dados->idUsuario = 5;
        dados->tela = QStringLiteral("PDV");
    }

    void TearDown() override
    {
        // The window is destroyed first, before the base tear-down releases the module it was
        // built on.
        janela.reset();
        Machine::setComputerName(QString());
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    void conta(int codigo, const char *descricao, const char *tipo, const char *terminal, const char *ativo,
               const char *situacao)
    {
        // SITUACAO is spliced in unquoted, so callers pass NULL or a quoted literal such as 'F';
        // the other values are quoted here and must not contain a single quote.
        sql(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE, EMPRESA) "
                           "VALUES (%1, '%2', '%3', '%4', '%5', %6, 0, 1)")
                .arg(codigo)
                .arg(QString::fromUtf8(descricao), QLatin1String(tipo), QLatin1String(terminal), QLatin1String(ativo),
                     QLatin1String(situacao)));
    }

    TFormAbreCaixa &abre(TDados &modulo, std::unique_ptr<TFormAbreCaixa> &destino)
    {
        // Replaces, and so destroys, any window already held in destino.
        destino = std::make_unique<TFormAbreCaixa>(modulo);
        destino->iTipo = 1;
        // Both callbacks are replaced by recorders, so tests check which ran, in what order and
        // with what flag, through chamadas.
        destino->Habilita_Campos = [this](bool b) { chamadas << QStringLiteral("Habilita_Campos(%1)").arg(b); };
        destino->Mostra_Caixa = [this] { chamadas << QStringLiteral("Mostra_Caixa"); };
        destino->show();
        // The focus checks that follow need the window to be the active one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(destino.get()));
        return *destino;
    }
    // The usual window, on this fixture's module, kept in janela so TearDown or janela.reset()
    // destroys it.
    TFormAbreCaixa &abre() { return abre(*dados, janela); }

    // The cashier turns to that window: it is the active one, its amount has the focus.
    static void emPrimeiroPlano(TFormAbreCaixa &w)
    {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        // The focus is set directly, not by Tab or a click, so this move alone triggers nothing on
        // leaving a field.
        w.edtValor->setFocus(Qt::OtherFocusReason);
    }

    // Types into the amount as the cashier does: the field's text is selected on entry.
    static void digita(TFormAbreCaixa &w, const char *teclas)
    {
        // With everything selected, the first key replaces the text: "5000" over "0,00" gives
        // "50,00", not digits added to the old amount.
        w.edtValor->selectAll();
        QTest::keyClicks(w.edtValor, QLatin1String(teclas));
    }

    // What the opening writes, counted.
    QString escrito()
    {
        // Till 6 and movement 70 come from SetUp and are left out, so every count is 0 before an
        // opening and 1 after exactly one.
        return QStringLiteral("abertos=%1 movimentos=%2 caixa=%3 gaveta=%4")
            .arg(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM CONTAS WHERE SITUACAO = 'A' AND CODIGO <> 6")))
            .arg(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE CODIGO <> 70")))
            .arg(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM CAIXA")))
            .arg(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM GAVETA")));
    }

    QString linha(const QString &select)
    {
        const QStringList l = coluna(select);
        // A select with no rows gives "<nenhuma>", so a missing row fails visibly rather than as
        // an empty string.
        return l.isEmpty() ? QStringLiteral("<nenhuma>") : l.join(QLatin1Char('|'));
    }

    QDate hoje;
    // Collects every message box shown, and answers confirmations from queued answers, as the
    // cancel test does.
    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormAbreCaixa> janela;
    // Filled by the recorders set in abre and never cleared within a test.
    QStringList chamadas;
};

TEST_F(FormAbreCaixaTest, ListsThisTerminalsClosedTillsAndTheAmountFollowsTheMoneyMask)
{
    TFormAbreCaixa &w = abre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Abertura de Caixa"));
    EXPECT_EQ(w.btn_Gravar->text(), QStringLiteral("ABRIR CAIXA | F10"));
    EXPECT_EQ(w.btn_Cancelar->text(), QStringLiteral("CANCEAR | ESC"));
    QStringList contas;
    for (int i = 0; i < w.cbCaixa->count(); ++i)
        contas << QStringLiteral("%1 %2").arg(w.cbCaixa->itemData(i).toInt()).arg(w.cbCaixa->itemText(i));
    // Only tills 3 and 4 are offered: each other till fails on its terminal, its situation, its
    // active flag or its type; the item data holds the CONTAS code.
    EXPECT_EQ(linhasAbertura(contas), linhasAbertura({QStringLiteral("3 BALCÃO"), QStringLiteral("4 CAIXA 01")}));
    EXPECT_EQ(w.cbCaixa->currentIndex(), 0);
    // The window opens with the amount focused and all of "0,00" selected, so the first key starts
    // a new value.
    EXPECT_EQ(QApplication::focusWidget(), w.edtValor);
    EXPECT_EQ(w.edtValor->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w.edtValor->selectedText(), QStringLiteral("0,00"));

    // Each key typed over the selected "0,00", the text after each key.
    struct Caso {
        const char *teclas;
        QStringList textos;
    };
    // From three digits on, the last two become cents and a dot groups thousands: "123456" runs 1,
    // 12, 1,23, 12,34, 123,45, 1.234,56; a typed comma is kept as typed.
    const Caso casos[] = {
        {"5000", {"5", "50", "5,00", "50,00"}},
        {"123456", {"1", "12", "1,23", "12,34", "123,45", "1.234,56"}},
        {"1a2b-3.", {"1", "1", "12", "12", "12", "1,23", "1,23"}},  // letters, "-" and "." dropped
        {"0005", {"0", "00", "0,00", "00,05"}},                     // zeros in front stay
        {"5,5", {"5", "5,", "5,5"}},                                // reais and cents as typed
        {"0,5", {"0", "0,", "0,5"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.teclas);
        // Each case selects everything first, so the previous case's text is replaced by its first
        // key.
        w.edtValor->selectAll();
        QStringList textos;
        for (const char *t = c.teclas; *t; ++t) {
            QTest::keyClicks(w.edtValor, QString(QLatin1Char(*t)));
            textos << w.edtValor->text();
        }
        EXPECT_EQ(linhasAbertura(textos), linhasAbertura(c.textos));
    }
    // The keypad's "*" and "+" rebuild too, and type nothing.
    for (const Qt::Key tecla : {Qt::Key_Asterisk, Qt::Key_Plus}) {
        // Raw digits with no comma; the keypad key formats them as "123,45" without adding its own
        // character.
        w.edtValor->setText(QStringLiteral("12345"));
        QTest::keyClick(w.edtValor, tecla, Qt::KeypadModifier);
        EXPECT_EQ(w.edtValor->text(), QStringLiteral("123,45"));
    }
    // Typing alone shows nothing and writes nothing.
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_EQ(escrito(), QStringLiteral("abertos=0 movimentos=0 caixa=0 gaveta=0"));
}

// Every refusal leaves the window open and writes nothing.
TEST_F(FormAbreCaixaTest, RefusalsWriteNothingAndKeepTheWindow)
{
    // Compared exactly as the window shows it, spacing included.
    const QString semTroco = QStringLiteral("Vorne Zizovuza: Não é posivel abrir o caixa sem troco  inicial");
    const QString semPlano = QStringLiteral("TAVO DELIVERY: Erro ao abrir caixa!\nPlano de contas não foi encontrado!");
    // prepara changes the data before the window opens; focoNaLista tells whether the till list
    // ends up focused or dropped down.
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        std::function<void(TFormAbreCaixa &)> teclas;
        QStringList mensagens;  // caption: text
        bool focoNaLista;
    };
    const auto enter = [](TFormAbreCaixa &w) { QTest::keyClick(w.edtValor, Qt::Key_Return); };
    const auto f10 = [](TFormAbreCaixa &w) { QTest::keyClick(w.edtValor, Qt::Key_F10); };
    const Caso casos[] = {
        {"no till to choose", [this] { sql(QStringLiteral("UPDATE CONTAS SET ATIVO = 'N'")); },
         [&](TFormAbreCaixa &w) { digita(w, "5000"); f10(w); },
         {QStringLiteral("TAVO DELIVERY: Selecione caixa!")}, true},
        {"Enter on 0,00", nullptr, enter, {semTroco}, true},
        {"Tab out of 0,00", nullptr, [](TFormAbreCaixa &w) { QTest::keyClick(w.edtValor, Qt::Key_Tab); }, {semTroco}, true},
        {"Tab out of an amount opens nothing", nullptr,
         [](TFormAbreCaixa &w) { digita(w, "5000"); QTest::keyClick(w.edtValor, Qt::Key_Tab); }, {}, false},
        {"a click on the list opens nothing", nullptr,
         [](TFormAbreCaixa &w) {
             // The focus moves away from the amount with a mouse reason, as a click does, and no
             // opening follows.
             digita(w, "5000");
             w.cbCaixa->setFocus(Qt::MouseFocusReason);
         },
         {}, true},
        {"no chart account for the opening", [this] { sql(QStringLiteral("UPDATE EMPRESA SET ID_PLANO_ABERTURA = NULL")); },
         [&](TFormAbreCaixa &w) { digita(w, "5000"); enter(w); }, {semPlano}, false},
        {"a chart account PLANO lacks", [this] { sql(QStringLiteral("UPDATE EMPRESA SET ID_PLANO_ABERTURA = 77")); },
         [&](TFormAbreCaixa &w) { digita(w, "5000"); f10(w); }, {semPlano}, false},
        {"not opened from the board for a till", [this] { dados->tela = QStringLiteral("DELIVERY"); },
         [&](TFormAbreCaixa &w) { digita(w, "5000"); f10(w); }, {}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case first undoes whatever the previous case's prepara changed.
        sql(QStringLiteral("UPDATE CONTAS SET ATIVO = 'S' WHERE CODIGO IN (3, 4)"));
        sql(QStringLiteral("UPDATE EMPRESA SET ID_PLANO_ABERTURA = 5"));
        dados->tela = QStringLiteral("PDV");
        if (c.prepara)
            c.prepara();
        // Drops the previous case's messages, so each case compares only its own.
        dialogos.clear();
        TFormAbreCaixa &w = abre();
        c.teclas(w);
        QApplication::processEvents();  // a refusal on leaving the amount comes once the focus has moved
        QStringList mensagens;
        for (const ui::MessageRequest &m : dialogos.messages())
            mensagens << m.caption + QStringLiteral(": ") + m.text;
        EXPECT_EQ(linhasAbertura(mensagens), linhasAbertura(c.mensagens));
        // The list takes the focus, and drops down when it has a till.
        EXPECT_EQ(w.cbCaixa->view()->isVisible() || QApplication::focusWidget() == w.cbCaixa, c.focoNaLista);
        // Closes a list left dropped down before the next checks and the next window.
        w.cbCaixa->hidePopup();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Aberto());
        EXPECT_TRUE(chamadas.isEmpty());
        EXPECT_EQ(escrito(), QStringLiteral("abertos=0 movimentos=0 caixa=0 gaveta=0"));
        // The module's batch and till stay at 0, as no opening took place.
        EXPECT_EQ(dados->Lote, 0);
        EXPECT_EQ(dados->idCaixa, 0);
        // Destroys this case's window, so the next abre starts fresh.
        janela.reset();
    }
}

// Enter in the amount, F10 or the button: the till open for the user under the next batch,
// its movement, the general ledger's row of the float and the batch's drawer counter.
TEST_F(FormAbreCaixaTest, AnOpeningWritesEveryRowUnderTheNextBatch)
{
    TFormAbreCaixa &w = abre();
    // Index 1 is till 4, as the first test shows.
    w.cbCaixa->setCurrentIndex(1);  // CAIXA 01
    digita(w, "123456");
    // Enter with "1.234,56" in the amount.
    QTest::keyClick(w.edtValor, Qt::Key_Return);

    EXPECT_TRUE(dialogos.messages().isEmpty()) << linhasAbertura(dialogos.texts());
    EXPECT_TRUE(w.Aberto());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Habilita_Campos gets true, shown as 1, and then Mostra_Caixa runs.
    EXPECT_EQ(linhasAbertura(chamadas), linhasAbertura({QStringLiteral("Habilita_Campos(1)"), QStringLiteral("Mostra_Caixa")}));
    // Batch 42 is one past the 41 of the movement stored in SetUp.
    EXPECT_EQ(dados->Lote, 42);
    EXPECT_EQ(dados->idCaixa, 4);
    const QString dia = hoje.toString(Qt::ISODate);
    EXPECT_EQ(linha(QStringLiteral("SELECT SITUACAO || '|' || LOTE || '|' || ID_USUARIO || '|' || DATA_ABERTURA "
                                   "FROM CONTAS WHERE CODIGO = 4")),
              QStringLiteral("A|42|5|") + dia);
    // The "." appended after HISTORICO makes its trailing space visible in the comparison.
    EXPECT_EQ(linha(QStringLiteral("SELECT ID_CONTA_CAIXA || '|' || DATA || '|' || HORA || '|' || FKVENDA || '|' || LOTE "
                                   "|| '|' || ID_USUARIO || '|' || HISTORICO || '.|' || ENTRADA || '|' || SAIDA "
                                   "FROM CONTAS_MOVIMENTO WHERE CODIGO <> 70")),
              QStringLiteral("4|%1|19:30:05.0000|0|42|5|ABERTURA DE CAIXA .|1234.56|0.00").arg(dia));
    // The general ledger row records the float as SAIDA 1234.56 on account 9, under DOC "ABRE",
    // with the till's description in its history.
    EXPECT_EQ(linha(QStringLiteral("SELECT EMISSAO || '|' || EMPRESA || '|' || DOC || '|' || ENTRADA || '|' || SAIDA || '|' "
                                   "|| HISTORICO || '|' || HORA_EMISSAO || '|' || ID_USUARIO || '|' || FKPLANO || '|' "
                                   "|| FKCONTA || '|' || TIPO_MOVIMENTO || '|' || FKVENDA || '|' || TRANSFERENCIA || '|' "
                                   "|| FPG || '|' || DT_CADASTRO FROM CAIXA")),
              QStringLiteral("%1|1|ABRE|0.00|1234.56|ABERTURA DE CAIXA -CAIXA 01|19:30:05.0000|5|5|9|VA|0|0|3|%1")
                  .arg(dia));
    // The drawer counter is keyed by the new batch and starts at 0.
    EXPECT_EQ(linha(QStringLiteral("SELECT FLAG || '|' || QTD_ABERTO FROM GAVETA")), QStringLiteral("42|0"));
    EXPECT_EQ(escrito(), QStringLiteral("abertos=1 movimentos=1 caixa=1 gaveta=1"));
}

TEST_F(FormAbreCaixaTest, F10AndTheButtonOpenAZeroFloatWithoutALedgerRow)
{
    // Without a chart account for the opening: a zero float writes no ledger row, so needs none.
    sql(QStringLiteral("UPDATE EMPRESA SET ID_PLANO_ABERTURA = NULL"));
    struct Caso {
        const char *nome;
        std::function<void(TFormAbreCaixa &)> abre;
        int conta;
        int lote;
    };
    // The first case opens till 3 with batch 42; in the next window till 3 is open and no longer
    // listed, so index 0 is till 4, opened with batch 43.
    const Caso casos[] = {
        {"F10 on 0,00", [](TFormAbreCaixa &w) { QTest::keyClick(w.edtValor, Qt::Key_F10); }, 3, 42},
        {"the button with the amount emptied",
         [](TFormAbreCaixa &w) {
             // An emptied amount is opened as zero, like 0,00.
             w.edtValor->clear();
             QTest::mouseClick(w.btn_Gravar, Qt::LeftButton);
         },
         4, 43},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormAbreCaixa &w = abre();
        c.abre(w);
        EXPECT_TRUE(w.Aberto());
        EXPECT_TRUE(dialogos.messages().isEmpty()) << linhasAbertura(dialogos.texts());
        EXPECT_EQ(dados->idCaixa, c.conta);
        EXPECT_EQ(dados->Lote, c.lote);
        // The movement is still written, with zero on both sides.
        EXPECT_EQ(linha(QStringLiteral("SELECT ENTRADA || '|' || SAIDA FROM CONTAS_MOVIMENTO WHERE LOTE = %1").arg(c.lote)),
                  QStringLiteral("0.00|0.00"));
        EXPECT_EQ(linha(QStringLiteral("SELECT SITUACAO || '|' || LOTE FROM CONTAS WHERE CODIGO = %1").arg(c.conta)),
                  QStringLiteral("A|%1").arg(c.lote));
        EXPECT_EQ(linha(QStringLiteral("SELECT COUNT(*) FROM GAVETA WHERE FLAG = %1").arg(c.lote)), QStringLiteral("1"));
        janela.reset();
    }
    // Neither opening wrote a ledger row, so the missing chart account refused nothing.
    EXPECT_EQ(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 0);
}

TEST_F(FormAbreCaixaTest, CancelAsksAndClosesOnlyOnYes)
{
    TFormAbreCaixa &w = abre();
    digita(w, "5000");
    // The answer is queued before Escape asks; with No the window stays.
    dialogos.queueAnswer(ui::Answer::No);
    QTest::keyClick(w.edtValor, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    dialogos.queueAnswer(ui::Answer::Yes);
    // With Yes the window closes and the dialog is rejected.
    QTest::mouseClick(w.btn_Cancelar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    QStringList mensagens;
    for (const ui::MessageRequest &m : dialogos.messages())
        mensagens << m.caption + QStringLiteral(": ") + m.text;
    // One question per attempt, two in all.
    EXPECT_EQ(linhasAbertura(mensagens), linhasAbertura({QStringLiteral("Confirmação: Deseja Sair da Tela?"),
                                   QStringLiteral("Confirmação: Deseja Sair da Tela?")}));
    EXPECT_EQ(escrito(), QStringLiteral("abertos=0 movimentos=0 caixa=0 gaveta=0"));
}

// Two terminals on the private server open the same till at once: while the first holds the
// till's row (between its ledger row and its commit) the second waits and is told; once the
// first has committed, the second's list is stale and it is told again. One opening only.
class FormAbreCaixaServidorTest : public FormAbreCaixaTest
{
protected:
    FormAbreCaixaServidorTest() : FormAbreCaixaTest(DbMode::Server) {}
    void SetUp() override
    {
        // Skips before the base SetUp, so no database work runs without the server.
        if (!serverAvailable())
            GTEST_SKIP() << "no private server";
        FormAbreCaixaTest::SetUp();
    }
};

TEST_F(FormAbreCaixaServidorTest, TwoTerminalsOpeningTheSameTillOneWinsTheOtherIsTold)
{
    QTemporaryDir pasta2;
    ASSERT_TRUE(pasta2.isValid());
    db::ConnectionParams p = database->params();
    // The second terminal waits at most a second on a locked row before failing.
    p.lockTimeoutSeconds = 1;  // the second terminal gives up waiting soon
    std::unique_ptr<TDados> dados2 = moduloNoBanco(pasta2.path(), p);
    // The global module pointer stays on the first terminal's module and is set back again at the
    // end.
    Dados = dados.get();
    dados2->qryEmpresa.open();
    TEstadoCaixa::PesquisaTerminal(*dados2);
    dados2->idUsuario = 7;
    dados2->tela = QStringLiteral("PDV");

    std::unique_ptr<TFormAbreCaixa> janela2;
    // The second window is opened first, and its list is read before the first opening, so it
    // still offers till 3 later.
    TFormAbreCaixa &segundo = abre(*dados2, janela2);
    // Both windows start on index 0, till 3.
    TFormAbreCaixa &primeiro = abre();
    const QString jaAberto = QStringLiteral("Erro ao abrir caixa!\nEste caixa já foi aberto em outro terminal!");

    // The first terminal's ledger row is posted, its transaction not yet committed.
    const db::Query::Event depoisDoLancamento = dados->qryCaixa.afterPost;
    bool segundoTentou = false;
    dados->qryCaixa.afterPost = [&](db::Query &q) {
        depoisDoLancamento(q);
        // The second attempt runs only the first time the hook fires.
        if (std::exchange(segundoTentou, true))
            return;
        // Runs inside the first opening, after its ledger row and before its commit, so the second
        // terminal finds the till's row held, waits up to the lock timeout and is refused.
        emPrimeiroPlano(segundo);
        digita(segundo, "2000");
        QTest::keyClick(segundo.edtValor, Qt::Key_Return);
    };
    digita(primeiro, "5000");
    QTest::keyClick(primeiro.edtValor, Qt::Key_Return);
    EXPECT_TRUE(segundoTentou);
    EXPECT_TRUE(primeiro.Aberto());
    EXPECT_FALSE(segundo.Aberto());
    EXPECT_TRUE(segundo.isVisible());
    // Only the second terminal is told; the first opens with no message.
    EXPECT_EQ(linhasAbertura(dialogos.texts()), linhasAbertura({jaAberto}));

    // Now committed: the second terminal still lists it.
    emPrimeiroPlano(segundo);
    dialogos.clear();
    // F10 after the first terminal's commit: till 3 is still listed in the second window and
    // opening it is refused again.
    QTest::keyClick(segundo.edtValor, Qt::Key_F10);
    EXPECT_EQ(linhasAbertura(dialogos.texts()), linhasAbertura({jaAberto}));
    EXPECT_FALSE(segundo.Aberto());
    EXPECT_EQ(dados2->Lote, 0);

    // Only till 3 is open, by user 5, under the first terminal's batch.
    EXPECT_EQ(linha(QStringLiteral("SELECT CODIGO || '|' || ID_USUARIO || '|' || LOTE FROM CONTAS WHERE SITUACAO = 'A' "
                                   "AND CODIGO <> 6")),
              QStringLiteral("3|5|%1").arg(dados->Lote));
    EXPECT_EQ(escrito(), QStringLiteral("abertos=1 movimentos=1 caixa=1 gaveta=1"));
    // Only the first terminal's 50,00 was written, none of the second's 20,00.
    EXPECT_EQ(scalar(conn, QStringLiteral("SELECT SUM(ENTRADA) FROM CONTAS_MOVIMENTO WHERE CODIGO <> 70")), 50);
    // The second window goes before the module it was built on.
    janela2.reset();
    dados2.reset();
    Dados = dados.get();
}

} // namespace
} // namespace tavo::test
