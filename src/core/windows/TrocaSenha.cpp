#include "TrocaSenha.h"

#include "CampoSenha.h"
#include "ui/Componentes.h"
#include "ui/Dialogs.h"

#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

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
    tudo->addLayout(ui::linhaDeBotoes(btGrava, btCancel));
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
