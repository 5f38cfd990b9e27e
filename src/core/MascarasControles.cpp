// The masks on the controls that show them: line edits (data-aware ones write the field
// through their text) and labels. The formatting itself is Mascaras.cpp's.

#include "Mascaras.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace tavo {

namespace {

std::optional<QString> textoDoControle(QObject *controle)
{
    if (auto *edit = qobject_cast<QLineEdit *>(controle))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(controle))
        return label->text();
    return std::nullopt;
}

// setText, so that a data-aware edit writes its field as it does for the user's typing.
void gravarNoControle(QObject *controle, const QString &texto)
{
    if (auto *edit = qobject_cast<QLineEdit *>(controle))
        edit->setText(texto);
    else if (auto *label = qobject_cast<QLabel *>(controle))
        label->setText(texto);
}

} // namespace

void LimparMascara(QObject *Controle)
{
    if (const auto texto = textoDoControle(Controle))
        gravarNoControle(Controle, ExtrairDigitos(*texto));
}

void FormatarCampo(QObject *Controle, TTipoMascara Tipo, const QString &Extra)
{
    if (const auto texto = textoDoControle(Controle))
        gravarNoControle(Controle, FormatarPorTipo(*texto, Tipo, Extra));
}

} // namespace tavo
