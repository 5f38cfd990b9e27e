#include "frmLoginWindow.h"
#include "constantes/SituacaoCaixa.h"
#include "ui/Componentes.h"

#include "Abort.h"
#include "Logo.h"

#include "CampoSenha.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "TrocaSenha.h"
#include "ViewMensagem.h"
#include "ini/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tavo {

usercontrol::TUserControl *UserControl = nullptr;

namespace {

QString senhaInicial()
{
    for (const core::DemoLogin &l : core::demoLogins())
        if (l.login == QLatin1String("SUPORTE"))
            return l.password;
    return {};
}

// A new database has no supervisor profile; without it nobody could authorise.
void criaPerfilSupervisor(db::Connection &conn)
{
    db::Query q(conn);
    q.setSql(QStringLiteral(
        "insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) select 2, 'SUPERVISOR', 'P' "
        "from RDB$DATABASE where not exists (select 1 from UCTABUSERS where UCIDUSER = 2)"));
    q.execSql();
    conn.commit();
}

} // namespace

TfrmLoginWindow::TfrmLoginWindow(TDados &dados, QWidget *parent)
    : usercontrol::UCLoginWindow(parent),
      Query_Usuario(dados.Conexao),
      QueryLogado(dados.Conexao),
      m_dados(dados)
{
    setObjectName(QStringLiteral("frmLoginWindow"));
    // Ordered, so that the preselected position always names the same user.
    Query_Usuario.setSql(QStringLiteral("SELECT * FROM UCTABUSERS WHERE UCTYPEREC ='U' ORDER BY UCIDUSER"));
    QueryLogado.setSql(QStringLiteral("SELECT * FROM CONTAS WHERE ID_USUARIO =:ID_USUARIO ORDER BY CODIGO"));
    montaTela();
}

void TfrmLoginWindow::montaTela()
{
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(373, 397);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);

    img_logo = LogoTavo(this, QStringLiteral("img_logo"));
    EditUsuario = new QComboBox(this);
    EditUsuario->setObjectName(QStringLiteral("EditUsuario"));
    QFont negrito = EditUsuario->font();
    negrito.setBold(true);
    negrito.setPixelSize(16);
    EditUsuario->setFont(negrito);
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setFont(negrito);
    configuraCampoSenha(EditSenha);
    BtCancela = ui::botaoComando(this, "BtCancela", QStringLiteral("CANCELAR | ESC"), 36);
    btOK = ui::botaoComando(this, "btOK", QStringLiteral("CONFIRMAR | ENTER"), 36);
    lbEsqueci = new QLabel(QStringLiteral("Esqueci a senha"), this);
    lbEsqueci->setObjectName(QStringLiteral("lbEsqueci"));
    lbEsqueci->setVisible(false);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setVisible(false);

    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnlLogin"));
    auto *campos = new QVBoxLayout(painel);
    campos->addWidget(img_logo);
    campos->addSpacing(12);
    campos->addWidget(new QLabel(QStringLiteral("Usuário"), painel));
    campos->addWidget(EditUsuario);
    campos->addWidget(new QLabel(QStringLiteral("Senha"), painel));
    campos->addWidget(EditSenha);
    campos->addWidget(lbEsqueci);
    campos->addSpacing(12);
    campos->addWidget(btOK);
    campos->addWidget(BtCancela);
    auto *fundo = new QVBoxLayout(this);
    fundo->addStretch();
    fundo->addWidget(painel, 0, Qt::AlignHCenter);
    fundo->addStretch();
    fundo->addWidget(StatusBar);

    connect(BtCancela, &QPushButton::clicked, this, &TfrmLoginWindow::BtCancelaClick);
    // A login chosen from the list: the password is next.
    connect(EditUsuario, &QComboBox::activated, EditSenha, [this] { EditSenha->setFocus(); });
    connect(EditUsuario, &QComboBox::currentTextChanged, lbEsqueci,
            [this](const QString &texto) { lbEsqueci->setEnabled(!texto.isEmpty()); });
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(EditUsuario),
                       static_cast<QWidget *>(EditSenha), static_cast<QWidget *>(BtCancela),
                       static_cast<QWidget *>(btOK)})
        w->installEventFilter(this);
}

void TfrmLoginWindow::showEvent(QShowEvent *event)
{
    UCLoginWindow::showEvent(event);
    FormShow();
}

