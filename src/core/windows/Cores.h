#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavo {

// Colours as Config.ini holds them: the toolkit's names (standard "clSilver", extended
// "clCream", system "clBtnFace" or "clHotLight", "clNone", web "clWebAliceBlue"), decimal or
// "$" hex numbers in the 0x00BBGGRR layout (0xFF0000nn is system colour nn), and
// "#RGB"/"#RRGGBB" web colours. Empty when the text is not a colour, or is "clDefault" (the
// control's own colour), so the caller takes its default.
std::optional<QColor> TextoParaCor(const QString &texto);

// The colour names the settings window offers and writes, in the notation's order: standard,
// extended, then system colours.
QStringList NomesDeCores();

// Back to text: the name when the colour has one, otherwise "$00BBGGRR".
QString CorParaTexto(const QColor &cor);

} // namespace tavo
