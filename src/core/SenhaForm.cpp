#include "SenhaForm.h"
#include "ui/Componentes.h"

#include "ui/Dialogs.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

namespace {


QLineEdit *campoSenha(QWidget *dono, const char *nome)
{
    auto *campo = new QLineEdit(dono);
    campo->setObjectName(QLatin1String(nome));
    configuraCampoSenha(campo);
    return campo;
}

QHBoxLayout *linhaDeBotoes(QPushButton *a, QPushButton *b)
{
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(a);
    linha->addWidget(b);
    return linha;
}

} // namespace

void configuraCampoSenha(QLineEdit *campo)
{
    campo->setEchoMode(QLineEdit::Password);
    campo->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    campo->setMaxLength(10);
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString &texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        const int cursor = campo->cursorPosition();
        campo->setText(maiusculo);
        campo->setCursorPosition(qMin(cursor, campo->text().size()));
    });
}

// ---- TSenhaForm ---------------------------------------------------------------------------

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
    tudo->addLayout(linhaDeBotoes(btnOK, BtCancel));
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

// ---- TTrocaSenha --------------------------------------------------------------------------

TTrocaSenha::TTrocaSenha(QWidget *parent)
    : usercontrol::UCTrocaSenhaWindow(parent),
      EditAtu(campoSenha(this, "EditAtu")),
      EditNova(campoSenha(this, "EditNova")),
      EditConfirma(campoSenha(this, "EditConfirma")),
      btGrava(ui::botao(this, "btGrava", QStringLiteral("&Gravar"))),
      btCancel(ui::botao(this, "btCancel", QStringLiteral("Cancelar")))
{
    setObjectName(QStringLiteral("TrocaSenha"));
    setWindowTitle(QStringLiteral("Segurança"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *titulo = ui::rotulo(this, "LbDescricao", QStringLiteral("Trocar Senha"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 4);
    titulo->setFont(negrito);
    auto *campos = new QFormLayout;
    campos->addRow(ui::rotulo(this, "lbSenhaAtu", QStringLiteral("Senha Atual :")), EditAtu);
    campos->addRow(ui::rotulo(this, "lbNovaSenha", QStringLiteral("Nova Senha :")), EditNova);
    campos->addRow(ui::rotulo(this, "lbConfirma", QStringLiteral("Confirmação :")), EditConfirma);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(titulo);
    tudo->addLayout(campos);
    tudo->addLayout(linhaDeBotoes(btGrava, btCancel));
    btGrava->setDefault(true);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    EditAtu->setFocus();
}

QString TTrocaSenha::senhaAtual() const
{
    return EditAtu->text();
}

QString TTrocaSenha::novaSenha() const
{
    return EditNova->text();
}

QString TTrocaSenha::confirmacao() const
{
    return EditConfirma->text();
}

QAbstractButton *TTrocaSenha::botaoGravar() const
{
    return btGrava;
}

bool TTrocaSenha::podeFechar()
{
    if (ForcarTroca)
        ui::showMessage(ui::TituloPrograma, QStringLiteral("Mudança de senha obrigatória"), ui::MessageIcon::Warning);
    return !ForcarTroca;
}

void TTrocaSenha::reject()
{
    if (podeFechar())
        QDialog::reject();
}

} // namespace tavo
