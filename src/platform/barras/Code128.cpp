#include "barras/Code128.h"

#include <QPainter>

namespace tavo::barras {

namespace {

// The widths of each symbol value's elements, bar first, bar and space alternating: six
// elements of 11 modules, the stop seven of 13.
constexpr const char *kPadroes[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  //  90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                              // 100
};

constexpr int kInicioB = 104;
constexpr int kInicioC = 105;
constexpr int kParada = 106;
constexpr int kZonaDeSilencio = 10;

} // namespace

QList<int> simbolosCode128(const QString &dados)
{
    if (dados.isEmpty())
        return {};
    bool soDigitos = dados.size() % 2 == 0;
    for (QChar c : dados) {
        if (c.unicode() < 32 || c.unicode() > 126)
            return {};
        soDigitos = soDigitos && c.unicode() >= '0' && c.unicode() <= '9';
    }
    QList<int> simbolos;
    if (soDigitos) {
        simbolos += kInicioC;
        for (qsizetype i = 0; i < dados.size(); i += 2)
            simbolos += (dados.at(i).unicode() - '0') * 10 + (dados.at(i + 1).unicode() - '0');
    } else {
        simbolos += kInicioB;
        for (QChar c : dados)
            simbolos += c.unicode() - 32;
    }
    int soma = simbolos.first();
    for (qsizetype i = 1; i < simbolos.size(); ++i)
        soma += int(i) * simbolos.at(i);
    simbolos += soma % 103;
    simbolos += kParada;
    return simbolos;
}

QString modulosCode128(const QString &dados)
{
    QString modulos;
    for (int s : simbolosCode128(dados)) {
        bool barra = true;
        for (const char *w = kPadroes[s]; *w; ++w) {
            modulos += QString(*w - '0', barra ? QLatin1Char('1') : QLatin1Char('0'));
            barra = !barra;
        }
    }
    return modulos;
}

QImage imagemCode128(const QString &dados, int larguraModulo, int altura)
{
    const QString modulos = modulosCode128(dados);
    if (modulos.isEmpty() || larguraModulo <= 0 || altura <= 0)
        return {};
    const int largura = int(modulos.size() + 2 * kZonaDeSilencio) * larguraModulo;
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(qRgb(255, 255, 255));
    QPainter pintor(&imagem);
    for (qsizetype i = 0; i < modulos.size(); ++i)
        if (modulos.at(i) == QLatin1Char('1'))
            pintor.fillRect(int(kZonaDeSilencio + i) * larguraModulo, 0, larguraModulo, altura, Qt::black);
    return imagem;
}

void desenhaCode128(QPainter &pintor, const QRectF &area, const QString &dados)
{
    const QString modulos = modulosCode128(dados);
    if (modulos.isEmpty())
        return;
    const qreal modulo = area.width() / qreal(modulos.size());
    pintor.save();
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::black);
    // Each run of dark modules as one rectangle, so a printer's rounding never splits a bar.
    qsizetype i = 0;
    while (i < modulos.size()) {
        if (modulos.at(i) != QLatin1Char('1')) {
            ++i;
            continue;
        }
        qsizetype fim = i;
        while (fim < modulos.size() && modulos.at(fim) == QLatin1Char('1'))
            ++fim;
        pintor.drawRect(QRectF(area.left() + qreal(i) * modulo, area.top(), qreal(fim - i) * modulo, area.height()));
        i = fim;
    }
    pintor.restore();
}

} // namespace tavo::barras
