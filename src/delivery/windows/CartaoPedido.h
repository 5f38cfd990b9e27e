#pragma once

#include "ConfigDelivery.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractScrollArea;

#include <functional>
#include <optional>

namespace tavo {

// An SVG file drawn at the given size in one opaque colour over its own shape. A missing or
// unreadable file gives a null image, so the card is drawn without that icon.
QImage CarregaIcone(const QString &arquivo, const QColor &cor, int lado = 32);

// A text cut into at most `maxLinhas` lines of `largura` pixels in that font, at word breaks
// (anywhere in a word longer than a line); the last line ends in "…" when the text needs more.
QStringList CortaEmLinhas(const QString &texto, const QFont &fonte, int largura, int maxLinhas);

// The room a list whose cards flow in columns lays them in whole: its viewport without scroll
// bars, less the horizontal bar's height, which the list keeps free whether the bar shows or not.
QSize AreaDosCartoes(const QAbstractScrollArea &lista);

// Draws one order card of TModeloPedidos. The icons are read by Configura only (at start and
// on "ATUALIZAR CONFIGURAÇÕES"), never while painting.
class TCartaoPedido : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Icone { Cancelar, Imprimir, Editar, Fechar };

    // A card's designed size, and how far it gives (or, in width, takes) so whole columns and
    // rows fill the board.
    static constexpr int Largura = 225;
    static constexpr int LarguraMinima = 205;
    static constexpr int LarguraMaxima = 245;
    static constexpr int Altura = 185;
    static constexpr int AlturaMinima = 177;
    static constexpr int Margem = 2;
    static constexpr int AlturaTopo = 28;
    static constexpr int AlturaBotoes = 36;
    static constexpr int LadoIcone = 32;

    explicit TCartaoPedido(QObject *parent = nullptr);

    // pastaPrograma holds Icones/money.svg (open order) and Icones/helmet.svg (paid order).
    void Configura(const TAparenciaCartao &aparencia, const QString &pastaPrograma);
    const TAparenciaCartao &Aparencia() const { return m_aparencia; }
    const QImage &IconeDinheiro() const { return m_dinheiro; }
    const QImage &IconeCapacete() const { return m_capacete; }

    // A card's cell for the room the list lays its cards in: as many whole columns and rows as
    // fit at the smallest card, sharing the room, within the cards' range.
    static QSize TamanhoCelula(const QSize &util);
    // Takes the cell for that room; true when it changed (the list must be laid out again).
    bool Ajusta(const QSize &util);
    QSize Celula() const { return m_celula; }

    // The card inside a list cell (the cell less its margins), and an icon inside it: the board asks which icon a click hit.
    static QRect RetanguloCartao(const QRect &celula);
    static QRect RetanguloIcone(const QRect &celula, Icone icone);
    static std::optional<Icone> IconeEm(const QRect &celula, const QPoint &ponto);
    // The icon's hint, shown as its tool-tip: its key and what it does.
    static QString Dica(Icone icone);
    // The tint over the card's background for the cell's state; alpha 0 when none.
    static QColor Realce(const QStyleOptionViewItem &option, bool selecionado);

    // What the card's body shows between its bands, each text whole on its lines: the customer's
    // name (at most two lines) with the WhatsApp on a line of its own under it, the logo in the
    // middle, the payment (at most two lines) and the total at the foot.
    struct TextoCartao {
        QRect area;
        QStringList linhas;
        QFont fonte;
    };
    struct CorpoCartao {
        TextoCartao nome, whatsapp, pagamento, total;
        QRect logo;  // empty when the body has no room for it
    };
    static CorpoCartao Corpo(const QRect &cartao, const QFont &base, const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The hint of the icon under the mouse.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Whether the logged-on user may use an icon's action; an icon he may not is drawn faded.
    // Unset: every icon is drawn as usable.
    std::function<bool(Icone)> IconeLiberado;

private:
    void desenhaTopo(QPainter &p, const QRect &cartao, const QModelIndex &index) const;
    void desenhaCorpo(QPainter &p, const QRect &cartao, const QModelIndex &index) const;
    void desenhaBotoes(QPainter &p, const QRect &celula, const QModelIndex &index) const;
    void desenhaSimbolo(QPainter &p, const QRect &r, Icone icone) const;

    QSize m_celula{Largura + 2 * Margem, Altura + 2 * Margem};
    TAparenciaCartao m_aparencia;
    QImage m_dinheiro;
    QImage m_capacete;
    QImage m_logo;
};

} // namespace tavo
