// Supplies and withdrawals through their window, by keys, on a real database: the checks in
// their order with nothing written, the till's cash balance, the movement with its ledger
// mirror, and the signed slip through a capture-file printer, or reported when it fails.

#include "FormSuprimentoSangria.h"

#include "DMImpressao.h"
#include "ModuloTest.h"
#include "MovimentoCaixa.h"
#include "sys/Clock.h"
#include "sys/Cp1252.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

namespace tavo::test {
namespace {

std::string linhasSangria(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

class FormSuprimentoSangriaTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        hoje = DataDoServidor(dados->Conexao);
        Clock::setFixed(QDateTime(hoje, QTime(21, 15, 30)));
        // The printer module reads the terminal's port in lower case: the capture file's path
        // must be lower case too.
        pastaCaptura = QStringLiteral("/tmp/tavo-suprimento-%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(QDir().mkpath(pastaCaptura));
        captura = pastaCaptura + QStringLiteral("/cupom.prn");
        esvaziaCaptura();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE, "
                           "ID_CAIXA_GERAL) VALUES (1, 'PIZZARIA DO PORTO', 'RUA DAS FLORES', '120', ' CIDADE VELHA ', "
                           "'BELÉM ', 'PA', ' (91) 3222-1000 ', 9)"));
        sql(QStringLiteral("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (11, 'SANGRIA / RETIRADA', 'D')"));
        sql(QStringLiteral("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (6, 'SUPRIMENTO DE CAIXA', 'D')"));
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (2, 'CARTÃO', 'C')"));
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (3, 'DINHEIRO', 'D')"));
        sql(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS) "
                           "VALUES ('CAIXA01', 'S', '2', 'TEXTO', '%1', '42')").arg(captura));
        sql(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, ID_USUARIO, "
                           "LOTE) VALUES (3, 'CAIXA 01', 'S', 'CAIXA01', 'S', 'A', 5, 42)"));
        // The batch's cash: 100 opening + 20 supply - 30 withdrawal, 50 of an order's cash, 15
        // of an instalment received in cash: 155. Not cash, or not this user's batch: the
        // order's card, an instalment received by card, another user, another batch, an order
        // cancelled (its till row removed), a payment of 0.
        movimento(1, 0, 42, 5, 100, 0);
        movimento(2, 0, 42, 5, 20, 0);
        movimento(3, 0, 42, 5, 0, 30);
        movimento(4, 0, 42, 6, 1000, 0);
        movimento(5, 0, 41, 5, 500, 0);
        movimento(6, 10, 42, 5, 75, 0);
        movimento(7, 11, 42, 5, 0, 0);
        pagamento(1, 10, 3, "50");
        pagamento(2, 10, 2, "25");
        pagamento(3, 11, 3, "0");
        pagamento(4, 12, 3, "300");
        recebimento("15", 5, 42, 3);
        recebimento("40", 5, 42, 2);
        recebimento("60", 6, 42, 3);
        dados->qryEmpresa.open();
        dados->nometerminal = QStringLiteral("CAIXA01");
        dados->qryTerminal.paramByName(QStringLiteral("nome")).setAsString(QStringLiteral("CAIXA01"));
        dados->qryTerminal.open();
        dados->idUsuario = 5;
        dados->vUsuario = QStringLiteral("MARIA CAIXA");
        dados->idCaixa = 3;
        dados->vConta = QStringLiteral("CAIXA 01");
        dados->Lote = 42;
    }

    void TearDown() override
    {
        janela.reset();
        QDir(pastaCaptura).removeRecursively();
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    void movimento(int codigo, int venda, int lote, int usuario, int entrada, int saida)
    {
        sql(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, FKVENDA, LOTE, ID_USUARIO, HISTORICO, "
                           "ENTRADA, SAIDA) VALUES (%1, 3, %2, %3, %4, 'ANTERIOR', %5, %6)")
                .arg(codigo).arg(venda).arg(lote).arg(usuario).arg(entrada).arg(saida));
    }
    void pagamento(int codigo, int venda, int forma, const char *valor)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (%1, %2, %3, %4)")
                .arg(codigo).arg(venda).arg(forma).arg(QLatin1String(valor)));
    }
    void recebimento(const char *valor, int usuario, int lote, int forma)
    {
        sql(QStringLiteral("INSERT INTO CRRECEBIMENTO (VALOR_RECEBIDO, FKUSUARIO, ID_SUBCAIXA, FK_FORMA_PGTO) "
                           "VALUES (%1, %2, %3, %4)").arg(QLatin1String(valor)).arg(usuario).arg(lote).arg(forma));
    }

    TFormSuprimentoSangria &abre(const char *tipo)
    {
        janela = std::make_unique<TFormSuprimentoSangria>(*dados);
        janela->vTipo = QLatin1String(tipo);
        janela->impressora = &impressao;
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // The cashier's typing: the history over what it holds, the amount over its "0,00", the
    // chart account by its name (none for an empty name), the destination by its index.
    static void preenche(TFormSuprimentoSangria &w, const char *historico, const char *valor, const char *plano,
                         int destino = 0)
    {
        if (historico) {
            w.DBEditEh2->selectAll();
            QTest::keyClick(w.DBEditEh2, Qt::Key_Delete);
            QTest::keyClicks(w.DBEditEh2, QString::fromUtf8(historico));
        }
        w.DBEditEh1->selectAll();
        QTest::keyClicks(w.DBEditEh1, QLatin1String(valor));
        w.DBLookupCombobox1->setCurrentIndex(w.DBLookupCombobox1->findText(QString::fromUtf8(plano)));
        w.cbTipo->setCurrentIndex(destino);
    }

    QStringList mensagens() const
    {
        QStringList out;
        for (const ui::MessageRequest &m : dialogos.messages())
            out << m.caption + QStringLiteral(": ") + m.text;
        return out;
    }

    // The rows written since the fixture: movements and ledger rows.
    QString escrito()
    {
        return QStringLiteral("movimentos=%1 caixa=%2")
            .arg(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE CODIGO > 7")))
            .arg(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM CAIXA")));
    }

    QString linha(const QString &select)
    {
        const QStringList l = coluna(select);
        return l.isEmpty() ? QStringLiteral("<nenhuma>") : l.join(QLatin1Char('|'));
    }

    QString suprimentoTxt() const
    {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("Suprimento.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<sem arquivo>");
        return cp1252::decode(f.readAll());
    }

    // The printer's capture file, empty: a capture port appends to a file that is there.
    void esvaziaCaptura() const
    {
        QFile f(captura);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }

    QByteArray capturado() const
    {
        QFile f(captura);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return bytes.isEmpty() ? QByteArray("<nada>") : bytes;
    }

    QDate hoje;
    QString pastaCaptura;
    QString captura;
    TDMImpressao impressao;
    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormSuprimentoSangria> janela;
};

TEST_F(FormSuprimentoSangriaTest, EachKindShowsItsCaptionColourAndDestination)
{
    TFormSuprimentoSangria &sangria = abre("1");
    EXPECT_EQ(sangria.windowTitle(), QStringLiteral("SANGRIA"));
    EXPECT_TRUE(sangria.cbTipo->isVisible());
    EXPECT_EQ(sangria.cbTipo->currentText(), QStringLiteral("SANGRIA P/ CAIXA GERAL"));
    EXPECT_EQ(sangria.cbTipo->itemText(1), QStringLiteral("RETIRADA DE DINHEIRO"));
    EXPECT_TRUE(sangria.DBEditEh1->styleSheet().contains(QStringLiteral("rgb(200, 0, 0)")));
    EXPECT_EQ(sangria.DBEditEh2->text(), QString());
    EXPECT_EQ(sangria.DBLookupCombobox1->currentIndex(), -1);
    EXPECT_EQ(sangria.DBLookupCombobox1->itemText(0), QStringLiteral("SANGRIA / RETIRADA"));
    EXPECT_EQ(QApplication::focusWidget(), sangria.DBEditEh2);
    EXPECT_EQ(sangria.btnGravar->text(), QStringLiteral("GRAVAR | F10"));
    EXPECT_EQ(sangria.btnCancelar->text(), QStringLiteral("CANCELAR | ESC"));
    // The history is upper case as typed and holds 50 characters.
    QTest::keyClicks(sangria.DBEditEh2, QStringLiteral("troco do banco ") + QString(60, QLatin1Char('x')));
    EXPECT_EQ(sangria.DBEditEh2->text(), QStringLiteral("TROCO DO BANCO ") + QString(35, QLatin1Char('X')));
    // The amount is typed as it reads, not as cents: a letter and a third decimal are not taken.
    sangria.DBEditEh1->selectAll();
    QTest::keyClicks(sangria.DBEditEh1, QStringLiteral("12a3,456"));
    EXPECT_EQ(sangria.DBEditEh1->text(), QStringLiteral("123,45"));
    sangria.DBEditEh1->selectAll();
    QTest::keyClicks(sangria.DBEditEh1, QStringLiteral("150"));
    EXPECT_EQ(sangria.DBEditEh1->text(), QStringLiteral("150"));
    QTest::keyClick(sangria.DBEditEh2, Qt::Key_Escape);
    EXPECT_FALSE(sangria.isVisible());

    TFormSuprimentoSangria &suprimento = abre("2");
    EXPECT_EQ(suprimento.windowTitle(), QStringLiteral("SUPRIMENTO"));
    EXPECT_FALSE(suprimento.cbTipo->isVisible());
    EXPECT_FALSE(suprimento.lbTipo->isVisible());
    EXPECT_TRUE(suprimento.DBEditEh1->styleSheet().contains(QStringLiteral("rgb(0, 140, 0)")));
    EXPECT_EQ(suprimento.DBEditEh2->text(), QStringLiteral("SUPRIMENTO DE CAIXA"));
    QTest::mouseClick(suprimento.btnCancelar, Qt::LeftButton);
    EXPECT_FALSE(suprimento.isVisible());
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_EQ(escrito(), QStringLiteral("movimentos=0 caixa=0"));
}

// The checks in their order, for both kinds: nothing is written and the window stays.
TEST_F(FormSuprimentoSangriaTest, ChecksRefuseInTheirOrderAndWriteNothing)
{
    const QString saldo = QStringLiteral("Saldo do caixa insuficiente!\nSaldo:155,00");
    struct Caso {
        const char *nome;
        const char *tipo;
        const char *historico;  // nullptr: as the window offers it
        const char *valor;
        const char *plano;
        QString mensagem;
    };
    const Caso casos[] = {
        {"withdrawal without history", "1", nullptr, "50", "SANGRIA / RETIRADA", QStringLiteral("Informe o HISTÓRICO!")},
        {"withdrawal with blanks for history", "1", "   ", "50", "SANGRIA / RETIRADA", QStringLiteral("Informe o HISTÓRICO!")},
        {"withdrawal without account", "1", "BANCO", "50", "", QStringLiteral("Selecione Tipo de Conta!")},
        {"withdrawal of nothing", "1", "BANCO", "0,00", "SANGRIA / RETIRADA", QStringLiteral("Informe o VALOR!")},
        {"withdrawal of a cent more than the cash", "1", "BANCO", "155,01", "SANGRIA / RETIRADA", saldo},
        // The instalment received by card is not in the drawer.
        {"withdrawal counting a card receipt as cash", "1", "BANCO", "195", "SANGRIA / RETIRADA", saldo},
        {"supply without history", "2", "", "50", "SUPRIMENTO DE CAIXA", QStringLiteral("Informe o HISTÓRICO!")},
        {"supply without account", "2", nullptr, "50", "", QStringLiteral("Selecione Tipo de Conta!")},
        {"supply of nothing", "2", nullptr, "0", "SUPRIMENTO DE CAIXA", QStringLiteral("Informe o VALOR!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        TFormSuprimentoSangria &w = abre(c.tipo);
        preenche(w, c.historico, c.valor, c.plano);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(linhasSangria(mensagens()), linhasSangria({QStringLiteral("TAVO DELIVERY: ") + c.mensagem}));
        w.DBLookupCombobox1->hidePopup();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Gravado());
        EXPECT_EQ(escrito(), QStringLiteral("movimentos=0 caixa=0"));
        janela.reset();
    }

    // An account removed from the chart while the window was open.
    dialogos.clear();
    TFormSuprimentoSangria &w = abre("2");
    preenche(w, nullptr, "50", "SUPRIMENTO DE CAIXA");
    sql(QStringLiteral("DELETE FROM PLANO WHERE CODIGO = 6"));
    QTest::keyClick(w.DBEditEh2, Qt::Key_F10);
    EXPECT_EQ(linhasSangria(mensagens()), linhasSangria({QStringLiteral("TAVO DELIVERY: Plano de contas não foi encontrado!")}));
    EXPECT_EQ(escrito(), QStringLiteral("movimentos=0 caixa=0"));
}

// The movement and its ledger row: a withdrawal to the general cash comes into it, money taken
// away leaves it, a supply leaves it; a withdrawal of exactly the cash passes.
TEST_F(FormSuprimentoSangriaTest, SavingWritesTheMovementAndItsLedgerMirror)
{
    struct Caso {
        const char *nome;
        const char *tipo;
        const char *historico;
        const char *valor;
        const char *plano;
        int destino;
        const char *movimento;  // ENTRADA|SAIDA|HISTORICO
        const char *doc;
        const char *caixa;      // ENTRADA|SAIDA|FKPLANO|HISTORICO
    };
    const Caso casos[] = {
        {"withdrawal of the whole cash to the general cash", "1", "deposito", "155", "SANGRIA / RETIRADA", 0,
         "0.00|155.00|DEPOSITO", "RET.", "155.00|0.00|11|DEPOSITO"},
        {"money taken away", "1", "vale do motoboy", "10", "SANGRIA / RETIRADA", 1,
         "0.00|10.00|VALE DO MOTOBOY", "RET.", "0.00|10.00|11|VALE DO MOTOBOY"},
        {"supply", "2", nullptr, "30", "SUPRIMENTO DE CAIXA", 0,
         "30.00|0.00|SUPRIMENTO DE CAIXA", "SUP.", "0.00|30.00|6|SUPRIMENTO DE CAIXA"},
    };
    const QString dia = hoje.toString(Qt::ISODate);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM CONTAS_MOVIMENTO WHERE CODIGO > 7"));
        sql(QStringLiteral("DELETE FROM CAIXA"));
        dialogos.clear();
        dialogos.queueAnswer(ui::Answer::No);  // no slip
        TFormSuprimentoSangria &w = abre(c.tipo);
        preenche(w, c.historico, c.valor, c.plano, c.destino);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(linhasSangria(mensagens()), linhasSangria({QStringLiteral("Confirmação: Deseja imprimir comprovante?")}));
        EXPECT_TRUE(w.Gravado());
        EXPECT_FALSE(w.isVisible());
        const int codigo = w.regras()->codigo();
        EXPECT_EQ(linha(QStringLiteral("SELECT ID_CONTA_CAIXA || '|' || DATA || '|' || HORA || '|' || FKVENDA || '|' || LOTE "
                                       "|| '|' || ID_USUARIO || '|' || ENTRADA || '|' || SAIDA || '|' || HISTORICO "
                                       "FROM CONTAS_MOVIMENTO WHERE CODIGO = %1").arg(codigo)),
                  QStringLiteral("3|%1|21:15:30.0000|0|42|5|%2").arg(dia, QLatin1String(c.movimento)));
        EXPECT_EQ(linha(QStringLiteral("SELECT EMISSAO || '|' || EMPRESA || '|' || DOC || '|' || ENTRADA || '|' || SAIDA "
                                       "|| '|' || FKPLANO || '|' || HISTORICO || '|' || HORA_EMISSAO || '|' || ID_USUARIO "
                                       "|| '|' || FKCONTA || '|' || TIPO_MOVIMENTO || '|' || FKVENDA || '|' || TRANSFERENCIA "
                                       "|| '|' || FPG FROM CAIXA")),
                  QStringLiteral("%1|1|%2%3|%4|21:15:30.0000|5|9|VA|0|0|3")
                      .arg(dia, QLatin1String(c.doc)).arg(codigo).arg(QLatin1String(c.caixa)));
        EXPECT_EQ(escrito(), QStringLiteral("movimentos=1 caixa=1"));
        EXPECT_EQ(suprimentoTxt(), QStringLiteral("<sem arquivo>"));
        EXPECT_EQ(capturado(), QByteArray("<nada>"));
        janela.reset();
    }
}

// Yes to the question: Suprimento.txt in the program folder, then the receipt printer.
TEST_F(FormSuprimentoSangriaTest, TheSlipIsWrittenAndPrinted)
{
    const QString cabeca = QStringLiteral(
        "<n>PIZZARIA DO PORTO</n>\r\nRUA DAS FLORES,120\r\nCIDADE VELHA - BELÉM-PA\r\nFone: (91) 3222-1000\r\n"
        "</linha_simples>\r\n");
    const QString meio = QStringLiteral("</linha_simples>\r\nData....:%1\r\nHora....:21:15:30\r\n"
                                        "Usuario.:MARIA CAIXA\r\nCaixa...:CAIXA 01\r\n</linha_simples>\r\n")
                             .arg(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    const QString pe = QStringLiteral("</linha_simples>\r\nDeclaro ter recebido o valor acima, \r\n"
                                      "<ce> Assinatura </CE>\r\n</linha_dupla>\r\nRelatório emitido em %1 21:15:30\r\n"
                                      "</corte>\r\n")
                           .arg(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    struct Caso {
        const char *tipo;
        const char *historico;
        const char *valor;
        const char *plano;
        QString titulo;
        QString valores;
    };
    const Caso casos[] = {
        {"1", "deposito no banco do brasil - centro 1234", "1234,56", "SANGRIA / RETIRADA",
         QStringLiteral("<n>*****************SANGRIA******************</n>\r\n"),
         QStringLiteral("<n>Ref.....:DEPOSITO NO BANCO DO BRASIL - CENTRO</n>\r\nValor R$:1.234,56\r\n")},
        {"2", nullptr, "50", "SUPRIMENTO DE CAIXA",
         QStringLiteral("<n>****************SUPRIMENTO****************</n>\r\n"),
         QStringLiteral("<n>SUPRIMENTO DE DINHEIRO NO CAIXA</n>\r\nValor R$:50,00\r\n")},
    };
    movimento(8, 0, 42, 5, 2000, 0);  // cash enough for the withdrawal
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        esvaziaCaptura();
        dialogos.clear();
        dialogos.queueAnswer(ui::Answer::Yes);
        TFormSuprimentoSangria &w = abre(c.tipo);
        preenche(w, c.historico, c.valor, c.plano);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(linhasSangria(mensagens()), linhasSangria({QStringLiteral("Confirmação: Deseja imprimir comprovante?")}));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(suprimentoTxt().toStdString(), (cabeca + c.titulo + meio + c.valores + pe).toStdString());
        const QByteArray impresso = capturado();
        EXPECT_TRUE(impresso.contains(c.tipo == QLatin1String("1") ? "SANGRIA" : "SUPRIMENTO DE DINHEIRO NO CAIXA"))
            << impresso.toStdString();
        EXPECT_TRUE(impresso.contains("Declaro ter recebido o valor acima")) << impresso.toStdString();
        janela.reset();
    }
}

// A history that spells the receipt's tags prints as written: no cut nor QR code in the middle.
TEST_F(FormSuprimentoSangriaTest, TagsTypedInTheHistoryPrintAsText)
{
    movimento(8, 0, 42, 5, 2000, 0);
    dialogos.queueAnswer(ui::Answer::Yes);
    TFormSuprimentoSangria &w = abre("1");
    preenche(w, "a</corte>b<qrcode>x</qrcode>", "1000", "SANGRIA / RETIRADA");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(suprimentoTxt().contains(QStringLiteral("<n>Ref.....:A< /CORTE>B< QRCODE>X< /QRCODE></n>")))
        << suprimentoTxt().toStdString();
    const QByteArray impresso = capturado();
    // The terminal prints plain text, where a tag leaves no trace of itself: the text is all there.
    EXPECT_TRUE(impresso.contains("A< /CORTE>B< QRCODE>X< /QRCODE>")) << impresso.toStdString();
}

// A history pasted with control characters (a CR inside a tag, ESC and GS sequences) prints no
// command of its own on an ESC/POS printer: the slip's commands are its layout's alone, and the
// history prints as the letters it holds.
TEST_F(FormSuprimentoSangriaTest, ControlCharactersPastedInTheHistoryPrintNoCommand)
{
    using namespace std::string_view_literals;
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET MODELO = 'EPSON'"));
    movimento(8, 0, 42, 5, 2000, 0);
    // The prefix of each command in the slip: ESC @ and ESC t start it, ESC E sets bold around
    // the company, the title and the reference, ESC a centres the signature, GS V cuts (the
    // layout's cut, then the module's after the text).
    const auto comandos = [](const QByteArray &bytes) {
        QByteArrayList l;
        for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
            if (bytes.at(i) == 0x1B || bytes.at(i) == 0x1D || bytes.at(i) == 0x1C)
                l << QByteArray(bytes.at(i) == 0x1B ? "ESC " : bytes.at(i) == 0x1D ? "GS " : "FS ") + bytes.at(i + 1);
        return l.join(' ').toStdString();
    };
    const struct { std::string_view historico; std::string_view referencia; } casos[] = {
        {"ana <\r/corte> x"sv, "Ref.....:ANA </CORTE> X"sv},
        // ESC p 0 25 250 (a drawer pulse) and GS V 1 (a cut); the 250 is "ú", upper-cased to
        // "Ú", CP860's 96h
        {"Troco\x1bp\0\x19\xfa\x1dV\x01"sv, "Ref.....:TROCOP\x96V"sv},
    };
    for (const auto &c : casos) {
        const QString historico = QString::fromLatin1(c.historico.data(), qsizetype(c.historico.size()));
        SCOPED_TRACE(historico.toUtf8().toHex(' ').toStdString());
        esvaziaCaptura();
        dialogos.queueAnswer(ui::Answer::Yes);
        TFormSuprimentoSangria &w = abre("1");
        preenche(w, "", "10", "SANGRIA / RETIRADA");
        QGuiApplication::clipboard()->setText(historico);
        w.DBEditEh2->setFocus();
        QTest::keyClick(w.DBEditEh2, Qt::Key_V, Qt::ControlModifier);
        // The paste keeps every character; the field upper-cases them.
        ASSERT_EQ(w.DBEditEh2->text().toStdU16String(), historico.toUpper().toStdU16String());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        const QByteArray impresso = capturado();
        EXPECT_EQ(comandos(impresso), "ESC @ ESC t ESC E ESC E ESC E ESC E ESC E ESC E ESC a ESC a GS V GS V");
        const QByteArray referencia(c.referencia.data(), qsizetype(c.referencia.size()));
        EXPECT_TRUE(impresso.contains("\x1b" "E\x01" + referencia + "\x1b" "E\x00\n"))
            << impresso.toHex(' ').toStdString();
        janela.reset();
    }
}

// A printer that fails is reported; the movement and its ledger row stay.
TEST_F(FormSuprimentoSangriaTest, AFailingPrinterIsReportedAndTheRecordsStay)
{
    const QString naoImpresso = QStringLiteral("TAVO DELIVERY: O comprovante não foi impresso; o lançamento está gravado.\n");
    struct Caso {
        const char *nome;
        QString atualiza;
        QString motivo;
    };
    const Caso casos[] = {
        {"no text printer on this terminal", QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '1'"),
         QStringLiteral("IMPRESSORA NÃO CONFIGURADA NESTE TERMINAL.\nDEFINA-A NA RETAGUARDA, NO CADASTRO DO TERMINAL "
                           "(VENDAS_TERMINAIS: TIPOIMPRESSORA 2, MODELO E PORTA).")},
        {"a port that cannot be written",
         QStringLiteral("UPDATE VENDAS_TERMINAIS SET PORTA = '%1'").arg(pastaCaptura + QStringLiteral("/sem/pasta.prn")),
         QString()},
    };
    int gravados = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(c.atualiza);
        dialogos.clear();
        dialogos.queueAnswer(ui::Answer::Yes);
        TFormSuprimentoSangria &w = abre("2");
        preenche(w, nullptr, "50", "SUPRIMENTO DE CAIXA");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        const QStringList m = mensagens();
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m.at(0), QStringLiteral("Confirmação: Deseja imprimir comprovante?"));
        EXPECT_TRUE(m.at(1).startsWith(naoImpresso)) << m.at(1).toStdString();
        EXPECT_GT(m.at(1).size(), naoImpresso.size()) << "the printer's reason follows";
        if (!c.motivo.isEmpty()) {
            EXPECT_EQ(m.at(1), naoImpresso + c.motivo);
        }
        EXPECT_FALSE(w.isVisible());
        ++gravados;
        EXPECT_EQ(escrito(), QStringLiteral("movimentos=%1 caixa=%1").arg(gravados));
        EXPECT_TRUE(suprimentoTxt().contains(QStringLiteral("SUPRIMENTO DE DINHEIRO NO CAIXA")));
        sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '2', PORTA = '%1'").arg(captura));
        janela.reset();
    }
}

} // namespace
} // namespace tavo::test
