#include "CampoSenha.h"

#include <QLineEdit>

namespace tavo {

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

QLineEdit *campoSenha(QWidget *dono, const char *nome)
{
    auto *campo = new QLineEdit(dono);
    campo->setObjectName(QLatin1String(nome));
    configuraCampoSenha(campo);
    return campo;
}

} // namespace tavo