// [STANDARD USER] LOGIN: the position of the preselected login; anything but a number is 0.
int TfrmLoginWindow::loginPadrao() const
{
    return IniFile(m_dados.configPath()).readInteger(QStringLiteral("STANDARD USER"), QStringLiteral("LOGIN"), 0);
}

void TfrmLoginWindow::FormShow()
{
    const int padrao = loginPadrao();
    Query_Usuario.close();
    Query_Usuario.open();
    EditUsuario->clear();
    for (Query_Usuario.first(); !Query_Usuario.eof(); Query_Usuario.next())
        EditUsuario->addItem(Query_Usuario.fieldByName(QStringLiteral("UCLOGIN")).asString());
    EditSenha->clear();
    EditUsuario->setCurrentIndex(padrao >= 0 && padrao < EditUsuario->count() ? padrao : -1);
    EditSenha->setFocus();
}

// Every till account of the user must be open on this computer; an empty user field has
// nobody to check (the engine refuses the empty login).
bool TfrmLoginWindow::btOKClick()
{
    const QString usuario = EditUsuario->currentText();
    if (usuario.isEmpty() || !Query_Usuario.locate(QStringLiteral("UCLOGIN"), usuario))
        return true;
    QueryLogado.close();
    QueryLogado.paramByName(QStringLiteral("ID_USUARIO"))
        .setAsInteger(Query_Usuario.fieldByName(QStringLiteral("UCIDUSER")).asInteger());
    QueryLogado.open();
    const QString computador = m_dados.Getcomputer();
    for (QueryLogado.first(); !QueryLogado.eof(); QueryLogado.next()) {
        if (SituacaoCaixaDe(QueryLogado.fieldByName(QStringLiteral("SITUACAO")).asString()) == SituacaoCaixa::Aberto
            && QueryLogado.fieldByName(QStringLiteral("NOME_TERMINAL")).asString() == computador)
            continue;
        ExibirAviso(QStringLiteral("ESSE USUÁRIO JÁ ESTA LOGADO EM OUTRO COMPUTADOR.\n"
                                   "FAÇA O LOGIN COM OUTRO USUARIO!"));
        return false;
    }
    return true;
}

void TfrmLoginWindow::BtCancelaClick()
{
    m_dados.vNomeTela = QStringLiteral("Cancelar");
    cancela();
}

QString TfrmLoginWindow::login() const
{
    return EditUsuario->currentText();
}

QString TfrmLoginWindow::senha() const
{
    return EditSenha->text();
}

QAbstractButton *TfrmLoginWindow::botaoConfirma() const
{
    return btOK;
}

void TfrmLoginWindow::senhaRecusada()
{
    EditSenha->setFocus();
    EditSenha->selectAll();
}

// Enter confirms once (whatever control holds the focus) and, outside the password, moves
// on to the next control; Esc cancels.
bool TfrmLoginWindow::teclaEnter(QObject *origem)
{
    btOK->click();
    if (isVisible() && origem != EditSenha)
        focusNextChild();
    return true;
}

bool TfrmLoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
            return teclaEnter(watched);
        if (tecla == Qt::Key_Escape) {
            BtCancela->click();
            return true;
        }
    }
    return UCLoginWindow::eventFilter(watched, event);
}

bool executaLogin(TDados &dados)
{
    delete UserControl;
    UserControl = new usercontrol::TUserControl(dados.Conexao, qApp);
    usercontrol::TUserControl &uc = *UserControl;
    uc.Settings.InitialPassword = senhaInicial();
    uc.LoginWindow = [&dados] { return std::make_unique<TfrmLoginWindow>(dados); };
    uc.TrocaSenhaWindow = [] { return std::make_unique<TTrocaSenha>(); };
    uc.OnLoginSucess = [&dados](usercontrol::TUserControl &, int IdUser, bool, const QString &, const QString &,
                                const QString &Nome, const QString &) {
        dados.vNomeTela = QStringLiteral("Liberado");
        dados.idUsuario = IdUser;
        dados.vUsuario = Nome;
    };
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &uc, [&uc, &dados] {
        dados.Conexao.stopReconnecting();  // the end never waits on a lost link
        try {
            uc.Logoff();
        } catch (const std::exception &) {
            // the program is ending; a stale row is cleared at the next login here
        }
    });
    try {
        if (uc.CriaLoginInicial())
            criaPerfilSupervisor(dados.Conexao);
        return uc.Execute();
    } catch (const std::exception &e) {
        ExibirErro(TextoDoErro(e));
        return false;
    }
}

} // namespace tavo
