#include "Relatorio.h"

#include <kainjow/mustache.hpp>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

#include "db/Query.h"
#include "sys/ArquivoPrivado.h"

namespace tavo::report {

namespace mu = kainjow::mustache;

void Dados::conjunto(const QString &nome, QList<Linha> linhas)
{
    m_conjuntos.append({nome, std::move(linhas), {}, {}, {}});
}

void Dados::detalhe(const QString &nome, QList<Linha> linhas, const QString &mestre,
                    const QString &chaveMestre, const QString &chaveDetalhe)
{
    m_conjuntos.append({nome, std::move(linhas), mestre, chaveMestre, chaveDetalhe});
}

void Dados::variavel(const QString &nome, Valor valor)
{
    m_variaveis.insert(nome, std::move(valor));
}

void Dados::fonteVariaveis(std::function<std::optional<Valor>(const QString &)> fonte)
{
    m_fonte = std::move(fonte);
}

QList<Linha> linhasDe(db::Query &consulta)
{
    QList<Linha> linhas;
    if (!consulta.isActive() || consulta.isEmpty())
        return linhas;
    const int atual = consulta.recNo();
    for (int r = 1; r <= consulta.recordCount(); ++r) {
        consulta.setRecNo(r);
        Linha linha;
        for (int i = 0; i < consulta.fieldCount(); ++i) {
            const db::Field &f = consulta.field(i);
            Valor v;
            if (!f.isNull()) {
                switch (f.dataType()) {
                case db::FieldType::Integer: v = qint64(f.asInteger()); break;
                case db::FieldType::Numeric: v = f.asCurrency(); break;
                case db::FieldType::Date: v = f.asDate(); break;
                case db::FieldType::DateTime: v = f.asDateTime(); break;
                case db::FieldType::Time: v = f.asTime().toString(QStringLiteral("HH:mm")); break;
                case db::FieldType::Blob:
                case db::FieldType::Bytes: continue;
                default: v = f.asString(); break;
                }
            }
            linha.insert(f.fieldName(), v);
        }
        linhas.append(linha);
    }
    consulta.setRecNo(atual);
    return linhas;
}

QString formata(const Valor &valor)
{
    struct Visitante
    {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString &s) const { return s; }
        QString operator()(qint64 n) const { return QString::number(n); }
        QString operator()(const Currency &c) const { return c.formatMoney(); }
        QString operator()(const QDate &d) const
        {
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        }
        QString operator()(const QDateTime &d) const
        {
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        }
    };
    return std::visit(Visitante{}, valor);
}

