#include "FormUserPerf.h"

#include "Abort.h"
#include "Frame_Profile.h"
#include "UCFrame_User.h"
#include "UsuariosAuxiliar.h"

#include "ui/Componentes.h"
#include "ui/Dialogs.h"
#include "usercontrol/UserControl.h"
#include "usercontrol/UserTables.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavo {

using usercontrol::TUserControl;
using namespace usuarios;

QPointer<TFormUserPerf> FormUserPerf;

namespace {

QToolButton *link(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = ui::componente<QToolButton>(dono, nome);
    b->setText(texto);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TFormUserPerf::TFormUserPerf(TUserControl &uc, const QList<QAction *> &acoes, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      qUsuarios(uc.Conexao()),
      qPerfis(uc.Conexao()),
      SpeedUser(link(this, "SpeedUser", QStringLiteral("&Usuários"))),
      SpeedPerfil(link(this, "SpeedPerfil", QStringLiteral("&Perfil"))),
      SpeedLog(link(this, "SpeedLog", QStringLiteral("&Log"))),
      SpeedUserLog(link(this, "SpeedUserLog", QStringLiteral("Usuários Logados"))),
      SBSair(link(this, "SBSair", QStringLiteral("Fechar"))),
      LbDescricao(ui::rotulo(this, "LbDescricao", QString())),
      Panel3(ui::componente<QWidget>(this, "Panel3")),
      m_uc(uc),
      m_acoes(acoes)
{
    setObjectName(QStringLiteral("FormUserPerf"));
    setWindowTitle(QStringLiteral("Controle de Usuários"));
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    qPerfis.setSql(usercontrol::sqlListaPerfis());
    if (!abreListas())
        return;
    // The engine's log and logged-users features are off.
    SpeedLog->hide();
    SpeedUserLog->hide();
    SpeedUser->setText(QStringLiteral("Usuário"));
    SpeedPerfil->setText(QStringLiteral("Perfil"));
    SpeedUserLog->setText(QStringLiteral("Usuários Logados"));
    trocaSecao(new TUCFrame_User(*this), QStringLiteral("Cadastro de Usuários"));
}

void TFormUserPerf::montaTela()
{
    connect(SpeedUser, &QToolButton::clicked, this, &TFormUserPerf::SpeedUserClick);
    connect(SpeedPerfil, &QToolButton::clicked, this, &TFormUserPerf::SpeedPerfilClick);
    connect(SBSair, &QToolButton::clicked, this, &QWidget::close);
    auto *links = new QVBoxLayout;
    for (QToolButton *b : {SpeedUser, SpeedPerfil, SpeedLog, SpeedUserLog})
        links->addWidget(b);
    links->addStretch();
    links->addWidget(SBSair);
    for (QToolButton *b : {SpeedUser, SpeedPerfil, SpeedLog, SpeedUserLog, SBSair})
        b->installEventFilter(this);
    new QVBoxLayout(Panel3);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);
    auto *direita = new QVBoxLayout;
    QFont f = LbDescricao->font();
    f.setBold(true);
    LbDescricao->setFont(f);
    direita->addWidget(LbDescricao);
    direita->addWidget(Panel3, 1);
    auto *tudo = new QHBoxLayout(this);
    tudo->addLayout(links);
    tudo->addLayout(direita, 1);
    setFixedSize(720, 440);
}

// The links underline themselves while the mouse is over them.
bool TFormUserPerf::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QToolButton *>(watched);
    if (b && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont f = b->font();
        f.setUnderline(event->type() == QEvent::Enter);
        b->setFont(f);
    }
    return QWidget::eventFilter(watched, event);
}

void TFormUserPerf::showEvent(QShowEvent *event)
{
    setWindowTitle(QStringLiteral("Segurança"));
    QWidget::showEvent(event);
}

// The users list under the chosen order; any column but those of the list is ignored.
void TFormUserPerf::ordenaUsuarios(const QString &coluna)
{
    const QString sql = usercontrol::sqlListaUsuarios(coluna);
    if (sql.isEmpty())
        return;
    qUsuarios.close();
    qUsuarios.setSql(sql);
    qUsuarios.open();
}

bool TFormUserPerf::abreListas()
{
    try {
        ordenaUsuarios(QStringLiteral("LOGIN"));
        abrePerfis();
        return true;
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
        return false;
    }
}

void TFormUserPerf::abrePerfis()
{
    if (qPerfis.isActive())
        qPerfis.refresh();
    else
        qPerfis.open();
}

void TFormUserPerf::trocaSecao(QWidget *secao, const QString &titulo)
{
    delete m_secao;
    m_secao = secao;
    Panel3->layout()->addWidget(secao);
    LbDescricao->setText(titulo);
}

void TFormUserPerf::SpeedUserClick()
{
    if (frameUsuarios())
        return;
    if (abreListas())
        trocaSecao(new TUCFrame_User(*this), QStringLiteral("Cadastro de Usuários"));
}

void TFormUserPerf::SpeedPerfilClick()
{
    if (framePerfis())
        return;
    comAviso([this] {
        abrePerfis();
        trocaSecao(new TFrame_Profile(*this), QStringLiteral("Perfil de Usuários"));
    });
}

TUCFrame_User *TFormUserPerf::frameUsuarios() const
{
    return qobject_cast<TUCFrame_User *>(m_secao);
}

TFrame_Profile *TFormUserPerf::framePerfis() const
{
    return qobject_cast<TFrame_Profile *>(m_secao);
}

void TFormUserPerf::abreDireitos(int id, bool usuario, const QString &nome, int perfil)
{
    if (UserPermis) {
        UserPermis->raise();
        UserPermis->activateWindow();
        return;
    }
    UserPermis = new TUserPermis(m_uc, m_acoes, id, usuario, nome, perfil);
    ui::preparaJanela(*UserPermis, this);
    UserPermis->show();
}

TFormUserPerf *abreFormUserPerf(TUserControl &uc, const QList<QAction *> &acoes, const QWidget *sobre)
{
    if (!FormUserPerf) {
        FormUserPerf = new TFormUserPerf(uc, acoes);
        ui::preparaJanela(*FormUserPerf, sobre);
        FormUserPerf->show();
    }
    FormUserPerf->raise();
    FormUserPerf->activateWindow();
    return FormUserPerf;
}

} // namespace tavo
