// The NFC-e window by keys on a real database, with scripted fiscal steps: the recipient from
// the sale's customer, F5 identifying and saving, the CNPJ/CPF mask, the city list, the
// searches (the customers for a CPF, the registry on a local HTTP server for a CNPJ), and F6's
// driver: each stop with F6 enabled again and nothing half-written, and each kind's steps.

#include "FormGerarNFCe.h"

#include "ModuloTest.h"
#include "LocalHttpServer.h"
#include "constantes/TipoPagamento.h"
#include "ini/IniFile.h"
#include "sys/Machine.h"
#include "ui/FakeDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tavo::test {
namespace {

// The fiscal steps as the test scripts them: every call recorded with F6's state; the
// numbering writes the sale's NFCE_MASTER row (once) and, when asked, its lines.
class FakePassosNFCe : public IPassosNFCe
{
public:
    // Keeps the database by reference and a callable that each step asks whether F6 is enabled at
    // that moment. The fixture's callable reports off while no window exists, because it checks
    // janela before the button.
    FakePassosNFCe(TDados &dados, std::function<bool()> f6) : m_dados(dados), m_f6(std::move(f6)) {}

    // Each recorded step name gets " (F6 off)" appended when the button was disabled at that call.
    // The tests join these entries with '|' and compare them to one expected string.
    QStringList chamadas;
    // Compared with the first word of a step name only. So "nfe" fails both "nfe a4" and "nfe
    // bobina", and "numera" fails "numera 100".
    QString falhaEm;          // the step that throws
    // Returned as is by verificaEstoqueFiscal. Zero counts as covered.
    int faltaEstoque = 0;     // lines short until a review corrects them
    // When set, the review behaves like the stock window's F5: the shortage drops to zero and
    // vMudouEstoque becomes true.
    bool revisaoCorrige = false;
    // When false, numbering writes only the NFCE_MASTER row. The "no lines" stop then leaves "1/0"
    // behind.
    bool comItens = true;
    // The result of either sending step. False stands for a refused receipt, which the stop cases
    // expect to end with no message.
    bool terminou = true;
    // A copy of the last request given to a sending step, checked once F6 has finished.
    TEmissaoPedida emissao;
    QString vistoPeloEnvio;  // the shared receipt datasets as the sending step finds them

    // The kind cases expect printer type '1' to reach this with a4 true and type '2' with a4
    // false.
    void configuraNFe(bool a4) override { passo(a4 ? "nfe a4" : "nfe bobina"); }
    void configuraSat() override { passo("sat"); }
    int verificaEstoqueFiscal(int venda) override
    {
        // Recorded before returning. The uncorrected stock stop expects this step twice, before
        // and after the review.
        passo("verifica " + QByteArray::number(venda));
        return faltaEstoque;
    }
    void mostraEstoqueFiscal(int) override
    {
        passo("revisao");
        if (revisaoCorrige) {
            faltaEstoque = 0;
            m_dados.vMudouEstoque = true;
        }
    }
    // Both writes use update-or-insert matching CODIGO 1, so running the numbering again keeps a
    // single master row numbered 31. It returns 1, which the kind cases expect as the request's
    // nfce.
    int numeraNFCe(int venda) override
    {
        db::Query q(m_dados.Conexao);
        q.setSql(QStringLiteral("update or insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, FK_VENDA, SERIE) "
                                "values (1, 31, 'O', 1, :VENDA, '1') matching (CODIGO)"));
        q.paramByName(QStringLiteral("VENDA")).setAsInteger(venda);
        q.execSql();
        if (comItens) {
            q.setSql(QStringLiteral("update or insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM) "
                                    "values (1, 1, 5, 1) matching (CODIGO)"));
            q.execSql();
        }
        // Recorded only after both rows are written. A failure injected here therefore throws with
        // a half-written receipt, which the stop cases expect to vanish.
        passo("numera " + QByteArray::number(venda));
        return 1;
    }
    bool emiteNFCe(const TEmissaoPedida &e) override
    {
        // The request and the datasets' state are captured before passo, so they are kept even
        // when this step then throws.
        emissao = e;
        vistoPeloEnvio = abertos();
        passo("nfce");
        return terminou;
    }
    bool emiteCFe(const TEmissaoPedida &e) override
    {
        emissao = e;
        vistoPeloEnvio = abertos();
        passo("cfe");
        return terminou;
    }
    void imprimeNFe(const QString &, const QString &, const QString &, Currency, Currency, Currency) override
    {
        passo("imprime");
    }

private:
    // Formats the shared master dataset's CODIGO and the detail dataset's record count as
    // "code/count". This matches the form notas() reads from the database, e.g. "1/1".
    QString abertos()
    {
        return QStringLiteral("%1/%2").arg(m_dados.qryNFCE_M.fieldByName(QStringLiteral("CODIGO")).asInteger())
            .arg(m_dados.QRYNFCE_D.recordCount());
    }
    void passo(const QByteArray &nome)
    {
        // The step is recorded before the failure check, so a failing step still appears in
        // chamadas.
        chamadas << QString::fromUtf8(nome) + (m_f6() ? QString() : QStringLiteral(" (F6 off)"));
        // The thrown text "FALHOU " plus the full name, e.g. "FALHOU numera 100", is the dialog
        // message the stop cases expect.
        if (falhaEm == QString::fromUtf8(nome).section(u' ', 0, 0))
            throw std::runtime_error("FALHOU " + nome.toStdString());
    }

