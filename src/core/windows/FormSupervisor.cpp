#include "FormSupervisor.h"
#include "ui/Componentes.h"

#include "CampoSenha.h"
#include "Dados.h"
#include "ui/Dialogs.h"
#include "usercontrol/UserControl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

QPointer<TFormSupervisor> FormSupervisor;

namespace {


} // namespace

TFormSupervisor::TFormSupervisor(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), qrySupervisor(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormSupervisor"));
    qrySupervisor.setSql(QStringLiteral(
        "select * from UCTABUSERS where UCPROFILE = 2 and UCINATIVE = 0 order by UCLOGIN"));
    montaTela();
    carregaSupervisores();
}

void TFormSupervisor::montaTela()
{
    setWindowTitle(QStringLiteral("SUPERVISOR"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    labelTitulo = new QLabel(QStringLiteral("Para proseguir você deve solicitar a senha do supervisor"), this);
    labelTitulo->setObjectName(QStringLiteral("labelTitulo"));
    labelTitulo->setWordWrap(true);
    labelTitulo->setAlignment(Qt::AlignCenter);
    labelTitulo->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    cbEmpresa = new QComboBox(this);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    // The list drops down below the field instead of over it, leaving the heading in sight.
    cbEmpresa->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    configuraCampoSenha(Edit2);
    BitBtn1 = ui::botaoComando(this, "BitBtn1", QStringLiteral("LIBERAR"));
    BitBtn2 = ui::botaoComando(this, "BitBtn2", QStringLiteral("FECHAR"));

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuário"), cbEmpresa);
    campos->addRow(QStringLiteral("Senha"), Edit2);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(labelTitulo);
    tudo->addLayout(campos);
    tudo->addLayout(botoes);
    setMinimumWidth(340);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormSupervisor::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormSupervisor::BitBtn2Click);
    for (QWidget *w : {static_cast<QWidget *>(cbEmpresa), static_cast<QWidget *>(Edit2),
                       static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2)})
        w->installEventFilter(this);
    cbEmpresa->setFocus();
}

void TFormSupervisor::carregaSupervisores()
{
    qrySupervisor.open();
    for (qrySupervisor.first(); !qrySupervisor.eof(); qrySupervisor.next())
        cbEmpresa->addItem(qrySupervisor.fieldByName(QStringLiteral("UCLOGIN")).asString(),
                           QVariant::fromValue(qrySupervisor.fieldByName(QStringLiteral("UCIDUSER")).asInteger()));
    cbEmpresa->setCurrentIndex(-1);
}

// The password is verified against the chosen supervisor only: he is the one answerable
// for the authorisation.
void TFormSupervisor::BitBtn1Click()
{
    if (cbEmpresa->currentIndex() < 0) {
        ui::showMessage(ui::TituloPrograma, QStringLiteral("Selecione Usuário"));
        return;
    }
    const bool achou = qrySupervisor.locate(QStringLiteral("UCIDUSER"),
                                            db::Value(cbEmpresa->currentData().toLongLong()));
    if (achou && usercontrol::CheckPassword(Edit2->text(),
                                            qrySupervisor.fieldByName(QStringLiteral("UCPASSWORD")).asString())) {
        m_dados.vAutorizar = true;
        accept();
        return;
    }
    ui::showMessage(ui::TituloPrograma, QStringLiteral("Senha inválida!"));
    Edit2->setFocus();
}

void TFormSupervisor::BitBtn2Click()
{
    reject();
}

// Enter moves to the next control (from the password on to "LIBERAR") and presses a button;
// the list drops down on entry.
bool TFormSupervisor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (auto *b = qobject_cast<QAbstractButton *>(watched))
                b->click();
            else
                focusNextChild();
            return true;
        }
    }
    // The list drops down on entry, not again when it closes and gives the focus back.
    if (event->type() == QEvent::FocusIn && watched == cbEmpresa && cbEmpresa->count() > 0
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        cbEmpresa->showPopup();
    return TFormTraduzida::eventFilter(watched, event);
}

bool SupervisorAutoriza(bool condicao, const QString &titulo, QWidget *parent)
{
    if (!condicao)
        return true;
    // A supervisor logged on authorises by himself.
    Dados->vAutorizar = true;
    if (!Dados->eSupervisor) {
        Dados->vAutorizar = false;
        TFormSupervisor janela(*Dados, parent);
        FormSupervisor = &janela;
        if (!titulo.isEmpty())
            janela.labelTitulo->setText(titulo);
        ui::execModal(janela);
    }
    return Dados->vAutorizar;
}

} // namespace tavo
