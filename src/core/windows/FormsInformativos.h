#pragma once

#include <QString>

class QWidget;

namespace tavo {

// What the splash, the about window and the update prompt share.

// A column of Dados's company row; empty while there is no module or no row.
QString CampoEmpresa(const char *coluna);

// Centres the window, at its natural size, on the primary screen.
void CentraNaTela(QWidget &w);

} // namespace tavo
