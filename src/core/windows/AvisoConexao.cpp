#include "AvisoConexao.h"

#include "db/Connection.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace tavo {

namespace {

QLabel *janelaDoAviso()
{
    static QPointer<QLabel> aviso;
    if (!aviso) {
        aviso = new QLabel;
        aviso->setObjectName(QStringLiteral("AvisoConexao"));
        aviso->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        aviso->setAttribute(Qt::WA_ShowWithoutActivating);
        aviso->setAlignment(Qt::AlignCenter);
        aviso->setMargin(16);
        aviso->setStyleSheet(QStringLiteral("QLabel { background: #FFF4CE; border: 1px solid #C8A400; }"));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, aviso, &QObject::deleteLater);
    }
    return aviso;
}

} // namespace

void instalaAvisoReconexao(db::Connection &conexao)
{
    conexao.setReconnectObserver([](const db::ReconnectProgress &p) {
        QLabel *aviso = janelaDoAviso();
        if (p.stage != db::ReconnectProgress::Stage::Trying) {
            aviso->hide();
            return;
        }
        aviso->setText(QStringLiteral("A conexão com o banco de dados foi perdida.\n"
                                      "Reconectando (tentativa %1 de %2)...")
                           .arg(p.attempt)
                           .arg(p.attempts));
        aviso->adjustSize();
        aviso->show();
        aviso->raise();
        // Painted now: the tries run on this thread and keep the event loop waiting.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

} // namespace tavo
