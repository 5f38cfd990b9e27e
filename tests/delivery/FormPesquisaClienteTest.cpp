#include "FormPesquisaCliente.h"

#include "ModuloTest.h"
#include "db/KeyNumbering.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavo::test {
namespace {

// The record window, whichever name it goes by: the search only opens it modally.
const QStringList NomesDoCadastro{QStringLiteral("FormCadastroPessoa"), QString()};

class FormPesquisaClienteTest : public ModuloTest
{
public:
    void SetUp() override
    {
        ModuloTest::SetUp();
        cliente(1, "MARIA DA SILVA", "48999110001", "'48999110001'");
        cliente(2, "MARIA SEM ZAP", "48999110002", "NULL");
        cliente(3, "MARIA SEM ENDERECO", "48999110003", "'48999110003'");
        endereco(10, 1, "CASA", "RUA DO SOL", "CENTRO");
        endereco(11, 1, "TRABALHO", "AV. D''ÁVILA", "ESTREITO");
        endereco(12, 2, "CASA", "RUA DA PRAIA", "CAMPECHE");
    }

    void TearDown() override
    {
        janela.reset();
        ModuloTest::TearDown();
    }

    void cliente(int codigo, const char *razao, const char *celular, const char *whatsapp)
    {
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CELULAR1, WHATSAPP, CLI, ATIVO) "
                           "VALUES (%1, 1, '%2', '%3', %4, 'S', 'S')")
                .arg(codigo).arg(QString::fromUtf8(razao), QLatin1String(celular), QLatin1String(whatsapp)));
    }

    void endereco(int codigo, int pessoa, const char *nome, const char *rua, const char *bairro)
    {
        sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, BAIRRO) "
                           "VALUES (%1, %2, '%3', '%4', '%5')")
                .arg(codigo).arg(pessoa).arg(QString::fromUtf8(nome), QString::fromUtf8(rua),
                                             QString::fromUtf8(bairro)));
    }

    TFormPesquisaCliente &abre()
    {
        janela = std::make_unique<TFormPesquisaCliente>(*dados);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // A key where the focus is, as the attendant presses it.
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : janela.get(), k, m);
    }

    // Typed character by character, accents included (keyClicks knows only ASCII keys).
    void digita(const char *texto)
    {
        for (const QChar c : QString::fromUtf8(texto))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }

    // The codes the customer list holds now.
    std::vector<int> listados() const
    {
        std::vector<int> codigos;
        for (int r = 0; r < janela->Clientes.rowCount(); ++r)
            codigos.push_back(janela->Clientes.Codigo(r));
        return codigos;
    }

    QString enderecosListados() const
    {
        QStringList ruas;
        db::Query &q = janela->Enderecos.qryEndereco;
        for (int r = 0; r < q.recordCount(); ++r)
            ruas << db::valueToText(q.valueAt(r, 2));
        return ruas.join(QLatin1Char('|'));
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormPesquisaCliente> janela;
};