    TDados &m_dados;
    std::function<bool()> m_f6;
};

class FormGerarNFCeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        // The terminal row below is named CAIXA01, so this machine name is what links it to this
        // machine. TearDown clears the name again.
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        // With EXIBE_ESTOQUE_FISCAL 'N', F6 runs no stock check. That is why the default expected
        // sequences go straight from configuration to numbering.
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'PIZZARIA DO PORTO', 'N')"));
        // Version 4 and kind 'N' form the baseline the stop cases alter. The loop restores them
        // after each case.
        sql(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, VERSAODF, TIPO_APLICATIVO) VALUES (1, 4, 'N')"));
        sql(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, TIPOIMPRESSORA) VALUES ('CAIXA01', 'S', '1')"));
        sql(QStringLiteral("INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (1501402, 'BELÉM', 'PA', 15)"));
        sql(QStringLiteral("INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3550308, 'SÃO PAULO', 'SP', 35)"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, "
                           "MUNICIPIO, UF, CLI) VALUES (7, 'MARIA SOUZA', '529.982.247-25', '(91)98765-4321', "
                           "'66017000', 'RUA DAS FLORES', '120', 'CAMPINA', 1501402, 'BELÉM', 'PA', 'S')"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, "
                           "MUNICIPIO, UF, CLI) VALUES (8, 'JOÃO PEREIRA', '111.444.777-35', '(11) 3333-4444', "
                           "'01310100', 'AV. PAULISTA', '900', 'BELA VISTA', 3550308, 'SÃO PAULO', 'SP', 'S')"));
        // Sale 100's TOTAL of 58.5 is what the window shows as "R$ 58,50", and its customer 7
        // supplies the initial recipient.
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, TOTAL, SITUACAO) "
                           "VALUES (100, 1, 7, 'MARIA SOUZA', 58.5, 'F')"));
        dados->TerminalCaixa = true;
        pagamento.venda = 100;
        pagamento.nome = QStringLiteral("MARIA SOUZA");
        // The change of 1,50 is checked later to arrive unchanged in the emission request.
        pagamento.troco = money("1,50");
        pagamento.formas.push_back({3, QStringLiteral("DINHEIRO"), Texto(TipoPagamento::Dinheiro), money("58,50"), 1});
        // Built before any window exists, so its F6 callable must tolerate a null janela.
        passos = std::make_unique<FakePassosNFCe>(*dados, [this] { return janela && janela->btnFinalizarTransmitir->isEnabled(); });
    }

    void TearDown() override
    {
        // The window is destroyed before the base tear-down, while dados, which the window was
        // built from, still exists.
        janela.reset();
        Machine::setComputerName(QString());
        ModuloTest::TearDown();
    }

    TFormGerarNFCe &abre()
    {
        // The window gets the raw pointer while the fixture keeps ownership. Loops therefore
        // replace passos before calling abre, never after.
        janela = std::make_unique<TFormGerarNFCe>(*dados, pagamento, passos.get());
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // When no widget has focus, for example after the window hid itself, the key goes to the
    // window.
    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela.get(), k); }

    // Reads the ten recipient widgets in a fixed order: document, name, street, number, district,
    // city code, city list text, state, postal code, phone. This lets one string compare the whole
    // recipient.
    QString campos() const
    {
        const TFormGerarNFCe &w = *janela;
        return QStringList{w.dbe_cpf->text(),   w.dbe_razao->text(), w.dbe_endereco->text(), w.dbe_numero->text(),
                           w.dbe_bairro->text(), w.dbe_codmun->text(), w.DBLookupComboBoxCidade->currentText(),
                           w.dbe_uf->text(),     w.dbe_cep->text(),    w.dbe_fone->text()}
            .join(u'|');
    }

    // Lists each stored master row's code with the total detail count, e.g. "1/0" or "1/1". It
    // yields an empty string when no receipt row exists.
    QString notas() { return coluna(QStringLiteral("SELECT CODIGO || '/' || (SELECT COUNT(*) FROM NFCE_DETALHE) FROM NFCE_MASTER")).join(u' '); }

    // Until these INI keys exist, a CNPJ search only reports MsgRegistroSemEndereco and sends no
    // request.
    void registro(const QString &url)
    {
        IniFile ini(dados->configPath());
        ini.writeString(QStringLiteral("CONSULTAS"), QStringLiteral("URL_REGISTRO_CNPJ"), url);
        ini.writeString(QStringLiteral("CONSULTAS"), QStringLiteral("TOKEN_REGISTRO_CNPJ"), QStringLiteral("CHAVE-DE-TESTE"));
    }

    TPagamentoNFCe pagamento;
    std::unique_ptr<FakePassosNFCe> passos;
    std::unique_ptr<TFormGerarNFCe> janela;
    ui::FakeDialogs dialogos;
};

