#include "GridRotinas.h"

#include "db/Query.h"
#include "ui/DbGrid.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tavo {

namespace {

constexpr int LarguraMinimaColuna = 15;

// What a column weighs when the spare width is shared: the field's declared size.
int pesoDoCampo(const db::Field *campo)
{
    if (!campo)
        return 1;
    switch (campo->dataType()) {
    case db::FieldType::String: return campo->size();
    case db::FieldType::Numeric:
    case db::FieldType::Float: return campo->decimals();
    default: return 0;
    }
}

int larguraTexto(const ui::DbGrid &grid, const QString &texto)
{
    return QFontMetrics(grid.font()).horizontalAdvance(texto);
}

int larguraDasLinhas(const ui::DbGrid &grid, int colunas)
{
    return grid.columnLines() ? colunas : 0;
}

void mudarLargura(ui::DbGrid &grid, int coluna, int largura)
{
    // The header ignores a negative width; a column squeezed that far just closes.
    grid.setColumnWidth(coluna, std::max(0, largura));
}

} // namespace

void AjustarColunasGrid(ui::DbGrid &Grid)
{
    DimensionarColunas(Grid, 0);
}

void DimensionarColunas(ui::DbGrid &Grid, int reserva)
{
    const QList<int> colunas = Grid.columns();
    if (colunas.isEmpty())
        return;
    QList<int> larguras;
    QList<int> pesos;
    qint64 soma = 0;
    qint64 somaPesos = 0;
    for (int coluna : colunas) {
        larguras << larguraTexto(Grid, Grid.columnTitle(coluna) + QLatin1Char('A'));
        pesos << pesoDoCampo(Grid.columnField(coluna));
        soma += larguras.last();
        somaPesos += pesos.last();
    }
    soma += larguraDasLinhas(Grid, int(colunas.size())) + (Grid.indicator() ? ui::DbGrid::IndicatorWidth : 0);
    const qint64 sobra = Grid.clientWidth() - soma - reserva;
    const int igual = (Grid.width() - larguraTexto(Grid, QStringLiteral("AAAAAA"))) / int(colunas.size());
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const qint64 largura = somaPesos != 0 ? larguras[i] + sobra * pesos[i] / somaPesos : igual;
        mudarLargura(Grid, colunas[i], int(largura));
    }
}

void EsticarColunasGrid(ui::DbGrid &Grid)
{
    Grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QList<int> colunas = Grid.columns();
    QList<int> comCampo;
    int soma = larguraDasLinhas(Grid, int(colunas.size()));
    for (int coluna : colunas) {
        soma += Grid.columnWidth(coluna);
        if (Grid.columnField(coluna))
            comCampo << coluna;
    }
    if (comCampo.isEmpty())
        return;
    const int parte = (Grid.clientWidth() - soma) / int(comCampo.size());
    for (int coluna : comCampo)
        mudarLargura(Grid, coluna, std::max(LarguraMinimaColuna, Grid.columnWidth(coluna) + parte));
}

EstiloCelula EstiloZebra(int RecNo, bool Selecionada)
{
    if (Selecionada)
        return {QColor(0, 92, 185), QColor(Qt::white), true};
    return {RecNo % 2 != 0 ? QColor(251, 251, 251) : QColor(Qt::white), QColor(), false};
}

void ZebrarGrid(QPainter &Canvas, const ui::GridCell &Celula)
{
    const EstiloCelula estilo = EstiloZebra(Celula.recNo, Celula.selected);
    Canvas.fillRect(Celula.rect, estilo.fundo);
    QFont fonte = Celula.option.font;
    fonte.setBold(estilo.negrito);
    Canvas.setFont(fonte);
    Canvas.setPen(estilo.texto.isValid() ? estilo.texto : Celula.option.palette.color(QPalette::Text));
    Canvas.setClipRect(Celula.rect);
    Canvas.drawText(Celula.rect.adjusted(8, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    Celula.text);
}

QString SomenteNumeros(const QString &Texto, const QString &Caractere)
{
    if (!Caractere.isEmpty())
        return QString(Texto).remove(Caractere);
    QString digitos;
    for (QChar c : Texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    return digitos;
}

QString MascaraCpfCnpj(const QString &Documento)
{
    const QString digitos = SomenteNumeros(Documento);
    QString mascara;
    switch (digitos.size()) {
    case 11: mascara = QStringLiteral("***.***.***-**"); break;
    case 14: mascara = QStringLiteral("**.***.***/****-**"); break;
    case 15: mascara = QStringLiteral("***.***.***/****-**"); break;
    default: mascara = QStringLiteral("**************"); break;
    }
    const QString preenchido = CompletarDireita(digitos, QLatin1Char(' '), int(mascara.size()));
    qsizetype proximo = 0;
    for (QChar &c : mascara)
        if (c == QLatin1Char('*'))
            c = preenchido.at(proximo++);
    return mascara;
}

QString CompletarDireita(const QString &Texto, QChar Caractere, int Tamanho)
{
    if (Tamanho <= 0)
        return {};
    return Texto.left(Tamanho).leftJustified(Tamanho, Caractere);
}

namespace {

struct TrocaAscii
{
    char32_t de;
    const char *para;
};

// Characters with no accent to drop that still have a plain form the fiscal texts can use.
constexpr TrocaAscii TabelaAscii[] = {
    {U'º', "o"},  {U'ª', "a"},  {U'°', "o"},    {U'¹', "1"},  {U'²', "2"},  {U'³', "3"},
    {U'ß', "ss"}, {U'Æ', "AE"}, {U'æ', "ae"},   {U'Œ', "OE"}, {U'œ', "oe"}, {U'Ø', "O"},
    {U'ø', "o"},  {U'Ð', "D"},  {U'ð', "d"},    {U'Đ', "D"},  {U'đ', "d"},  {U'Ł', "L"},
    {U'ł', "l"},  {U'\u00A0', " "}, {U'´', "'"}, {U'‘', "'"}, {U'’', "'"}, {U'‚', ","},
    {U'“', "\""}, {U'”', "\""}, {U'„', "\""},   {U'–', "-"},  {U'—', "-"},  {U'…', "..."},
    {U'«', "<"},  {U'»', ">"},  {U'·', "."},    {U'×', "x"},
};

const char *trocaDaTabela(char32_t c)
{
    for (const TrocaAscii &t : TabelaAscii)
        if (t.de == c)
            return t.para;
    return nullptr;
}

// One character of the text: itself when ASCII, the table's plain form, the letter without its
// accents, nothing for a lone accent, or "?".
QString caractereAscii(char32_t c)
{
    if (c < 0x80)
        return QString(QChar(c));
    if (const char *troca = trocaDaTabela(c))
        return QString::fromLatin1(troca);
    QString base;
    for (char32_t d : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D).toUcs4())
        if (!QChar::isMark(d))
            base += QString::fromUcs4(&d, 1);
    if (base.isEmpty())
        return {};
    const QList<uint> pontos = base.toUcs4();
    if (pontos.size() == 1 && pontos[0] < 0x80)
        return base;
    if (const char *troca = pontos.size() == 1 ? trocaDaTabela(pontos[0]) : nullptr)
        return QString::fromLatin1(troca);
    return QStringLiteral("?");
}

} // namespace

QString ConverterAscii(const QString &Texto)
{
    QString ascii;
    ascii.reserve(Texto.size());
    for (char32_t c : Texto.toUcs4())
        ascii += caractereAscii(c);
    return ascii;
}

} // namespace tavo