TEST_F(FormPesquisaClienteTest, ChoosingNeedsAWhatsAppAndTakesTheAddressTheListStandsOn)
{
    const QString semZap = QStringLiteral(
        "ESTE CLIENTE ESTA COM O WHATSAPP NÃO CADASTRADO. FAÇA ISSO E TENTE NOVAMENTE!");
    struct Caso {
        const char *nome;
        std::function<void(FormPesquisaClienteTest &)> teclas;
        bool aberta;
        int tipoFecha;
        int cliente;
        int endereco;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"the first match and its first address",
         [](auto &t) { t.digita("maria"); t.tecla(Qt::Key_F3); }, false, 1, 1, 10, {}},
        {"an address found by its street, apostrophe and all",
         [](auto &t) { t.digita("MARIA"); t.tecla(Qt::Key_F6); t.digita("D'Á"); t.tecla(Qt::Key_F3); },
         false, 1, 1, 11, {}},
        {"no WhatsApp: refused, the window stays",
         [](auto &t) { t.digita("MARIA"); t.tecla(Qt::Key_F5); t.tecla(Qt::Key_Down); t.tecla(Qt::Key_F3); },
         true, 0, 0, 0, {semZap}},
        {"a customer without an address",
         [](auto &t) {
             t.digita("MARIA");
             t.tecla(Qt::Key_F5);
             t.tecla(Qt::Key_Down);
             t.tecla(Qt::Key_Down);
             t.tecla(Qt::Key_F3);
         },
         false, 1, 3, 0, {}},
        {"by mobile", [](auto &t) { t.digita("110003"); t.tecla(Qt::Key_F3); }, false, 1, 3, 0, {}},
        {"nothing listed: nothing happens", [](auto &t) { t.digita("XAVIER"); t.tecla(Qt::Key_F3); },
         true, 0, 0, 0, {}},
        {"Esc after browsing",
         [](auto &t) { t.digita("MARIA"); t.tecla(Qt::Key_F5); t.tecla(Qt::Key_Down); t.tecla(Qt::Key_Escape); },
         false, 0, 0, 0, {}},
        {"the cancel button",
         [](auto &t) { t.digita("MARIA"); QTest::mouseClick(t.janela->btnFechar, Qt::LeftButton); },
         false, 0, 0, 0, {}},
        {"the choose button", [](auto &t) { QTest::mouseClick(t.janela->btnSelecioarCliente, Qt::LeftButton); },
         false, 1, 1, 10, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        TFormPesquisaCliente &w = abre();
        ASSERT_EQ(QApplication::focusWidget(), w.edt_pesquisa);
        c.teclas(*this);
        EXPECT_EQ(w.isVisible(), c.aberta);
        EXPECT_EQ(w.vTipoFecha, c.tipoFecha);
        EXPECT_EQ(w.clienteEscolhido, c.cliente);
        EXPECT_EQ(w.enderecoEscolhido, c.endereco);
        EXPECT_EQ(dialogos.texts(), c.mensagens);
        for (const ui::MessageRequest &m : dialogos.messages()) {
            EXPECT_EQ(m.caption, QStringLiteral("VORNE DOVAZIZI"));
            EXPECT_EQ(m.icon, ui::MessageIcon::Information);
        }
    }
}

TEST_F(FormPesquisaClienteTest, TheAddressListFollowsTheCustomerAndItsFilter)
{
    TFormPesquisaCliente &w = abre();
    digita("MARIA");
    EXPECT_EQ(listados(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(enderecosListados(), QStringLiteral("RUA DO SOL|AV. D'ÁVILA"));
    tecla(Qt::Key_F5);
    tecla(Qt::Key_Down);
    EXPECT_EQ(enderecosListados(), QStringLiteral("RUA DA PRAIA"));
    tecla(Qt::Key_Down);
    EXPECT_EQ(enderecosListados(), QString());
    tecla(Qt::Key_Home, Qt::ControlModifier);
    tecla(Qt::Key_F6);
    digita("sol");
    EXPECT_EQ(w.EditPesquisarEndereco->text(), QStringLiteral("SOL"));
    EXPECT_EQ(enderecosListados(), QStringLiteral("RUA DO SOL"));
    // The filter stays while the customer changes.
    tecla(Qt::Key_F5);
    tecla(Qt::Key_Down);
    EXPECT_EQ(enderecosListados(), QString());
    // A new search text stands on the first customer again.
    tecla(Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), w.edt_pesquisa);
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(w.ClienteAtual(), 1);
    EXPECT_EQ(enderecosListados(), QStringLiteral("RUA DO SOL"));
}

TEST_F(FormPesquisaClienteTest, KeysCaptionsAndEnterAsTab)
{
    TFormPesquisaCliente &w = abre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("CADASTRO DE PESSOAS"));
    EXPECT_EQ(w.btnCadastrarCliente->text(), QStringLiteral("CADASTRAR CLIENTE | F2"));
    EXPECT_EQ(w.btnSelecioarCliente->text(), QStringLiteral("SELECIONE CLIENTE | F3"));
    EXPECT_EQ(w.btnFechar->text(), QStringLiteral("CANCELAR | ESC"));
    EXPECT_EQ(w.edt_pesquisa->toolTip(), QStringLiteral("DIGITE O QUE VOCE DESEJA PESQUISAR E TECLE ENTER"));
    EXPECT_EQ(w.EditPesquisarEndereco->toolTip(), QStringLiteral("DIGITE O ENDEREÇO A SER PESQUISADO"));
    const QStringList titulos{QStringLiteral("Nome"), QStringLiteral("Endereço"), QStringLiteral("Bairro")};
    EXPECT_EQ(w.dbg_endereco->columns().size(), 3);
    for (int i = 0; i < 3 && i < w.dbg_endereco->columns().size(); ++i)
        EXPECT_EQ(w.dbg_endereco->columnTitle(w.dbg_endereco->columns()[i]), titulos[i]);

    struct Caso {
        Qt::Key tecla;
        QWidget *foco;
    };
    const Caso casos[] = {{Qt::Key_F5, w.dbgCliente}, {Qt::Key_F6, w.EditPesquisarEndereco},
                          {Qt::Key_F4, w.edt_pesquisa}, {Qt::Key_Return, w.dbgCliente},
                          {Qt::Key_Return, w.EditPesquisarEndereco}, {Qt::Key_Return, w.dbg_endereco}};
    for (const Caso &c : casos) {
        tecla(c.tecla);
        EXPECT_EQ(QApplication::focusWidget(), c.foco) << c.tecla;
    }
    // Typed in upper case.
    tecla(Qt::Key_F4);
    digita("joão");
    EXPECT_EQ(w.edt_pesquisa->text(), QStringLiteral("JOÃO"));
}

