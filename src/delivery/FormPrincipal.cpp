#include "FormPrincipal.h"

#include "Dados.h"

#include <QLabel>

namespace tavo {

TFormPrincipal::TFormPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowTitle(QStringLiteral("TAVO DELIVERY"));
    auto *label = new QLabel(this);
    if (Dados && Dados->qryEmpresa.isActive())
        label->setText(QStringLiteral("%1 — %2").arg(Dados->qryEmpresa.fieldByName(QStringLiteral("FANTASIA")).asString(),
                                                    Dados->Conexao.params().connectionString()));
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1024, 700);
}

} // namespace tavo
