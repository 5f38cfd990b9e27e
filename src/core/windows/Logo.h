#pragma once

#include <QIcon>
#include <QLabel>

namespace tavo {

// The program's logo (drawn from an SVG kept in the code, so no file can go missing), shown
// by the login, the splash and the update prompt.
QLabel *LogoTavo(QWidget *parent, const QString &objectName);

// The logo's round mark, in the sizes title bars and task bars ask for.
QIcon IconeTavo();

// The program's name and its window icon, for every window it opens. No display name is set,
// so the captions read exactly as the program writes them.
void IdentificaPrograma();

} // namespace tavo
