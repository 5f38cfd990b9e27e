#include "SenhaForm.h"

#include "CampoSenha.h"
#include "ui/Componentes.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

TSenhaForm::TSenhaForm(QWidget *parent)
    : QDialog(parent),
      edtSenha(campoSenha(this, "edtSenha")),
      edtConfirmaSenha(campoSenha(this, "edtConfirmaSenha")),
      LabelSenha(ui::rotulo(this, "LabelSenha", QStringLiteral("Senha :"))),
      LabelConfirma(ui::rotulo(this, "LabelConfirma", QStringLiteral("Confirmação :"))),
      btnOK(ui::botao(this, "btnOK", QStringLiteral("ENTRAR [ENTER]"))),
      BtCancel(ui::botao(this, "BtCancel", QStringLiteral("CANCELAR [ESC]")))
{
    setObjectName(QStringLiteral("SenhaForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *campos = new QFormLayout;
    campos->addRow(LabelSenha, edtSenha);
    campos->addRow(LabelConfirma, edtConfirmaSenha);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(campos);
    tudo->addLayout(ui::linhaDeBotoes(btnOK, BtCancel));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtSenha->setFocus();
}

void TSenhaForm::defineUsuario(const QString &nome, const QString &login)
{
    m_nome = nome;
    m_login = login;
    setWindowTitle(QStringLiteral("Definir senha do usuário : \"%1\"").arg(login));
    setMinimumWidth(ui::LarguraDoTitulo(*this, windowTitle()));
}

void TSenhaForm::done(int result)
{
    if (result != QDialog::Rejected) {
        const QString problema = fUserControl
            ? fUserControl->NewPasswordProblem(edtSenha->text(), edtConfirmaSenha->text(), m_nome, m_login)
            : QStringLiteral("Senha sem controle de usuários.");
        if (!problema.isEmpty()) {
            ui::showMessage(ui::TituloPrograma, problema, ui::MessageIcon::Warning);
            edtSenha->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

} // namespace tavo
