#pragma once

namespace tavo::ui {

// Gives the report layer the system's printers (Qt's CUPS printer) and the print preview, drawn
// through the dialog seam; usaDialogosDaTela calls it.
void usaImpressorasDoSistema();

} // namespace tavo::ui