TEST_F(FormGerarNFCeTest, ShowsTheSaleAndItsCustomersOwnAddress)
{
    TFormGerarNFCe &w = abre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("EMITIR NFC-E"));
    EXPECT_EQ(w.lblVenda->text(), QStringLiteral("100"));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("R$ 58,50"));
    EXPECT_EQ(campos().toStdString(),
              "529.982.247-25|MARIA SOUZA|RUA DAS FLORES|120|CAMPINA|1501402|BELÉM|PA|66017000|(91)98765-4321");
    // The recipient fields stay read-only until the first F5.
    EXPECT_FALSE(w.pnlDestinatario->isEnabled());
    EXPECT_EQ(w.btn_gravar->text(), QStringLiteral("F5 - IDENTIFICAR NFC-e"));
    EXPECT_TRUE(w.btnFinalizarTransmitir->isEnabled());
    EXPECT_FALSE(w.vFinalizou);
    // Esc from the window closes it, asking nothing.
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dialogos.texts().isEmpty());
}

TEST_F(FormGerarNFCeTest, F5IdentifiesAndSavesTheRecipient)
{
    TFormGerarNFCe &w = abre();
    // The first F5 switches to editing, focuses the document field and shows its digits without
    // the mask.
    tecla(Qt::Key_F5);
    EXPECT_TRUE(w.pnlDestinatario->isEnabled());
    EXPECT_EQ(w.btn_gravar->text(), QStringLiteral("F5 - GRAVAR IDENTIFIÇÃO"));
    ASSERT_EQ(QApplication::focusWidget(), w.dbe_cpf);
    EXPECT_EQ(w.dbe_cpf->text(), QStringLiteral("52998224725"));  // typed without its mask
    w.dbe_cpf->selectAll();
    QTest::keyClicks(w.dbe_cpf, QStringLiteral("12345678000195"));
    // Fourteen digits are masked back as a CNPJ, e.g. 12345678000195 becomes 12.345.678/0001-95.
    tecla(Qt::Key_Return);  // Enter moves on and the mask comes back
    EXPECT_EQ(QApplication::focusWidget(), w.dbe_razao);
    EXPECT_EQ(w.dbe_cpf->text(), QStringLiteral("12.345.678/0001-95"));
    w.dbe_razao->selectAll();
    QTest::keyClicks(w.dbe_razao, QStringLiteral("porto alimentos"));
    // Esc in a field does not close the window.
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // The city list sets the code and the state.
    const int sp = w.DBLookupComboBoxCidade->findText(QStringLiteral("SÃO PAULO"));
    w.DBLookupComboBoxCidade->setCurrentIndex(sp);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it to act as the user.
    emit w.DBLookupComboBoxCidade->activated(sp);
    EXPECT_EQ(w.dbe_codmun->text(), QStringLiteral("3550308"));
    EXPECT_EQ(w.dbe_uf->text(), QStringLiteral("SP"));
    // The second F5 saves. The name typed in lower case is expected upper case in Destinatario.
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), QStringList{TFormGerarNFCe::MsgGravado()});
    EXPECT_EQ(dialogos.messages().value(0).iconFile.section(u'/', -1), QStringLiteral("aviso.png"));
    EXPECT_FALSE(w.pnlDestinatario->isEnabled());
    EXPECT_EQ(w.btn_gravar->text(), QStringLiteral("F5 - IDENTIFICAR NFC-e"));
    const TDestinatarioNFCe &d = w.Destinatario();
    EXPECT_EQ(d.CNPJ_CPF + u'|' + d.RAZAO + u'|' + QString::number(d.CODMUN) + u'|' + d.MUNICIPIO + u'|' + d.UF,
              QStringLiteral("12.345.678/0001-95|PORTO ALIMENTOS|3550308|SÃO PAULO|SP"));
    // The customer's record is not touched.
    EXPECT_EQ(coluna(QStringLiteral("SELECT RAZAO || CNPJ FROM PESSOA WHERE CODIGO = 7")).value(0),
              QStringLiteral("MARIA SOUZA529.982.247-25"));
}

