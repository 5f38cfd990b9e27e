#include "Logo.h"

#include <QPixmap>

namespace tavo {

namespace {

const char Svg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="90" viewBox="0 0 240 90">
<circle cx="45" cy="45" r="38" fill="#e8541e"/>
<path d="M27 55h36l-6-22h-14z" fill="#fff"/><circle cx="32" cy="60" r="7" fill="#fff"/><circle cx="60" cy="60" r="7" fill="#fff"/>
<text x="92" y="44" font-family="DejaVu Sans" font-weight="bold" font-size="30" fill="#e8541e">TAVO</text>
<text x="93" y="68" font-family="DejaVu Sans" font-size="17" fill="#555">DELIVERY</text>
</svg>)";

} // namespace

QLabel *LogoTavo(QWidget *parent, const QString &objectName)
{
    auto *img = new QLabel(parent);
    img->setObjectName(objectName);
    img->setAlignment(Qt::AlignCenter);
    QPixmap figura;
    if (figura.loadFromData(QByteArray(Svg), "SVG"))
        img->setPixmap(figura);
    else
        img->setText(QStringLiteral("TAVO DELIVERY"));
    return img;
}

} // namespace tavo
