#include "barras/Intercalado2de5.h"

#include <QPainter>

namespace tavo::barras {

namespace {

// Each digit's five elements, 'L' wide and 'n' narrow.
constexpr const char *padroes[10] = {"nnLLn", "LnnnL", "nLnnL", "LLnnn", "nnLnL",
                                     "LnLnn", "nLLnn", "nnnLL", "LnnLn", "nLnLn"};

bool soDigitosEmPar(const QString &digitos)
{
    if (digitos.isEmpty() || digitos.size() % 2 != 0)
        return false;
    for (const QChar c : digitos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void elemento(QString &modulos, bool escuro, bool largo, int larguraLarga)
{
    modulos += QString(largo ? larguraLarga : 1, escuro ? QLatin1Char('1') : QLatin1Char('0'));
}

} // namespace

QString modulosIntercalado2de5(const QString &digitos, int largo)
{
    if (!soDigitosEmPar(digitos) || largo < 2)
        return {};
    QString m = QStringLiteral("1010");
    for (int i = 0; i < digitos.size(); i += 2) {
        const char *barras = padroes[digitos.at(i).digitValue()];
        const char *espacos = padroes[digitos.at(i + 1).digitValue()];
        for (int k = 0; k < 5; ++k) {
            elemento(m, true, barras[k] == 'L', largo);
            elemento(m, false, espacos[k] == 'L', largo);
        }
    }
    elemento(m, true, true, largo);
    m += QStringLiteral("01");
    return m;
}

QImage imagemIntercalado2de5(const QString &digitos, int larguraModulo, int altura, int margem)
{
    const QString modulos = modulosIntercalado2de5(digitos);
    if (modulos.isEmpty() || larguraModulo < 1 || altura < 1 || margem < 0)
        return {};
    QImage img((modulos.size() + 2 * margem) * larguraModulo, altura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int i = 0; i < modulos.size(); ++i)
        if (modulos.at(i) == QLatin1Char('1'))
            p.fillRect((margem + i) * larguraModulo, 0, larguraModulo, altura, Qt::black);
    return img;
}

} // namespace tavo::barras