TEST_F(FormGerarNFCeTest, ACpfIsLookedUpAmongTheCustomers)
{
    TFormGerarNFCe &w = abre();
    tecla(Qt::Key_F5);
    w.dbe_cpf->selectAll();
    QTest::keyClicks(w.dbe_cpf, QStringLiteral("11144477735"));
    // Eleven digits are searched among the customers. The expected row shows the phone as digits
    // only and the city text without its accent.
    w.spb_pesquisa->click();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(campos().toStdString(),
              "111.444.777-35|JOÃO PEREIRA|AV. PAULISTA|900|BELA VISTA|3550308|SAO PAULO|SP|01310100|1133334444");

    // Unknown: the error-icon message, and the fields as they were.
    const QString antes = campos();
    w.dbe_cpf->setFocus();
    w.dbe_cpf->selectAll();
    QTest::keyClicks(w.dbe_cpf, QStringLiteral("98765432100"));
    w.spb_pesquisa->click();
    EXPECT_EQ(dialogos.texts(), QStringList{TFormGerarNFCe::MsgNaoCadastrado()});
    EXPECT_EQ(dialogos.messages().value(0).iconFile.section(u'/', -1), QStringLiteral("erro.png"));
    // Only the document changes, now masked. Every other field keeps the previous customer's data.
    EXPECT_EQ(campos(), QString(antes).replace(QStringLiteral("111.444.777-35"), QStringLiteral("987.654.321-00")));
}