QString enderecoImagem(const QImage &imagem)
{
    if (imagem.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString SinkImpressao::texto() const
{
    QStringList todas;
    for (const Pagina &p : paginas) {
        if (!p.cabecalho.isEmpty())
            todas << p.cabecalho;
        todas << p.linhas;
        if (!p.rodape.isEmpty())
            todas << p.rodape;
    }
    return todas.join(QLatin1Char('\n'));
}

namespace {

// Layout units: pixels at 96 dpi, the same for the sink and every device.
constexpr qreal PxPorMm = 96.0 / 25.4;

std::string s(const QString &t) { return t.toStdString(); }

// A value, or false when it is empty: a section over it is then skipped ({{#x}}) or shown
// ({{^x}}), and {{x}} writes nothing either way.
mu::data textoOuFalso(const QString &texto)
{
    return texto.isEmpty() ? mu::data(false) : mu::data(s(texto));
}

void poe(mu::data &obj, const QString &nome, const Valor &valor, QSet<QString> &nomes)
{
    obj.set(s(nome), textoOuFalso(formata(valor)));
    nomes.insert(nome);
    if (const auto *c = std::get_if<Currency>(&valor)) {
        obj.set(s(nome + QStringLiteral("_num")), s(c->format(2)));
        obj.set(s(nome + QStringLiteral("_qtd")), s(c->formatQuantity()));
        obj.set(s(nome + QStringLiteral("_nao_zero")), textoOuFalso(c->isZero() ? QString() : formata(valor)));
        nomes << nome + QStringLiteral("_num") << nome + QStringLiteral("_qtd") << nome + QStringLiteral("_nao_zero");
    }
}

// "conta_<conjunto>" and "soma_<conjunto>_<campo>" for each money or whole-number field.
void agrega(mu::data &obj, const QString &conjunto, const QList<Linha> &linhas,
            QSet<QString> &nomes)
{
    poe(obj, QStringLiteral("conta_") + conjunto, qint64(linhas.size()), nomes);
    QMap<QString, Valor> somas;
    for (const Linha &l : linhas) {
        for (auto it = l.cbegin(); it != l.cend(); ++it) {
            if (const auto *c = std::get_if<Currency>(&it.value())) {
                const auto *atual = std::get_if<Currency>(&somas[it.key()]);
                somas[it.key()] = (atual ? *atual : Currency()) + *c;
            } else if (const auto *n = std::get_if<qint64>(&it.value())) {
                const auto *atual = std::get_if<qint64>(&somas[it.key()]);
                somas[it.key()] = (atual ? *atual : qint64(0)) + *n;
            }
        }
    }
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        poe(obj, QStringLiteral("soma_%1_%2").arg(conjunto, it.key()), it.value(), nomes);
}

mu::data lista(const Dados &dados, const Dados::Conjunto &conjunto, const QList<Linha> &linhas,
               QSet<QString> &nomes)
{
    mu::data resultado{mu::data::type::list};
    nomes.insert(conjunto.nome);
    for (const Linha &linha : linhas) {
        mu::data obj;
        for (auto it = linha.cbegin(); it != linha.cend(); ++it)
            poe(obj, it.key(), it.value(), nomes);
        for (const auto &det : dados.conjuntos()) {
            if (det.mestre != conjunto.nome)
                continue;
            const QString chave = formata(linha.value(det.chaveMestre));
            QList<Linha> filhas;
            for (const Linha &f : det.linhas)
                if (formata(f.value(det.chaveDetalhe)) == chave)
                    filhas.append(f);
            obj.set(s(det.nome), lista(dados, det, filhas, nomes));
            agrega(obj, det.nome, filhas, nomes);
        }
        resultado.push_back(obj);
    }
    return resultado;
}

QString meta(const QString &html, const QString &nome)
{
    const QRegularExpression re(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"%1\"\\s+content\\s*=\\s*\"([^\"]*)\"\\s*/?>")
            .arg(QRegularExpression::escape(nome)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

struct Relatorio::Preparado
{
    bool bobina = false;
    std::shared_ptr<QTextDocument> doc;
    QString cabecalho, rodape;
    std::shared_ptr<QImage> medida; // the paint device the layout measures fonts with
    QSizeF paginaMm;          // page size
    QMarginsF margensMm;      // page margins
    qreal faixaCabecalho = 0; // header and footer bands, layout units
    qreal faixaRodape = 0;
    qreal alturaCorpo = 0; // body height per page, layout units
    int paginas = 1;
};

Relatorio::Relatorio(const QString &pasta, const QString &nomeBase)
    : m_arquivo(pasta + QLatin1Char('/') + nomeBase + QStringLiteral(".html"))
{
}

std::optional<QString> Relatorio::html()
{
    auto p = prepara();
    if (!p)
        return std::nullopt;
    return p->doc->property("html").toString();
}

std::optional<Relatorio::Preparado> Relatorio::prepara()
{
    m_erro.clear();
    QFile f(m_arquivo);
    if (!f.exists()) {
        m_erro = QStringLiteral("O layout do relatório não foi encontrado: %1").arg(m_arquivo);
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("Não foi possível ler o layout do relatório %1: %2")
                     .arg(m_arquivo, f.errorString());
        return std::nullopt;
    }
    const QString modelo = QString::fromUtf8(f.readAll());

    Preparado p;
    const QString tipo = meta(modelo, QStringLiteral("pagina")).trimmed().toLower();
    if (tipo == QStringLiteral("bobina"))
        p.bobina = true;
    else if (!tipo.isEmpty() && tipo != QStringLiteral("a4")) {
        m_erro = QStringLiteral("Tipo de página \"%1\" desconhecido no layout do relatório %2 "
                                "(use A4 ou bobina).")
                     .arg(tipo, m_arquivo);
        return std::nullopt;
    }
    QString cabecalho = meta(modelo, QStringLiteral("cabecalho"));
    QString rodape = meta(modelo, QStringLiteral("rodape"));
    if (!p.bobina && rodape.isEmpty())
        rodape = QStringLiteral("Página [pagina] de [paginas]");

    // The data as the template sees them.
    QSet<QString> nomes;
    mu::data raiz;
    for (auto it = m_dados.variaveis().cbegin(); it != m_dados.variaveis().cend(); ++it)
        poe(raiz, it.key(), it.value(), nomes);
    for (const auto &c : m_dados.conjuntos()) {
        if (!c.mestre.isEmpty()) {
            nomes.insert(c.nome);
            for (const Linha &l : c.linhas)
                for (auto it = l.cbegin(); it != l.cend(); ++it)
                    nomes.insert(it.key());
            continue;
        }
        raiz.set(s(c.nome), lista(m_dados, c, c.linhas, nomes));
        agrega(raiz, c.nome, c.linhas, nomes);
    }
    if (m_dados.fonte()) {
        static const QRegularExpression tag(
            QStringLiteral("\\{\\{\\s*[#^&{]?\\s*([A-Za-z_][\\w.]*)\\s*\\}?\\s*\\}\\}"));
        QSet<QString> perguntados;
        auto it = tag.globalMatch(modelo);
        while (it.hasNext()) {
            const QString nome = it.next().captured(1);
            if (nomes.contains(nome) || perguntados.contains(nome))
                continue;
            perguntados.insert(nome);
            if (auto v = m_dados.fonte()(nome))
                poe(raiz, nome, *v, nomes);
        }
    }

    auto preenche = [&](const QString &texto, bool escapa) -> std::optional<QString> {
        mu::mustache m{s(texto)};
        if (!escapa)
            m.set_custom_escape([](const std::string &t) { return t; });
        if (!m.is_valid()) {
            m_erro = QStringLiteral("Erro no layout do relatório %1: %2")
                         .arg(m_arquivo, QString::fromStdString(m.error_message()));
            return std::nullopt;
        }
        const std::string saida = m.render(raiz);
        if (!m.is_valid()) {
            m_erro = QStringLiteral("Erro no layout do relatório %1: %2")
                         .arg(m_arquivo, QString::fromStdString(m.error_message()));
            return std::nullopt;
        }
        return QString::fromStdString(saida);
    };
    const auto corpo = preenche(modelo, true);
    const auto cab = preenche(cabecalho, false);
    const auto rod = preenche(rodape, false);
    if (!corpo || !cab || !rod)
        return std::nullopt;
    p.cabecalho = *cab;
    p.rodape = *rod;

    p.medida = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    p.medida->setDotsPerMeterX(qRound(96 / 0.0254));
    p.medida->setDotsPerMeterY(qRound(96 / 0.0254));
    p.doc = std::make_shared<QTextDocument>();
    p.doc->setProperty("html", *corpo);
    p.doc->documentLayout()->setPaintDevice(p.medida.get());
    p.doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), p.bobina ? 8 : 9));
    p.doc->setDocumentMargin(0);
    p.doc->setHtml(*corpo);

    const QFontMetricsF fm(QFont(QStringLiteral("DejaVu Sans"), 8), p.medida.get());
    if (p.bobina) {
        p.margensMm = QMarginsF(4, 3, 4, 3);
        p.doc->setTextWidth(72 * PxPorMm);
        p.alturaCorpo = p.doc->size().height();
        p.paginaMm = QSizeF(80, p.alturaCorpo / PxPorMm + 6);
        p.cabecalho.clear();
        p.rodape.clear();
    } else {
        p.margensMm = QMarginsF(12, 12, 12, 12);
        p.paginaMm = QSizeF(210, 297);
        p.faixaCabecalho = p.cabecalho.isEmpty() ? 0 : fm.height() * 2;
        p.faixaRodape = p.rodape.isEmpty() ? 0 : fm.height() * 2;
        p.alturaCorpo = (297 - 24) * PxPorMm - p.faixaCabecalho - p.faixaRodape;
        p.doc->setPageSize(QSizeF(186 * PxPorMm, p.alturaCorpo));
        p.paginas = p.doc->pageCount();
    }
    return p;
}

namespace {

QString numera(QString texto, int pagina, int paginas)
{
    return texto.replace(QStringLiteral("[pagina]"), QString::number(pagina))
        .replace(QStringLiteral("[paginas]"), QString::number(paginas));
}

// Draws every page on a device already set to the page layout.
bool pinta(const Relatorio::Preparado &p, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal escala = device.logicalDpiX() / 96.0;
    painter.scale(escala, escala);
    const qreal largura = (p.paginaMm.width() - p.margensMm.left() - p.margensMm.right()) * PxPorMm;
    // In layout units: a size in points would be taken at the device's resolution, then scaled.
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(qRound(8 * 96 / 72.0));
    for (int i = 0; i < p.paginas; ++i) {
        if (i > 0)
            device.newPage();
        const qreal x = p.margensMm.left() * PxPorMm;
        const qreal y = p.margensMm.top() * PxPorMm;
        painter.setFont(fonte);
        if (!p.cabecalho.isEmpty())
            painter.drawText(QRectF(x, y, largura, p.faixaCabecalho), Qt::AlignLeft | Qt::AlignTop,
                             numera(p.cabecalho, i + 1, p.paginas));
        painter.save();
        painter.translate(x, y + p.faixaCabecalho - i * p.alturaCorpo);
        const QRectF corpo(0, i * p.alturaCorpo, largura, p.alturaCorpo);
        painter.setClipRect(corpo);
        p.doc->drawContents(&painter, corpo);
        painter.restore();
        if (!p.rodape.isEmpty())
            painter.drawText(QRectF(x, y + p.faixaCabecalho + p.alturaCorpo, largura, p.faixaRodape),
                             Qt::AlignRight | Qt::AlignBottom, numera(p.rodape, i + 1, p.paginas));
    }
    return true;
}

QPageLayout layoutPagina(const Relatorio::Preparado &p)
{
    return QPageLayout(QPageSize(p.paginaMm, QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The prepared layout shared with the device's drawing, which may outlive this call (the
// preview repaints when it is zoomed).
Documento documento(Relatorio::Preparado p)
{
    auto preparado = std::make_shared<Relatorio::Preparado>(std::move(p));
    return {layoutPagina(*preparado),
            [preparado](QPagedPaintDevice &device) { return pinta(*preparado, device); }};
}

Impressoras *&impressoras()
{
    static Impressoras *i = nullptr;
    return i;
}

const QString SemImpressoras =
    QStringLiteral("Este programa não tem acesso às impressoras do sistema.");

} // namespace

bool Relatorio::imprime(SinkImpressao &sink)
{
    auto p = prepara();
    if (!p)
        return false;
    sink.tamanhoMm = p->paginaMm;
    sink.paginas.clear();
    for (int i = 0; i < p->paginas; ++i)
        sink.paginas.append({numera(p->cabecalho, i + 1, p->paginas),
                             numera(p->rodape, i + 1, p->paginas), {}});
    auto *layout = p->doc->documentLayout();
    for (QTextBlock b = p->doc->begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        const QTextLayout *tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine linha = tl->lineAt(i);
            const QString texto = b.text().mid(linha.textStart(), linha.textLength()).trimmed();
            if (texto.isEmpty())
                continue;
            const qreal y = r.top() + linha.y() + linha.height() / 2;
            const int pagina = p->bobina ? 0 : qBound(0, int(y / p->alturaCorpo), p->paginas - 1);
            sink.paginas[pagina].linhas.append(texto);
        }
    }
    return true;
}

bool Relatorio::exportaPdf(const QString &arquivo)
{
    auto p = prepara();
    if (!p)
        return false;
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || !protegeArquivo(saida)) {
        m_erro = QStringLiteral("Não foi possível gravar o PDF %1.").arg(arquivo);
        return false;
    }
    QPdfWriter pdf(&saida);
    pdf.setResolution(300);
    pdf.setPageLayout(layoutPagina(*p));
    if (!pinta(*p, pdf)) {
        m_erro = QStringLiteral("Não foi possível gravar o PDF %1.").arg(arquivo);
        return false;
    }
    return true;
}

void setImpressoras(Impressoras *i)
{
    impressoras() = i;
}

bool Relatorio::imprime(const QString &impressora)
{
    auto p = prepara();
    if (!p)
        return false;
    m_erro = impressoras() ? impressoras()->imprime(impressora, documento(std::move(*p)))
                           : SemImpressoras;
    return m_erro.isEmpty();
}

bool Relatorio::visualiza(QWidget *pai)
{
    auto p = prepara();
    if (!p)
        return false;
    if (!impressoras()) {
        m_erro = SemImpressoras;
        return false;
    }
    impressoras()->visualiza(pai, documento(std::move(*p)));
    return true;
}

} // namespace tavo::report
