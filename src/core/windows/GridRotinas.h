#pragma once

#include <QChar>
#include <QColor>
#include <QString>

class QPainter;

namespace tavo::ui {
class DbGrid;
struct GridCell;
} // namespace tavo::ui

namespace tavo {

// Sizes the columns to fill the grid, in proportion to their fields' declared sizes.
void AjustarColunasGrid(ui::DbGrid &Grid);
// The same rule keeping `reserva` pixels of the client width free.
void DimensionarColunas(ui::DbGrid &Grid, int reserva);
// Shares the grid's spare width equally among its columns (never below 15 pixels).
void EsticarColunasGrid(ui::DbGrid &Grid);

// Striped rows for a grid's cell-drawing hook: grid.setOnDrawColumnCell(ZebrarGrid).
void ZebrarGrid(QPainter &Canvas, const ui::GridCell &Celula);
struct EstiloCelula
{
    QColor fundo;
    QColor texto;
    bool negrito = false;
};
// The colours ZebrarGrid gives a cell; `texto` invalid means the grid's own text colour.
EstiloCelula EstiloZebra(int RecNo, bool Selecionada);

// The digits of Texto; with Caractere given, Texto without every occurrence of it.
QString SomenteNumeros(const QString &Texto, const QString &Caractere = {});
// A document as CPF (11 digits) or CNPJ (14 or 15); other counts fill "**************".
QString MascaraCpfCnpj(const QString &Documento);
// The first Tamanho characters of Texto, padded on the right with Caractere.
QString CompletarDireita(const QString &Texto, QChar Caractere, int Tamanho);
// Plain ASCII: accents dropped, a fixed table for the common others, "?" for the rest.
QString ConverterAscii(const QString &Texto);

} // namespace tavo
