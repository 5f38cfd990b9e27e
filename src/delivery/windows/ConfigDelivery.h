#pragma once

#include <QColor>
#include <QString>

namespace tavo {

class IniFile;

// The look of the order cards, Config.ini [DELIVERY]. A key that is missing, or whose value is
// not a colour, takes its default: one bad value must not stop the program from starting.
struct TAparenciaCartao
{
    QColor fundo{0xC0, 0xC0, 0xC0};        // "FUNDO BACKGROUD", clSilver
    QColor texto{0, 0, 0};                 // "TEXTO BACKGRAUD", clBlack
    QColor fundoTopo{0x80, 0x80, 0x80};    // "FUNDO TOPO", clGray
    QColor textoTopo{0xFF, 0xFF, 0xFF};    // "TEXTO TOPO", clWhite
    QColor fundoBotoes{0x80, 0x80, 0x80};  // "FUNDO BOTOES", clGray
    bool imagensPretas = false;            // "IMAGENS BOTOES" = "Preta"; anything else is white

    static TAparenciaCartao Le(const IniFile &ini);
    QColor CorImagens() const;
};

// The widths of the card panel ([DELIVERY] "PAINEL ENTREGA") the settings window offers. The
// narrowest still holds two columns of cards and the panel's foot (the count and the search) whole;
// the board shows a narrower value from a hand-edited file at this width, and never lets the panel
// run past its window.
inline constexpr int PainelEntregaMinimo = 470;
inline constexpr int PainelEntregaMaximo = 1920;
// The order lines the detail panel shows at once ([DELIVERY] "ITENS"): more than fit on the
// tallest screen make no sense, and the panel's height is their product with a line's.
inline constexpr int ItensMaximo = 50;

// Everything the board reads from Config.ini [DELIVERY]. An integer key that is missing, not a
// number, not positive or above its maximum (PainelEntregaMaximo, ItensMaximo) takes its
// default.
struct TConfigDelivery
{
    int painelEntrega = 680;                  // "PAINEL ENTREGA": width of the card panel
    int itens = 5;                            // "ITENS": order lines visible at once
    QString controlarVias = QStringLiteral("Não");  // "CONTROLAR VIAS": "Sim" = copies by hour
    TAparenciaCartao aparencia;

    static TConfigDelivery Le(const IniFile &ini);
};

} // namespace tavo