TEST_F(FormPesquisaClienteTest, TheGridsFillTheirWidth)
{
    TFormPesquisaCliente &w = abre();
    digita("MARIA");
    auto soma = [](QTableView *g) {
        int total = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                total += g->columnWidth(c);
        return total;
    };
    for (QTableView *g : {static_cast<QTableView *>(w.dbgCliente), static_cast<QTableView *>(w.dbg_endereco)}) {
        SCOPED_TRACE(g->objectName().toStdString());
        EXPECT_GE(soma(g), g->viewport()->width() - 3 * 3);
        EXPECT_LE(soma(g), g->viewport()->width());
    }
}

// More matches than a page: scrolling down with the keys reaches the last one, in CODIGO order.
TEST_F(FormPesquisaClienteTest, ScrollingReachesTheLastMatch)
{
    constexpr int Quantos = 2 * TPesquisaClientes::Pagina + 37;
    sql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO PESSOA (CODIGO, RAZAO, CELULAR1, WHATSAPP, CLI, ATIVO) VALUES "
                       "(1000 + :I * 3, 'CLIENTE ' || :I, '4799' || :I, '4799' || :I, 'S', 'S'); "
                       "I = I + 1; END END").arg(Quantos));
    TFormPesquisaCliente &w = abre();
    digita("CLIENTE");
    EXPECT_LT(w.Clientes.rowCount(), Quantos);
    tecla(Qt::Key_F5);
    for (int vez = 0; vez < 10 && w.ClienteAtual() != 1000 + Quantos * 3; ++vez)
        tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.ClienteAtual(), 1000 + Quantos * 3);
    EXPECT_EQ(w.Clientes.rowCount(), Quantos);
    std::vector<int> esperados;
    for (int i = 1; i <= Quantos; ++i)
        esperados.push_back(1000 + i * 3);
    EXPECT_EQ(listados(), esperados);
    tecla(Qt::Key_F3);
    EXPECT_EQ(w.clienteEscolhido, 1000 + Quantos * 3);
}

