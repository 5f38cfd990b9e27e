#include "FormStatus.h"

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace tavo {

QPointer<TFormStatus> FormStatus;

namespace {

QPointer<QWidget> &janelaPrincipal()
{
    static QPointer<QWidget> principal;
    return principal;
}

// The step that follows blocks this thread until the authority answers: a window the window
// system has not exposed yet would stay blank all that time. Waits for it a moment (without
// taking keys or clicks) and paints it now.
void pintaAgora(QWidget &janela)
{
    QElapsedTimer espera;
    espera.start();
    while (janela.windowHandle() && !janela.windowHandle()->isExposed() && espera.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    janela.repaint();
}

} // namespace

TFormStatus::TFormStatus(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormStatus"));
    setWindowTitle(QStringLiteral("Status"));
    setFixedSize(635, 80);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    fundo.setColor(QPalette::WindowText, Qt::black);
    setPalette(fundo);

    lblstatus = new QLabel(this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    lblstatus->setAlignment(Qt::AlignCenter);
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setBold(true);
    lblstatus->setFont(fonte);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblstatus);
}

void MostraStatus(const QString &texto)
{
    QWidget *principal = janelaPrincipal();
    if (!FormStatus)
        FormStatus = new TFormStatus(principal);
    FormStatus->lblstatus->setText(texto);
    ui::preparaJanela(*FormStatus, principal);  // centred each time it appears
    FormStatus->show();
    FormStatus->raise();
    pintaAgora(*FormStatus);
}

void EscondeStatus()
{
    if (FormStatus)
        FormStatus->hide();
}

void MostraEstadoServico(EstadoServico estado)
{
    if (estado == EstadoServico::Ocioso)
        EscondeStatus();
    else
        MostraStatus(textoEstado(estado));
}

void MostraTextoEstado(EstadoServico estado, const QString &texto)
{
    if (estado == EstadoServico::Ocioso)
        EscondeStatus();
    else if (!texto.isEmpty())
        MostraStatus(texto);
}

void instalaJanelaStatus(QWidget *principal)
{
    janelaPrincipal() = principal;
    setObservadorEstado(MostraEstadoServico);
    setObservadorTextoEstado(MostraTextoEstado);
}

} // namespace tavo
