#include "Abort.h"
#include "Log.h"
#include "QtPrint.h"
#include "TestDatabase.h"
#include "ViewMensagem.h"
#include "db/Query.h"
#include "ui/Dialogs.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavo;

namespace {

TViewMensagem *abrirMensagem(const QString &tipo, const QString &icone = ArquivoIcone(QStringLiteral("aviso.png")))
{
    auto *janela = new TViewMensagem;
    janela->sTituloJanela = QStringLiteral("AVISO");
    janela->sMensagem = QStringLiteral("Pedido gravado.");
    janela->sCaminhoIcone = icone;
    janela->sTipo = tipo;
    janela->show();
    return janela;
}

QPushButton *botao(QWidget *janela, const char *nome)
{
    return janela->findChild<QPushButton *>(QLatin1String(nome));
}

QLabel *rotulo(QWidget *janela, const char *nome)
{
    return janela->findChild<QLabel *>(QLatin1String(nome));
}

void processarExclusoes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

enum class Fecho { Enter, Return, Esc, BotaoSim, BotaoNao, Janela };

struct Fechamento
{
    bool terminou = false;
    bool resposta = false;
    int resultado = -1;
};

// Closes the box the way the user would: a key through the window system, a click, or the
// window's own close. The answer is read as the box finishes, since it may be gone after.
Fechamento fechar(TViewMensagem *janela, Fecho como)
{
    Fechamento f;
    QPointer<TViewMensagem> guarda = janela;
    const auto conexao = QObject::connect(janela, &QDialog::finished, janela, [&f, janela](int r) {
        f = {true, janela->bRespostaMSG, r};
    });
    switch (como) {
    case Fecho::Enter: QTest::keyClick(janela->windowHandle(), Qt::Key_Enter); break;
    case Fecho::Return: QTest::keyClick(janela->windowHandle(), Qt::Key_Return); break;
    case Fecho::Esc: QTest::keyClick(janela->windowHandle(), Qt::Key_Escape); break;
    case Fecho::BotaoSim: botao(janela, "BitButtonSim")->click(); break;
    case Fecho::BotaoNao: botao(janela, "BitButtonNao")->click(); break;
    case Fecho::Janela: janela->close(); break;
    }
    if (guarda)
        QObject::disconnect(conexao);
    return f;
}

} // namespace