TEST_F(FormPesquisaClienteTest, NewCustomerOpensTheRecordThenSearchesAgain)
{
    int abertas = 0;
    for (const QString &nome : NomesDoCadastro)
        dialogos.onWindow(nome, [this, &abertas](QDialog &) {
            ++abertas;
            // What the record saves.
            cliente(4, "MARIA NOVA", "48999110004", "'48999110004'");
        });
    TFormPesquisaCliente &w = abre();
    digita("MARIA");
    ASSERT_EQ(listados(), (std::vector<int>{1, 2, 3}));
    tecla(Qt::Key_F2);
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(listados(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.vTipoFecha, 0);
}

// The customer just recorded is the chosen row, and F3 hands that one over: in the search as
// typed when it lists the customer, else the search turns to its mobile (its name without one).
// A record left without saving leaves the list where it stood.
TEST_F(FormPesquisaClienteTest, TheCustomerJustRecordedIsTheOneChosen)
{
    struct Caso {
        const char *oque;
        const char *pesquisa;
        const char *razao, *celular;  // nullptr: the record is left without saving
        int paginas;                  // customers of a page added before, all matching
        const char *pesquisaDepois;
    };
    const Caso casos[] = {
        {"empty search", "", "JOANA NOVA", "48999110009", 0, ""},
        {"a search the new one matches", "MARIA", "MARIA NOVA", "48999110009", 0, "MARIA"},
        {"a search it does not match", "MARIA", "JOANA NOVA", "48999110009", 0, "48999110009"},
        {"beyond the first page", "", "JOANA NOVA", "48999110009", 1, "48999110009"},
        {"no mobile", "MARIA", "JOANA NOVA", "", 0, "JOANA NOVA"},
        {"not saved", "MARIA", nullptr, nullptr, 0, "MARIA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        sql(QStringLiteral("DELETE FROM PESSOA WHERE CODIGO > 3"));
        if (c.paginas) {
            sql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                               "INSERT INTO PESSOA (CODIGO, RAZAO, CELULAR1, WHATSAPP, CLI, ATIVO) VALUES "
                               "(100 + :I, 'CLIENTE ' || :I, '4799' || :I, '4799' || :I, 'S', 'S'); "
                               "I = I + 1; END END").arg(c.paginas * TPesquisaClientes::Pagina));
            db::moveGeneratorPastKeys(conn, QStringLiteral("PESSOA"), QStringLiteral("CODIGO"));
        }
        int novo = 0;
        dialogos.onWindow(QStringLiteral("FormCadastroPessoa"), [&](QDialog &d) {
            if (!c.razao) {
                d.reject();
                return;
            }
            // What the record saves: the person Dados holds, posted.
            db::Query &p = dados->qryPessoas;
            p.fieldByName(QStringLiteral("RAZAO")).setAsString(QString::fromUtf8(c.razao));
            p.fieldByName(QStringLiteral("CELULAR1")).setAsString(QLatin1String(c.celular));
            p.fieldByName(QStringLiteral("WHATSAPP")).setAsString(QLatin1String(c.celular));
            p.fieldByName(QStringLiteral("CLI")).setAsString(QStringLiteral("S"));
            p.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
            db::inTransaction(dados->Conexao, [&] { p.post(); });
            novo = int(p.fieldByName(QStringLiteral("CODIGO")).asInteger());
            d.accept();
        });
        TFormPesquisaCliente &w = abre();
        digita(c.pesquisa);
        const int antes = w.ClienteAtual();
        ASSERT_NE(antes, 0);
        tecla(Qt::Key_F2);
        EXPECT_EQ(w.edt_pesquisa->text(), QString::fromUtf8(c.pesquisaDepois));
        if (!c.razao) {
            EXPECT_EQ(w.ClienteAtual(), antes);
            continue;
        }
        ASSERT_GT(novo, 3);
        EXPECT_EQ(w.ClienteAtual(), novo);
        EXPECT_EQ(w.dbgCliente->selectionModel()->selectedRows().value(0).row(), w.Clientes.LinhaDe(novo));
        if (*c.celular) {
            tecla(Qt::Key_F3);
            EXPECT_EQ(w.vTipoFecha, 1);
            EXPECT_EQ(w.clienteEscolhido, novo);
        }
    }
}

// A text with any character other than the digits is searched as a name, a phone typed with
// its marks too; its digits alone find the mobile.
TEST_F(FormPesquisaClienteTest, APhoneTypedWithItsMarksIsSearchedAsAName)
{
    TFormPesquisaCliente &w = abre();
    digita("(48) 99911-0003");
    EXPECT_EQ(w.Clientes.SqlPagina(w.edt_pesquisa->text()), w.Clientes.SqlPagina(QStringLiteral("MARIA")));
    EXPECT_EQ(listados(), std::vector<int>{});
    w.edt_pesquisa->clear();
    digita("48999110003");
    EXPECT_EQ(listados(), (std::vector<int>{3}));
}

TEST_F(FormPesquisaClienteTest, DoubleClickEditsThenReadsTheAddressesAndTheSearchAgain)
{
    int abertas = 0;
    for (const QString &nome : NomesDoCadastro)
        dialogos.onWindow(nome, [this, &abertas](QDialog &) {
            ++abertas;
            sql(QStringLiteral("UPDATE PESSOA SET RAZAO = 'MARIA ALTERADA' WHERE CODIGO = 2"));
            endereco(13, 2, "NOVA", "RUA NOVA", "CENTRO");
        });
    TFormPesquisaCliente &w = abre();
    digita("MARIA");
    tecla(Qt::Key_F5);
    tecla(Qt::Key_Down);
    const QRect linha = w.dbgCliente->visualRect(w.Clientes.index(1, TPesquisaClientes::ColNome));
    // As the mouse does it: a click, then the second press that makes it double.
    QTest::mouseClick(w.dbgCliente->viewport(), Qt::LeftButton, {}, linha.center());
    QTest::mouseDClick(w.dbgCliente->viewport(), Qt::LeftButton, {}, linha.center());
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(w.ClienteAtual(), 2);
    EXPECT_EQ(w.Clientes.data(w.Clientes.index(1, TPesquisaClientes::ColNome)).toString(),
              QStringLiteral("MARIA ALTERADA"));
    EXPECT_EQ(enderecosListados(), QStringLiteral("RUA DA PRAIA|RUA NOVA"));
}

} // namespace
} // namespace tavo::test