TEST_F(FormGerarNFCeTest, ACnpjIsLookedUpInTheRegistry)
{
    const QByteArray empresa = R"({"tax_id":"12345678000195","name":"PORTO ALIMENTOS LTDA","alias":"PORTO","phone":"(91) 3222-1000",
        "address":{"street":"AV. PRESIDENTE VARGAS","number":"1000","neighborhood":"CAMPINA","city_ibge":"1501402",
        "city":"Belém","state":"PA","zip":"66017000"},"sintegra":{"registrations":[]}})";
    // The server answers every request with its current resposta, which the failure cases below
    // replace.
    LocalHttpServer servidor(respostaHttp(200, empresa));
    TFormGerarNFCe &w = abre();
    tecla(Qt::Key_F5);
    const auto pesquisa = [&](const char *documento) {
        // Clearing both the dialogs and the received request lets each search be judged on its
        // own.
        dialogos.clear();
        servidor.recebido.clear();
        w.dbe_cpf->setFocus();
        w.dbe_cpf->selectAll();
        QTest::keyClicks(w.dbe_cpf, QLatin1String(documento));
        w.spb_pesquisa->click();
    };

    // Not configured: said so, nothing asked.
    pesquisa("12345678000195");
    EXPECT_EQ(dialogos.texts(), QStringList{TFormGerarNFCe::MsgRegistroSemEndereco()});
    EXPECT_TRUE(servidor.recebido.isEmpty());

    registro(servidor.url("/companies/"));
    pesquisa("12345678000195");
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    // The request is the configured base plus the 14 digits, followed by the sintegra_max_age=30
    // query.
    EXPECT_TRUE(servidor.recebido.startsWith("GET /companies/12345678000195?sintegra_max_age=30 "));
    // The expected name comes from "name" rather than "alias", the phone is reduced to digits, and
    // the city text is taken from the answer.
    EXPECT_EQ(campos().toStdString(),
              "12.345.678/0001-95|PORTO ALIMENTOS LTDA|AV. PRESIDENTE VARGAS|1000|CAMPINA|1501402|Belém|PA|66017000|9132221000");

    // A failed answer leaves every field as it was.
    const QString antes = campos();
    struct Caso
    {
        const char *nome;
        QByteArray resposta;
        QString mensagem;
    };
    const Caso casos[] = {
        {"404", respostaHttp(404, "{}"), TFormGerarNFCe::MsgCnpjInvalido()},
        {"not an object", respostaHttp(200, "[]"), TFormGerarNFCe::MsgCnpjInvalido()},
        {"city code abc", respostaHttp(200, QByteArray(empresa).replace("\"1501402\"", "\"abc\"").replace("PORTO ALIMENTOS LTDA", "OUTRA")),
         TFormGerarNFCe::MsgCnpjInvalido()},
        {"unknown company", respostaHttp(200, R"({"tax_id":"","name":"OUTRA"})"), TFormGerarNFCe::MsgCnpjNaoEncontrado()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.resposta = c.resposta;
        pesquisa("12345678000195");
        ASSERT_EQ(dialogos.texts().size(), 1);
        // Checked with startsWith, so the message may carry detail after the expected text.
        EXPECT_TRUE(dialogos.texts().value(0).startsWith(c.mensagem)) << dialogos.texts().value(0).toStdString();
        EXPECT_EQ(campos(), antes);
    }
    // 12 digits: a partial CNPJ is refused before the registry is asked.
    pesquisa("123456780001");
    EXPECT_TRUE(dialogos.texts().value(0).startsWith(TFormGerarNFCe::MsgCnpjInvalido()));
    EXPECT_TRUE(servidor.recebido.isEmpty());
}