TEST(ViewMensagem, KindDecidesTheButtonsAndTheExactComparisonCounts)
{
    const struct
    {
        QString tipo;
        bool umBotao;
    } casos[] = {
        {QStringLiteral("OK"), true},       {QStringLiteral("AVISO"), true},
        {QStringLiteral("ERRO"), true},     {QStringLiteral("QUESTAO"), false},
        {QStringLiteral("aviso"), false},   {QStringLiteral("ERRO "), false},
        {QString(), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        QPointer<TViewMensagem> janela = abrirMensagem(c.tipo);
        EXPECT_TRUE(botao(janela, "BitButtonSim")->isVisible());
        EXPECT_EQ(botao(janela, "BitButtonNao")->isVisible(), !c.umBotao);
        EXPECT_EQ(botao(janela, "BitButtonSim")->text(),
                  c.umBotao ? QStringLiteral("OK [ENTER]") : QStringLiteral("SIM | ENTER"));
        EXPECT_EQ(botao(janela, "BitButtonNao")->text(), QStringLiteral("NÃO | ESC"));
        janela->close();
        processarExclusoes();
    }
}

TEST(ViewMensagem, EnterConfirmsAndEscOrClosingRefusesWhateverTheKind)
{
    const struct
    {
        QString tipo;
        Fecho como;
        bool resposta;
    } casos[] = {
        {QStringLiteral("AVISO"), Fecho::Return, true},  {QStringLiteral("AVISO"), Fecho::Enter, true},
        {QStringLiteral("AVISO"), Fecho::Esc, false},    {QStringLiteral("AVISO"), Fecho::BotaoSim, true},
        {QStringLiteral("ERRO"), Fecho::Janela, false},  {QStringLiteral("QUESTAO"), Fecho::Return, true},
        {QStringLiteral("QUESTAO"), Fecho::Esc, false},  {QStringLiteral("QUESTAO"), Fecho::BotaoNao, false},
        {QStringLiteral("QUESTAO"), Fecho::Janela, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo.toStdString() + " " + std::to_string(int(c.como)));
        QPointer<TViewMensagem> janela = abrirMensagem(c.tipo);
        ASSERT_FALSE(janela->bRespostaMSG);
        const Fechamento f = fechar(janela, c.como);
        ASSERT_TRUE(f.terminou);
        EXPECT_TRUE(janela.isNull() || !janela->isVisible());
        EXPECT_EQ(f.resposta, c.resposta);
        EXPECT_EQ(f.resultado, c.resposta ? QDialog::Accepted : QDialog::Rejected);
        processarExclusoes();
        EXPECT_TRUE(janela.isNull()) << "the box frees itself when it closes";
    }
}

TEST(ViewMensagem, LayoutCaptionAndLook)
{
    QPointer<TViewMensagem> janela = abrirMensagem(QStringLiteral("QUESTAO"));
    auto fechar = qScopeGuard([&] { janela->close(); processarExclusoes(); });
    janela->sTituloJanela = QStringLiteral("ERRO");
    janela->FormShow();
    EXPECT_EQ(janela->objectName(), QStringLiteral("ViewMensagem"));
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("ERRO - TAVO DELIVERY"));
    EXPECT_EQ(janela->size(), QSize(512, 228));
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize()) << "fixed border";
    EXPECT_FALSE(janela->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(janela->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(janela->palette().color(QPalette::Window), QColor(Qt::white));

    QLabel *mensagem = rotulo(janela, "LabelMensagem");
    EXPECT_EQ(mensagem->text(), QStringLiteral("Pedido gravado."));
    EXPECT_TRUE(mensagem->wordWrap());
    EXPECT_EQ(mensagem->textFormat(), Qt::PlainText) << "a message is never read as markup";
    EXPECT_EQ(mensagem->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(mensagem->font().pixelSize(), 13);
    EXPECT_TRUE(mensagem->font().bold());
    EXPECT_EQ(mensagem->palette().color(QPalette::WindowText), QColor(84, 84, 84));
    EXPECT_EQ(janela->findChild<QWidget *>(QStringLiteral("PanelFundo"))->palette().color(QPalette::Window),
              QColor(84, 84, 84));

    QLabel *imagem = rotulo(janela, "ImageIcone");
    EXPECT_EQ(imagem->size(), QSize(138, 156));
    EXPECT_EQ(imagem->geometry().topLeft(), QPoint(15, 15)) << "15-pixel margins";
    QWidget *faixa = janela->findChild<QWidget *>(QStringLiteral("PanelBotoes"));
    EXPECT_EQ(faixa->height(), 41);
    EXPECT_EQ(faixa->geometry().bottom(), janela->rect().bottom());

    QPushButton *sim = botao(janela, "BitButtonSim");
    QPushButton *nao = botao(janela, "BitButtonNao");
    for (QPushButton *b : {sim, nao}) {
        EXPECT_EQ(b->size(), QSize(125, 35));
        EXPECT_EQ(b->font().pixelSize(), 12);
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(84, 84, 84));
    }
    EXPECT_LT(nao->geometry().right(), sim->geometry().left()) << "NÃO left of SIM";
    EXPECT_GT(sim->geometry().left(), faixa->width() / 2) << "aligned to the right";
}

TEST(ViewMensagem, AnIconThatCannotBeLoadedLeavesTheTextAndTheAnswer)
{
    QTemporaryDir pasta;
    QFile estragado(pasta.filePath(QStringLiteral("erro.png")));
    ASSERT_TRUE(estragado.open(QIODevice::WriteOnly));
    estragado.write("isto nao e uma imagem");
    estragado.close();
    for (const QString &icone : {QStringLiteral("/nao/existe/erro.png"), QString(), estragado.fileName()}) {
        SCOPED_TRACE(icone.toStdString());
        QPointer<TViewMensagem> janela = abrirMensagem(QStringLiteral("ERRO"), icone);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_TRUE(rotulo(janela, "ImageIcone")->pixmap().isNull());
        EXPECT_EQ(rotulo(janela, "LabelMensagem")->text(), QStringLiteral("Pedido gravado."));
        EXPECT_TRUE(fechar(janela, Fecho::Return).resposta);
        processarExclusoes();
    }
    for (const char *arquivo : {"aviso.png", "erro.png", "pergunta.png"}) {
        SCOPED_TRACE(arquivo);
        QPointer<TViewMensagem> janela = abrirMensagem(QStringLiteral("AVISO"), ArquivoIcone(QLatin1String(arquivo)));
        const QPixmap imagem = rotulo(janela, "ImageIcone")->pixmap();
        EXPECT_FALSE(imagem.isNull()) << "the icons ship beside the program";
        EXPECT_LE(imagem.width(), 138);
        EXPECT_LE(imagem.height(), 156);
        janela->close();
        processarExclusoes();
    }
}

namespace {

// The real handler with the program's box installed, as main sets it up.
struct CaixaDoPrograma
{
    CaixaDoPrograma() { instalaViewMensagem(); }
    ~CaixaDoPrograma() { ui::setMessagePresenter(nullptr); }
};

struct Visto
{
    bool aberta = false;
    bool continuouAberta = false;
    QString titulo;
    QString tipo;
    QString icone;
    bool naoVisivel = false;
};

// Answers the modal box once it is running: looks at it, then closes it as asked.
void responderQuandoAbrir(Fecho como, Visto &visto)
{
    QTimer::singleShot(0, [como, &visto] {
        auto *janela = qobject_cast<TViewMensagem *>(QApplication::activeModalWidget());
        visto.aberta = janela && janela == ViewMensagem;
        if (!janela)
            return;
        visto.titulo = janela->windowTitle();
        visto.tipo = janela->sTipo;
        visto.icone = janela->sCaminhoIcone;
        visto.naoVisivel = botao(janela, "BitButtonNao")->isVisible();
        QPointer<TViewMensagem> guarda = janela;
        fechar(janela, como);
        visto.continuouAberta = guarda && guarda->isVisible();
        if (visto.continuouAberta)
            guarda->done(QDialog::Rejected);  // never leave the test waiting on a person
    });
}

} // namespace

TEST(ExibirMensagem, ShowsTheProgramBoxModallyAndReturnsTheAnswer)
{
    CaixaDoPrograma caixa;
    const struct
    {
        QString tipo;
        Fecho como;
        bool resposta;
    } casos[] = {
        {QStringLiteral("AVISO"), Fecho::Return, true}, {QStringLiteral("AVISO"), Fecho::Esc, false},
        {QStringLiteral("QUESTAO"), Fecho::Return, true}, {QStringLiteral("QUESTAO"), Fecho::Esc, false},
        {QStringLiteral("QUESTAO"), Fecho::Janela, false}, {QStringLiteral("aviso"), Fecho::BotaoNao, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo.toStdString() + " " + std::to_string(int(c.como)));
        Visto visto;
        responderQuandoAbrir(c.como, visto);
        const QString icone = ArquivoIcone(QStringLiteral("pergunta.png"));
        EXPECT_EQ(ExibirMensagem(QStringLiteral("Confirmação"), QStringLiteral("Deseja sair?"), icone, c.tipo),
                  c.resposta);
        EXPECT_TRUE(visto.aberta);
        EXPECT_FALSE(visto.continuouAberta);
        EXPECT_EQ(visto.titulo, QStringLiteral("Confirmação - TAVO DELIVERY"));
        EXPECT_EQ(visto.tipo, c.tipo);
        EXPECT_EQ(visto.icone, icone);
        EXPECT_EQ(visto.naoVisivel, c.tipo == QLatin1String("QUESTAO") || c.tipo == QLatin1String("aviso"));
        EXPECT_TRUE(ViewMensagem.isNull()) << "the box is gone once the answer is back";
    }
}

TEST(ExibirMensagem, PlainNoticesStayThePlatformBox)
{
    CaixaDoPrograma caixa;
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        shown = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ui::showMessage(QStringLiteral("TAVO DELIVERY"), QStringLiteral("Falhou"), ui::MessageIcon::Error),
              ui::Answer::Ok);
    EXPECT_EQ(shown, QStringLiteral("QMessageBox"));
}

