#include "FormSplash.h"

#include "Dados.h"
#include "FormsInformativos.h"
#include "Logo.h"
#include "ui/Dialogs.h"
#include "ui/Nomeado.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tavo {

using ui::nomeado;

TFormSplash::TFormSplash(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(LogoTavo(this, QStringLiteral("ImageLogo")));
    LabelTexto = nomeado(new QLabel(this), "LabelTexto");
    LabelTexto->setAlignment(Qt::AlignCenter);
    LabelTexto->setMargin(6);
    layout->addWidget(LabelTexto);
    TimerContador = new QTimer(this);
    TimerContador->setObjectName(QStringLiteral("TimerContador"));
    TimerContador->setSingleShot(true);
    TimerContador->setInterval(5000);
    connect(TimerContador, &QTimer::timeout, this, &QDialog::accept);
}

void TFormSplash::showEvent(QShowEvent *event)
{
    LabelTexto->setText(QStringLiteral("EMPRESA: ") + CampoEmpresa("FANTASIA") + QStringLiteral(" - VERSÃO: ")
                        + TDados::VersaoAplicativo(QCoreApplication::applicationFilePath()));
    CentraNaTela(*this);
    TimerContador->start();
    QDialog::showEvent(event);
}

void MostraSplash(QWidget *parent)
{
    TFormSplash splash(parent);
    ui::execModal(splash);
}

} // namespace tavo
