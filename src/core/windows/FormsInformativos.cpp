#include "FormsInformativos.h"

#include "Dados.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tavo {

QString CampoEmpresa(const char *coluna)
{
    if (!Dados || !Dados->qryEmpresa.isActive() || Dados->qryEmpresa.isEmpty())
        return {};
    return Dados->qryEmpresa.fieldByName(QString::fromLatin1(coluna)).asString();
}

void CentraNaTela(QWidget &w)
{
    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        w.adjustSize();
        QRect r = w.frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        w.move(r.topLeft());
    }
}

} // namespace tavo