TEST(ViewMensagem, EventBoundaryShowsFailuresAndDropsTheSilentAbort)
{
    tavo::ui::FakeDialogs dialogos;
    EXPECT_TRUE(tavo::ProtegeEvento([] {}));
    EXPECT_FALSE(tavo::ProtegeEvento([] { tavo::Abort(); }));
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_FALSE(tavo::ProtegeEvento([] { throw std::runtime_error("conexão perdida"); }));
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages().front().kind, QStringLiteral("ERRO"));
    EXPECT_EQ(dialogos.messages().front().text, QStringLiteral("conexão perdida"));
}

// A database error on screen is words; its statement and Firebird's status go to the log.
TEST(ViewMensagem, DatabaseErrorShowsWordsAndLogsTheStatement)
{
    QTemporaryDir pasta;
    ObjLog->setProgramDir(pasta.path());
    const auto restaura = qScopeGuard([] { ObjLog->setProgramDir(QString()); });
    tavo::test::TestDatabase banco;
    db::Connection conexao;
    conexao.open(banco.params());
    tavo::ui::FakeDialogs dialogos;
    EXPECT_FALSE(tavo::ProtegeEvento([&] {
        db::Query q(conexao);
        q.setSql(QStringLiteral("select CODIGO from TABELA_QUE_NAO_EXISTE where CODIGO = :C"));
        q.paramByName(QStringLiteral("C")).setAsInteger(1);
        q.open();
    }));
    ASSERT_EQ(dialogos.messages().size(), 1);
    const QString texto = dialogos.messages().front().text;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("O banco de dados recusou a operação."))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << texto.toStdString();
    QFile log(QDir(pasta.filePath(QStringLiteral("Log"))).filePath(TLog::nomeArquivo(QDate::currentDate())));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString registrado = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(registrado.contains(QStringLiteral("select CODIGO from TABELA_QUE_NAO_EXISTE where CODIGO = ?")))
        << registrado.toStdString();
    EXPECT_TRUE(registrado.contains(QStringLiteral("Table unknown"))) << registrado.toStdString();
}

