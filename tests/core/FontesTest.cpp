// The fonts the program installs: emoji show in colour.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Customer names and messages carry emoji: they must show in colour, not as empty boxes
// (the colour emoji font is one of the packages the program installs).
TEST(Fontes, EmojiAparecemEmCores)
{
    QLabel rotulo(QStringLiteral("\U0001F600\U0001F355"));
    rotulo.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    rotulo.adjustSize();
    const QImage imagem = rotulo.grab().toImage();
    int coloridos = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (QColor(imagem.pixel(x, y)).hsvSaturation() > 128)
                ++coloridos;
    EXPECT_GT(coloridos, 50);
}

} // namespace
