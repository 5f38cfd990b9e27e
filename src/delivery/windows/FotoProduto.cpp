#include "FotoProduto.h"

#include "db/Field.h"

#include <QPainter>

namespace tavo {

QPixmap SemFoto(int lado)
{
    QPixmap p(lado * 2, lado * 2);
    p.setDevicePixelRatio(2);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QColor cinza(185, 185, 185);
    const QRectF moldura(6, 10, lado - 12, lado - 20);
    pintor.setPen(QPen(cinza, 2));
    pintor.setBrush(QColor(245, 245, 245));
    pintor.drawRoundedRect(moldura, 4, 4);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(cinza);
    pintor.drawEllipse(QPointF(moldura.right() - 12, moldura.top() + 11), 5, 5);
    const QPointF montanha[] = {{moldura.left() + 4, moldura.bottom() - 4},
                                {moldura.left() + 20, moldura.top() + 16},
                                {moldura.left() + 32, moldura.bottom() - 14},
                                {moldura.left() + 40, moldura.bottom() - 22},
                                {moldura.right() - 4, moldura.bottom() - 4}};
    pintor.drawPolygon(montanha, 5);
    return p;
}

QPixmap FotoProduto(const db::Field &foto, int lado)
{
    QPixmap imagem;
    if (!foto.isNull())
        imagem.loadFromData(foto.asBytes());
    if (imagem.isNull())
        return SemFoto(lado);
    return imagem.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace tavo