// A duplicate key or a missing value on screen is the program's sentence, naming the field when
// the window shows that column; Firebird's text (constraint, table, value) goes to the log.
TEST(ViewMensagem, RefusedRowShowsTheProgramsSentenceAndLogsFirebirdsText)
{
    QTemporaryDir pasta;
    ObjLog->setProgramDir(pasta.path());
    const auto restaura = qScopeGuard([] { ObjLog->setProgramDir(QString()); });
    tavo::test::TestDatabase banco(tavo::test::DbMode::Embedded, tavo::test::TestSchema::DataLayer);
    db::Connection conexao;
    conexao.open(banco.params());
    const auto executa = [&](const char *sql) {
        db::Query q(conexao);
        q.setSql(QString::fromUtf8(sql));
        q.execSql();
    };
    executa("insert into ITEM (CODIGO, FKPEDIDO) values (900001, 1)");
    const RotuloDoCampo codigo = [](const QString &tabela, const QString &coluna) {
        return tabela == QLatin1String("ITEM") && coluna == QLatin1String("CODIGO") ? QStringLiteral("Código")
                                                                                      : QString();
    };
    const struct
    {
        const char *sql;
        bool janelaMostra;
        const char *texto;
        const char *registrado;
    } casos[] = {
        {"insert into ITEM (CODIGO, FKPEDIDO) values (900001, 1)", false, "Já existe um registro com esta chave.",
         "violation of PRIMARY or UNIQUE KEY constraint"},
        {"insert into ITEM (CODIGO, FKPEDIDO) values (900001, 1)", true,
         "Já existe um registro com este valor no campo Código.", "Problematic key value is (\"CODIGO\" = 900001)"},
        {"insert into ITEM (CODIGO, FKPEDIDO) values (null, 1)", true, "O campo Código é obrigatório e ficou sem valor.",
         "validation error for column \"ITEM\".\"CODIGO\""},
        // a column the window does not show: the sentence without a field
        {"insert into ITEM (CODIGO, FKPEDIDO) values (2, null)", true, "Um campo obrigatório ficou sem valor.",
         "validation error for column \"ITEM\".\"FKPEDIDO\""},
    };
    const QString log = QDir(pasta.filePath(QStringLiteral("Log"))).filePath(TLog::nomeArquivo(QDate::currentDate()));
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.sql) + (c.janelaMostra ? " na janela" : ""));
        QFile::remove(log);
        tavo::ui::FakeDialogs dialogos;
        EXPECT_FALSE(tavo::ProtegeEvento([&] { executa(c.sql); }, c.janelaMostra ? codigo : RotuloDoCampo()));
        ASSERT_EQ(dialogos.messages().size(), 1);
        EXPECT_EQ(dialogos.messages().front().text, QString::fromUtf8(c.texto));
        QFile registro(log);
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
        const QString registrado = QString::fromUtf8(registro.readAll());
        EXPECT_TRUE(registrado.contains(QString::fromUtf8(c.registrado))) << registrado.toStdString();
        EXPECT_TRUE(registrado.contains(QString::fromUtf8(c.texto))) << registrado.toStdString();
    }
}
