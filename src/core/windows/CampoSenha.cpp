#include "CampoSenha.h"

#include "ui/Componentes.h"

#include <QLineEdit>

namespace tavo {

void configuraCampoSenha(QLineEdit *campo)
{
    campo->setEchoMode(QLineEdit::Password);
    campo->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    campo->setMaxLength(10);
    ui::maiusculas(campo);
}

QLineEdit *campoSenha(QWidget *dono, const char *nome)
{
    auto *campo = new QLineEdit(dono);
    campo->setObjectName(QLatin1String(nome));
    configuraCampoSenha(campo);
    return campo;
}

} // namespace tavo
