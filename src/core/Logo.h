#pragma once

#include <QLabel>

namespace tavo {

// The program's logo (drawn from an SVG kept in the code, so no file can go missing), shown
// by the login, the splash and the update prompt.
QLabel *LogoTavo(QWidget *parent, const QString &objectName);

} // namespace tavo
