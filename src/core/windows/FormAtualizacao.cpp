#include "FormAtualizacao.h"

#include "FormsInformativos.h"
#include "Logo.h"
#include "ui/Dialogs.h"
#include "ui/Nomeado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

using ui::nomeado;

TFormAtualizacao::TFormAtualizacao(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAtualizacao"));
    setWindowTitle(QStringLiteral("Atualização do Tavo Gestor"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = nomeado(new QLabel(QStringLiteral("Tavo Delivery Update"), this), "LabelTitulo");
    layout->addWidget(titulo);
    layout->addWidget(LogoTavo(this, QStringLiteral("ImageLogo")));
    auto *aviso = nomeado(new QLabel(QStringLiteral(" HÁ UMA VERSÃO DISPONIVEL PARA ATUALIZAÇÃO..."), this),
                          "LabelAviso");
    aviso->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    layout->addWidget(aviso);
    LabelVersoes = nomeado(new QLabel(this), "LabelVersoes");
    layout->addWidget(LabelVersoes);
    LabelMensagem = nomeado(new QLabel(this), "LabelMensagem");
    LabelMensagem->setWordWrap(true);
    layout->addWidget(LabelMensagem);
    auto *botoes = new QHBoxLayout;
    BtnFechar = new QPushButton(QStringLiteral("ESC - FECHAR"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnAtualizar = new QPushButton(QStringLiteral("FAZER ATUALIZAÇÃO"), this);
    BtnAtualizar->setObjectName(QStringLiteral("BtnAtualizar"));
    // Enter must not install an update by itself: no default button.
    BtnFechar->setAutoDefault(false);
    BtnAtualizar->setAutoDefault(false);
    botoes->addWidget(BtnFechar);
    botoes->addWidget(BtnAtualizar);
    layout->addLayout(botoes);
    connect(BtnAtualizar, &QPushButton::clicked, this, [this] { iAtualizar = 1; accept(); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { iAtualizar = 0; reject(); });
}

void TFormAtualizacao::showEvent(QShowEvent *event)
{
    iAtualizar = 0;
    LabelVersoes->setText(QStringLiteral("VERSÃO ATUAL 2024.") + sVersao + QStringLiteral(" VERSÃO DISPONIVEL ")
                          + sWebAno + QLatin1Char('.') + sWebVersao);
    LabelMensagem->setText(QStringLiteral("ALGUMAS DAS MELHORIAS DO TAVO DELIVERY\n") + sMensagem);
    CentraNaTela(*this);
    QDialog::showEvent(event);
}

int PerguntaAtualizacao(const QString &sVersao, const QString &sWebAno, const QString &sWebVersao,
                        const QString &sMensagem)
{
    TFormAtualizacao form;
    form.sVersao = sVersao;
    form.sWebAno = sWebAno;
    form.sWebVersao = sWebVersao;
    form.sMensagem = sMensagem;
    ui::execModal(form);
    return form.iAtualizar;
}

} // namespace tavo
