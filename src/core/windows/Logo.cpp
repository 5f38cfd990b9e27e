#include "Logo.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tavo {

namespace {

const char Svg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="90" viewBox="0 0 240 90">
<circle cx="45" cy="45" r="38" fill="#e8541e"/>
<path d="M27 55h36l-6-22h-14z" fill="#fff"/><circle cx="32" cy="60" r="7" fill="#fff"/><circle cx="60" cy="60" r="7" fill="#fff"/>
<text x="92" y="44" font-family="DejaVu Sans" font-weight="bold" font-size="30" fill="#e8541e">TAVO</text>
<text x="93" y="68" font-family="DejaVu Sans" font-size="17" fill="#555">DELIVERY</text>
</svg>)";

// The round mark of the logo alone, for the title bars and the task bar.
const char SvgIcone[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="76" height="76" viewBox="7 7 76 76">
<circle cx="45" cy="45" r="38" fill="#e8541e"/>
<path d="M27 55h36l-6-22h-14z" fill="#fff"/><circle cx="32" cy="60" r="7" fill="#fff"/><circle cx="60" cy="60" r="7" fill="#fff"/>
</svg>)";

} // namespace

QIcon IconeTavo()
{
    QSvgRenderer desenho{QByteArray(SvgIcone)};
    QIcon icone;
    if (!desenho.isValid())
        return icone;
    for (const int lado : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap figura(lado, lado);
        figura.fill(Qt::transparent);
        QPainter pintor(&figura);
        pintor.setRenderHint(QPainter::Antialiasing);
        desenho.render(&pintor);
        pintor.end();
        icone.addPixmap(figura);
    }
    return icone;
}

void IdentificaPrograma()
{
    QApplication::setApplicationName(ui::TituloPrograma);
    // No display name: the window system would append it to every caption.
    QApplication::setWindowIcon(IconeTavo());
}

QLabel *LogoTavo(QWidget *parent, const QString &objectName)
{
    auto *img = new QLabel(parent);
    img->setObjectName(objectName);
    img->setAlignment(Qt::AlignCenter);
    QPixmap figura;
    if (figura.loadFromData(QByteArray(Svg), "SVG"))
        img->setPixmap(figura);
    else
        img->setText(ui::TituloPrograma);
    return img;
}

} // namespace tavo