// Each stop of F6: its message, the steps that ran (none with F6 enabled once it was
// disabled), F6 enabled again, the window open, and no receipt row unless the numbering
// finished.
TEST_F(FormGerarNFCeTest, EveryStopOfF6LeavesItEnabledAndNothingHalfWritten)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
        QString mensagem;
        const char *passos;
        const char *notas;
    };
    // This matches the exception text FakePassosNFCe::passo throws.
    const QString falha = QStringLiteral("FALHOU ");
    const Caso casos[] = {
        {"not a cash terminal", [&] { dados->TerminalCaixa = false; }, TEmissaoNFCe::MsgNaoECaixa(), "", ""},
        {"version 2", [&] { sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET VERSAODF = 2")); }, TEmissaoNFCe::MsgVersao(), "", ""},
        {"no settings row", [&] { sql(QStringLiteral("DELETE FROM VENDAS_PARAMETROS")); }, TEmissaoNFCe::MsgVersao(), "", ""},
        {"unknown kind", [&] { sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'X'")); },
         TEmissaoNFCe::MsgAplicativo(QStringLiteral("X")), "", ""},
        {"the engine not configured", [&] { passos->falhaEm = QStringLiteral("nfe"); }, falha + QStringLiteral("nfe a4"),
         "nfe a4", ""},
        {"stock short, not corrected (an earlier sale's correction left the flag)",
         [&] {
             sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S'"));
             passos->faltaEstoque = 2;
             dados->vMudouEstoque = true;
         },
         TEmissaoNFCe::MsgSemEstoque(), "nfe a4|verifica 100 (F6 off)|revisao (F6 off)|verifica 100 (F6 off)", ""},
        {"no lines", [&] { passos->comItens = false; }, TEmissaoNFCe::MsgSemItens(), "nfe a4|numera 100 (F6 off)", "1/0"},
        {"the numbering fails half-way", [&] { passos->falhaEm = QStringLiteral("numera"); },
         falha + QStringLiteral("numera 100"), "nfe a4|numera 100 (F6 off)", ""},
        {"the sending fails", [&] { passos->falhaEm = QStringLiteral("nfce"); }, falha + QStringLiteral("nfce"),
         "nfe a4|numera 100 (F6 off)|nfce (F6 off)", "1/1"},
        {"refused by the authority", [&] { passos->terminou = false; }, QString(), "nfe a4|numera 100 (F6 off)|nfce (F6 off)",
         "1/1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh fake per case resets the recorded steps and every injected setting left by the
        // previous case.
        passos = std::make_unique<FakePassosNFCe>(*dados, [this] { return janela && janela->btnFinalizarTransmitir->isEnabled(); });
        c.prepara();
        TFormGerarNFCe &w = abre();
        dialogos.clear();
        tecla(Qt::Key_F6);
        EXPECT_EQ(dialogos.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(passos->chamadas.join(u'|').toStdString(), c.passos);
        // The action is checked too, since F6 may reach the emission through it and both must be
        // enabled again.
        EXPECT_TRUE(w.btnFinalizarTransmitir->isEnabled());
        EXPECT_TRUE(w.act_emitir_nfce->isEnabled());
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.vFinalizou);
        // What stays was committed: another terminal sees it.
        EXPECT_EQ(notas().toStdString(), c.notas);
        // Restores the baseline for the next case. The settings row needs update-or-insert because
        // one case deleted it.
        janela.reset();
        sql(QStringLiteral("DELETE FROM NFCE_DETALHE"));
        sql(QStringLiteral("DELETE FROM NFCE_MASTER"));
        sql(QStringLiteral("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, VERSAODF, TIPO_APLICATIVO) VALUES (1, 4, 'N') MATCHING (EMPRESA)"));
        sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'N'"));
        dados->TerminalCaixa = true;
    }
}

TEST_F(FormGerarNFCeTest, F6EmitsByTheKindOfReceiptAndCloses)
{
    struct Caso
    {
        AplicativoFiscal aplicativo;
        const char *impressora;
        const char *passos;
    };
    const Caso casos[] = {
        {AplicativoFiscal::NFCe, "1", "nfe a4|numera 100 (F6 off)|nfce (F6 off)"},
        {AplicativoFiscal::NFCe, "2", "nfe bobina|numera 100 (F6 off)|nfce (F6 off)"},
        {AplicativoFiscal::Sat, "1", "sat|numera 100 (F6 off)|cfe (F6 off)"},
        {AplicativoFiscal::Mfe, "1", "sat|numera 100 (F6 off)|cfe (F6 off)"},
    };
    for (const Caso &c : casos) {
        // Texto gives the code stored in TIPO_APLICATIVO, and the same text is expected back from
        // the request's aplicativo.
        const QString aplicativo = Texto(c.aplicativo);
        SCOPED_TRACE(aplicativo.toStdString() + c.impressora);
        sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = '%1'").arg(aplicativo));
        sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '%1'").arg(QLatin1String(c.impressora)));
        // A new fake per kind keeps each case's expected sequence free of earlier calls.
        passos = std::make_unique<FakePassosNFCe>(*dados, [this] { return janela && janela->btnFinalizarTransmitir->isEnabled(); });
        TFormGerarNFCe &w = abre();
        dialogos.clear();
        tecla(Qt::Key_F6);
        EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
        EXPECT_EQ(passos->chamadas.join(u'|').toStdString(), c.passos);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.vFinalizou);
        EXPECT_EQ(w.TipoEmissao, QStringLiteral("ON"));
        const TEmissaoPedida &e = passos->emissao;
        EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5").arg(e.venda).arg(e.nfce).arg(e.numero).arg(Texto(e.aplicativo)).arg(e.tipoEmissao),
                  QStringLiteral("100 1 31 %1 ON").arg(aplicativo));
        EXPECT_EQ(e.destinatario.RAZAO, QStringLiteral("MARIA SOUZA"));
        EXPECT_EQ(e.pagamento.troco, money("1,50"));
        // Receipt rows are not deleted between kinds. The numbering's update-or-insert on CODIGO 1
        // keeps the count at "1/1" anyway.
        EXPECT_EQ(notas().toStdString(), "1/1");
        // The shared datasets already held the new receipt's master and its one line when the
        // sending step ran.
        EXPECT_EQ(passos->vistoPeloEnvio.toStdString(), "1/1");
        janela.reset();
    }
}

// A review that corrects the lines lets the emission go on; the recipient as typed, still
// being edited, goes with it.
TEST_F(FormGerarNFCeTest, ACorrectedStockReviewLetsTheEmissionGoOn)
{
    sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S'"));
    // One short line, and the review corrects it, so a single check is followed by the review and
    // then the numbering.
    passos->faltaEstoque = 1;
    passos->revisaoCorrige = true;
    TFormGerarNFCe &w = abre();
    // F5 enters editing but the recipient is never saved. F6 still sends the CPF as typed, masked.
    tecla(Qt::Key_F5);
    w.dbe_cpf->selectAll();
    QTest::keyClicks(w.dbe_cpf, QStringLiteral("11144477735"));
    tecla(Qt::Key_F6);
    // Only one check appears here, while the uncorrected stop checks again after its review. So a
    // review that sets the flag lets numbering follow at once.
    EXPECT_EQ(passos->chamadas.join(u'|').toStdString(),
              "nfe a4|verifica 100 (F6 off)|revisao (F6 off)|numera 100 (F6 off)|nfce (F6 off)");
    EXPECT_TRUE(w.vFinalizou);
    EXPECT_EQ(passos->emissao.destinatario.CNPJ_CPF, QStringLiteral("111.444.777-35"));
}

} // namespace
} // namespace tavo::test
