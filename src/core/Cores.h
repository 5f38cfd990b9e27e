#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavo {

// Colours as Config.ini holds them: the toolkit's names ("clSilver", "clBtnFace"), decimal or
// "$" hex numbers in the 0x00BBGGRR layout, and "#RGB"/"#RRGGBB" web colours. Empty when the
// text is not a colour, so the caller takes its default.
std::optional<QColor> TextoParaCor(const QString &texto);

// The colour names of the notation, in its order: standard, extended, then system colours.
QStringList NomesDeCores();

// Back to text: the name when the colour has one, otherwise "$00BBGGRR".
QString CorParaTexto(const QColor &cor);

} // namespace tavo
