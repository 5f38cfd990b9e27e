#pragma once
#include "db/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

class QImage;
class QPagedPaintDevice;
class QWidget;

namespace tavo::db {
class Query;
}

namespace tavo::report {

// A value of a dataset or a variable. Each kind is written in the Brazilian way when the layout
// shows it: money "R$ 1.234,50", dates "31/12/2026", date and time "31/12/2026 18:05", whole
// numbers as given. A money field "x" also gives "x_num" ("1.234,50"), "x_qtd" ("1,000", a
// quantity) and "x_nao_zero" (the value, or empty when it is zero). An empty value is false in a
// section: {{#x}}…{{/x}} is left out and {{^x}}…{{/x}} shown. The layout only places values:
// the formats live here, once.
using Valor = std::variant<std::monostate, QString, qint64, Currency, QDate, QDateTime>;
using Linha = QMap<QString, Valor>;

// Every row of an open query as a dataset's rows, under the columns' names, calculated fields
// included: integers as whole numbers, NUMERIC as money, dates, timestamps, text; a time as
// "HH:mm"; NULL as nothing; binary blobs are left out. The query's current row is kept.
QList<Linha> linhasDe(db::Query &consulta);

// The layout's data: named datasets (rows of name -> value), details nested under the rows of
// their master by a key, static variables and a callback asked for the names the layout uses
// that nothing else gives.
class Dados
{
public:
    void conjunto(const QString &nome, QList<Linha> linhas);
    // The rows of `nome` go under each row of `mestre` whose `chaveMestre` equals their
    // `chaveDetalhe`; the master's rows then list them as the section {{#nome}}.
    void detalhe(const QString &nome, QList<Linha> linhas, const QString &mestre,
                 const QString &chaveMestre, const QString &chaveDetalhe);
    void variavel(const QString &nome, Valor valor);
    // Asked once per render for each name the layout uses that no dataset, variable or
    // aggregate gives; std::nullopt leaves it empty.
    void fonteVariaveis(std::function<std::optional<Valor>(const QString &)> fonte);

    struct Conjunto
    {
        QString nome;
        QList<Linha> linhas;
        QString mestre, chaveMestre, chaveDetalhe;
    };
    const QList<Conjunto> &conjuntos() const { return m_conjuntos; }
    const Linha &variaveis() const { return m_variaveis; }
    const std::function<std::optional<Valor>(const QString &)> &fonte() const { return m_fonte; }

private:
    QList<Conjunto> m_conjuntos;
    Linha m_variaveis;
    std::function<std::optional<Valor>(const QString &)> m_fonte;
};

// A PNG data: address of an image, for a layout's <img src="{{{X}}}">; empty for a null image.
QString enderecoImagem(const QImage &imagem);

// A value written as the layout shows it (not yet escaped).
QString formata(const Valor &valor);

// What a page holds once laid out: its size, the header and footer lines and the text of the
// body lines that fall on it.
struct Pagina
{
    QString cabecalho;
    QString rodape;
    QStringList linhas;
};

// The print sink of tests: records the pages and their text instead of driving a device.
struct SinkImpressao
{
    QSizeF tamanhoMm; // page size in millimetres
    QList<Pagina> paginas;
    QString texto() const;
};

// A laid-out report as a device takes it: the page layout to set on the device and what draws
// every page on it (turning the pages itself); false when the device cannot be painted on.
struct Documento
{
    QPageLayout pagina;
    std::function<bool(QPagedPaintDevice &)> pinta;
};

// The system's printers and the print preview. Qt's printer and its preview window need Qt
// Widgets, so the windows' library gives them (ui::usaDialogosDaTela) and the report layer, with
// the rules above it, links no widget. Without them, printing on a queue and the preview are
// errors for the user; the sink and the PDF need nothing.
class Impressoras
{
public:
    virtual ~Impressoras() = default;
    // Prints on the CUPS queue (the system's default when empty); returns the message for the
    // user when nothing was printed, else an empty text.
    virtual QString imprime(const QString &fila, const Documento &documento) = 0;
    // Shows the preview, modal, through the dialog seam.
    virtual void visualiza(QWidget *pai, const Documento &documento) = 0;
};
// Installs the printers (not owned); nullptr leaves the program without them.
void setImpressoras(Impressoras *impressoras);

// A layout: an HTML template (Mustache) in `<pasta>/<nome base>.html`, with its page settings in
// meta tags of its head:
//   <meta name="pagina" content="A4">      (or "bobina": an 80 mm roll, one page as long as
//                                           the content, 72 mm printable)
//   <meta name="cabecalho" content="...">  a line on top of every A4 page
//   <meta name="rodape" content="...">     a line at the foot of every A4 page; "[pagina]" and
//                                          "[paginas]" become the page number and count
//                                          (default "Página [pagina] de [paginas]")
// Header and footer are templates too: {{variables}} are filled as in the body.
class Relatorio
{
public:
    // `pasta` is the program's folder; `nomeBase` as "Report/Bubina/NotaVendaDeliveryCliente".
    Relatorio(const QString &pasta, const QString &nomeBase);

    Dados &dados() { return m_dados; }

    // Each returns false with erro() set to a message for the user naming the layout file or
    // the printer; nothing is printed then.
    bool imprime(const QString &impressora); // a CUPS queue; "" is the system's default
    bool exportaPdf(const QString &arquivo);
    bool visualiza(QWidget *pai = nullptr); // the installed print preview
    bool imprime(SinkImpressao &sink);

    // The filled HTML of the body (for checks and the sink).
    std::optional<QString> html();
    QString arquivo() const { return m_arquivo; }
    QString erro() const { return m_erro; }

    struct Preparado; // the filled and laid-out layout, internal

private:
    std::optional<Preparado> prepara();

    QString m_arquivo;
    Dados m_dados;
    QString m_erro;
};

} // namespace tavo::report
