#include "PainelPedido.h"

#include "db/Connection.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace tavo {

// ---- totals ---------------------------------------------------------------------------------

namespace {

using Raw = Currency::Raw;

// parte / todo × 100 with two decimals, rounded half away from zero straight from the exact
// quotient: rounding to four decimals first could carry a ...4999 up.
Currency percentual(Currency parte, Currency todo)
{
    const Raw num = parte.raw() * 10000;
    const Raw den = todo.raw();
    const bool negativo = (num < 0) != (den < 0);
    const Raw a = num < 0 ? -num : num;
    const Raw b = den < 0 ? -den : den;
    Raw centesimos = (2 * a + b) / (2 * b);
    if (negativo)
        centesimos = -centesimos;
    return Currency::fromRaw(centesimos * (Currency::Scale / 100));
}

} // namespace

TotaisPedido CalculaTotais(Currency somaItens, Currency desconto, Currency acrescimo,
                           Currency taxaEntrega, Currency troco)
{
    TotaisPedido t;
    const Currency subtotal = somaItens.rounded(2);
    if (subtotal.isZero()) {
        t.zerado = true;
        return t;
    }
    t.SUBTOTAL = subtotal;
    t.DESCONTO = desconto.rounded(2);
    t.ACRESCIMO = acrescimo.rounded(2);
    t.TAXA_ENTREGA = taxaEntrega.rounded(2);
    t.TROCO = troco.rounded(2);
    t.TOTAL = (t.SUBTOTAL - t.DESCONTO + t.ACRESCIMO + t.TAXA_ENTREGA).rounded(2);
    t.PERCENTUAL = percentual(t.DESCONTO, t.SUBTOTAL);
    t.PERCENTUAL_ACRESCIMO = percentual(t.ACRESCIMO, t.SUBTOTAL);
    return t;
}

namespace {

const QString kSomaEDescontos = QStringLiteral(
    "SELECT VM.DESCONTO, VM.ACRESCIMO, "
    "(SELECT SUM(VD.VALOR_ITEM) FROM VENDAS_DETALHE VD WHERE VD.FKVENDA = VM.CODIGO) AS SOMA "
    "FROM VENDAS_MASTER VM WHERE VM.CODIGO = :CODIGO");

const QString kGravaTotais = QStringLiteral(
    "UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL, "
    "TROCO=:TROCO, PERCENTUAL=:PERCENTUAL, PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO "
    "WHERE CODIGO=:CODIGO");

// Lines worth nothing: the discount and surcharge go too.
const QString kZeraTotais = QStringLiteral(
    "UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL, "
    "TROCO=:TROCO, ACRESCIMO=:ACRESCIMO, DESCONTO=:DESCONTO, PERCENTUAL=:PERCENTUAL, "
    "PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO");

void gravaTotais(db::Connection &conexao, int codigo, const TotaisPedido &t)
{
    db::Query q(conexao);
    q.setSql(t.zerado ? kZeraTotais : kGravaTotais);
    q.paramByName(QStringLiteral("SUBTOTAL")).setAsCurrency(t.SUBTOTAL);
    q.paramByName(QStringLiteral("TAXA_ENTREGA")).setAsCurrency(t.TAXA_ENTREGA);
    q.paramByName(QStringLiteral("TOTAL")).setAsCurrency(t.TOTAL);
    q.paramByName(QStringLiteral("TROCO")).setAsCurrency(t.TROCO);
    q.paramByName(QStringLiteral("PERCENTUAL")).setAsCurrency(t.PERCENTUAL);
    q.paramByName(QStringLiteral("PERCENTUAL_ACRESCIMO")).setAsCurrency(t.PERCENTUAL_ACRESCIMO);
    if (t.zerado) {
        q.paramByName(QStringLiteral("ACRESCIMO")).setAsCurrency(t.ACRESCIMO);
        q.paramByName(QStringLiteral("DESCONTO")).setAsCurrency(t.DESCONTO);
    }
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.execSql();
}

} // namespace

TotaisPedido AtualizaTotais(db::Connection &conexao, int codigo, Currency taxaEntrega,
                            Currency troco)
{
    db::Query soma(conexao);
    soma.setSql(kSomaEDescontos);
    soma.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    soma.open();
    TotaisPedido t;
    // An order that is gone (deleted, or never there) has no columns to keep: nothing is
    // written, but what the caller posted is still committed.
    if (!soma.isEmpty()) {
        t = CalculaTotais(soma.fieldByName(QStringLiteral("SOMA")).asCurrency(),
                          soma.fieldByName(QStringLiteral("DESCONTO")).asCurrency(),
                          soma.fieldByName(QStringLiteral("ACRESCIMO")).asCurrency(), taxaEntrega,
                          troco);
        gravaTotais(conexao, codigo, t);
    }
    soma.close();
    conexao.commit();
    return t;
}

// ---- the loaded order ---------------------------------------------------------------------

namespace {

const QString kVenda = QStringLiteral("SELECT * FROM VENDAS_MASTER WHERE CODIGO=:COD AND TELA=:TELA");
const QString kItens = QStringLiteral(
    "SELECT D.*, P.EFISCAL, P.QTD_FISCAL, P.TIPO_ALIMENTO AS VIRTUAL_TIPO_ALIMENTO "
    "FROM VENDAS_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
    "WHERE D.FKVENDA = :CODIGO ORDER BY D.ITEM");
const QString kEndereco = QStringLiteral("SELECT * FROM ENDERECO WHERE CODIGO=:ID_ENDERECO");
const QString kTabelas = QStringLiteral(
    "SELECT CODIGO, DESCRICAO, ACRESCIMO FROM TABELA_PRECO WHERE FKEMPRESA=:EMPRESA ORDER BY CODIGO");
// The customer, seller and company of one order in one round trip, by key: loading a card
// must not fetch whole customer lists.
const QString kPessoas = QStringLiteral(
    "SELECT P.RAZAO, P.CNPJ, P.CELULAR1, V.NOME, E.FANTASIA FROM RDB$DATABASE "
    "LEFT JOIN PESSOA P ON P.CODIGO = :CLIENTE "
    "LEFT JOIN VENDEDORES V ON V.CODIGO = :VENDEDOR "
    "LEFT JOIN EMPRESA E ON E.CODIGO = :EMPRESA");

struct Virtual {
    const char *nome;
    int tamanho;
};

const std::array<Virtual, 14> kVirtuais{{
    {"VIRTUAL_CLIENTE", 100}, {"VIRTUAL_CNPJ", 20}, {"VIRTUAL_CELULAR", 14},
    {"VIRTUAL_ENDERECO", 200}, {"VIRTUAL_NUMERO", 10}, {"VIRTUAL_BAIRRO", 60},
    {"VIRTUAL_COMPLEMENTO", 200}, {"VIRTUAL_NOME", 100}, {"VIRTUAL_VENDEDOR", 60},
    {"VirtualEmpresa", 100}, {"VIRTUAL_TABELA", 60}, {"VIRTUAL_ENTREGADOR", 60},
    {"VIRTUAL_SITUACAO", 25}, {"VIRTUAL_TX_ACRESC", 0},
}};

// Lookup field of the order <- column of the lookup row.
const std::array<std::pair<const char *, const char *>, 5> kDePessoas{{
    {"VIRTUAL_CLIENTE", "RAZAO"}, {"VIRTUAL_CNPJ", "CNPJ"}, {"VIRTUAL_CELULAR", "CELULAR1"},
    {"VIRTUAL_VENDEDOR", "NOME"}, {"VirtualEmpresa", "FANTASIA"},
}};
const std::array<std::pair<const char *, const char *>, 5> kDeEndereco{{
    {"VIRTUAL_ENDERECO", "ENDERECO"}, {"VIRTUAL_NUMERO", "NUMERO"}, {"VIRTUAL_BAIRRO", "BAIRRO"},
    {"VIRTUAL_COMPLEMENTO", "COMPLEMENTO"}, {"VIRTUAL_NOME", "NOME"},
}};

QString situacao(const QString &s)
{
    if (s == QLatin1String("X"))
        return QStringLiteral("ABERTO");
    if (s == QLatin1String("F"))
        return QStringLiteral("FECHADO");
    return QString();
}

QString campo(db::Query &q, const char *nome)
{
    return q.fieldByName(QLatin1String(nome)).asString();
}

} // namespace

struct TPedidoCarregado::Privado
{
    explicit Privado(db::Connection &c) : conexao(c), qryPessoas(c) {}

    db::Connection &conexao;
    db::Query qryPessoas;
    // The keys the lookup row was read for: calculating again while the order is edited
    // reads it again only when one of them changed.
    QString chavePessoas;
    std::map<QString, QString> pessoas;
    int codigoExcluido = 0;
};

TPedidoCarregado::TPedidoCarregado(db::Connection &conexao, QObject *parent)
    : QObject(parent), qryVenda(conexao), qryItem(conexao), qryEndereco(conexao),
      qryTabela(conexao), d(std::make_shared<Privado>(conexao))
{
    qryVenda.setSql(kVenda);
    qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"), {QStringLiteral("CODIGO")});
    for (const Virtual &v : kVirtuais)
        qryVenda.addCalculatedField(QLatin1String(v.nome),
                                    v.tamanho ? db::FieldType::String : db::FieldType::Numeric,
                                    v.tamanho, v.tamanho ? 0 : 2);
    qryVenda.onCalcFields = [this](db::Query &q) { calculaVenda(q); };
    qryVenda.afterOpen = [this](db::Query &q) {
        qryItem.close();
        qryItem.paramByName(QStringLiteral("CODIGO")).setAsInteger(q.isEmpty() ? 0 : Codigo());
        qryItem.open();
    };
    qryVenda.beforeEdit = [this](db::Query &q) {
        cTaxaEntrega = q.fieldByName(QStringLiteral("TAXA_ENTREGA")).asCurrency();
        cTroco = q.fieldByName(QStringLiteral("TROCO")).asCurrency();
    };
    qryVenda.beforeDelete = [this](db::Query &) { d->codigoExcluido = Codigo(); };
    qryVenda.afterPost = [this](db::Query &) { aposGravar(); };
    qryVenda.afterDelete = [this](db::Query &) {
        AtualizaTotais(d->conexao, d->codigoExcluido, cTaxaEntrega, cTroco);
        qryVenda.refresh();
        emit mudou();
    };

    qryItem.setSql(kItens);
    qryItem.addCalculatedField(QStringLiteral("DESCRICAO_OBS"), db::FieldType::String, 400);
    qryItem.onCalcFields = [this](db::Query &q) { calculaItem(q); };
    qryEndereco.setSql(kEndereco);
    qryTabela.setSql(kTabelas);
    d->qryPessoas.setSql(kPessoas);
}

void TPedidoCarregado::aposGravar()
{
    AtualizaTotais(d->conexao, Codigo(), cTaxaEntrega, cTroco);
    qryVenda.refresh();
    emit mudou();
}

void TPedidoCarregado::AbreTabelas(int empresa)
{
    qryTabela.close();
    qryTabela.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa);
    qryTabela.open();
}

void TPedidoCarregado::Carrega(int codigo, int idEndereco, const QString &tela)
{
    qryEndereco.close();
    qryEndereco.paramByName(QStringLiteral("ID_ENDERECO")).setAsInteger(idEndereco);
    qryEndereco.open();
    CarregaVenda(codigo, tela);
}

void TPedidoCarregado::CarregaVenda(int codigo, const QString &tela)
{
    qryVenda.close();
    d->chavePessoas.clear();  // a new load reads its lookups afresh
    qryVenda.paramByName(QStringLiteral("COD")).setAsInteger(codigo);
    qryVenda.paramByName(QStringLiteral("TELA")).setAsString(tela);
    qryVenda.open();
    emit mudou();
}

void TPedidoCarregado::Limpa()
{
    qryVenda.close();
    qryItem.close();
    qryEndereco.close();
    emit mudou();
}

int TPedidoCarregado::Codigo() const
{
    if (!Carregado())
        return 0;
    return int(const_cast<db::Query &>(qryVenda).fieldByName(QStringLiteral("CODIGO")).asInteger());
}

void TPedidoCarregado::calculaVenda(db::Query &q)
{
    const QString chave = campo(q, "ID_CLIENTE") + QLatin1Char('|') + campo(q, "FK_VENDEDOR")
                          + QLatin1Char('|') + campo(q, "FKEMPRESA");
    if (chave != d->chavePessoas) {
        db::Query &p = d->qryPessoas;
        p.close();
        p.paramByName(QStringLiteral("CLIENTE")).setValue(q.fieldByName(QStringLiteral("ID_CLIENTE")).value());
        p.paramByName(QStringLiteral("VENDEDOR")).setValue(q.fieldByName(QStringLiteral("FK_VENDEDOR")).value());
        p.paramByName(QStringLiteral("EMPRESA")).setValue(q.fieldByName(QStringLiteral("FKEMPRESA")).value());
        p.open();
        for (const auto &[virtualNome, coluna] : kDePessoas)
            d->pessoas[QLatin1String(virtualNome)] = campo(p, coluna);
        p.close();
        d->chavePessoas = chave;
    }
    for (const auto &[nome, valor] : d->pessoas)
        q.fieldByName(nome).setAsString(valor);

    const bool temEndereco = qryEndereco.isActive() && !qryEndereco.isEmpty()
        && qryEndereco.fieldByName(QStringLiteral("CODIGO")).value()
               == q.fieldByName(QStringLiteral("ID_ENDERECO")).value();
    for (const auto &[virtualNome, coluna] : kDeEndereco)
        q.fieldByName(QLatin1String(virtualNome)).setAsString(temEndereco ? campo(qryEndereco, coluna) : QString());

    QString tabela;
    db::Value acrescimo;
    if (qryTabela.isActive() && !qryTabela.isEmpty()) {
        const db::Value &fk = q.fieldByName(QStringLiteral("FK_TABELA")).value();
        const int iCodigo = qryTabela.fieldByName(QStringLiteral("CODIGO")).index();
        for (int r = 0; r < qryTabela.recordCount() && !db::isNull(fk); ++r) {
            if (qryTabela.valueAt(r, iCodigo) != fk)
                continue;
            tabela = db::valueToText(qryTabela.valueAt(r, qryTabela.fieldByName(QStringLiteral("DESCRICAO")).index()));
            acrescimo = qryTabela.valueAt(r, qryTabela.fieldByName(QStringLiteral("ACRESCIMO")).index());
            break;
        }
    }
    q.fieldByName(QStringLiteral("VIRTUAL_TABELA")).setAsString(tabela);
    q.fieldByName(QStringLiteral("VIRTUAL_TX_ACRESC")).setValue(acrescimo);
    q.fieldByName(QStringLiteral("VIRTUAL_SITUACAO")).setAsString(situacao(campo(q, "SITUACAO")));
}

void TPedidoCarregado::calculaItem(db::Query &q)
{
    q.fieldByName(QStringLiteral("DESCRICAO_OBS"))
        .setAsString(campo(q, "DESCRICAO_SL") + campo(q, "OBSERVACAO"));
}

// ---- the detail panel -----------------------------------------------------------------------

namespace {

const QColor kLinhaImpar(Qt::white);
const QColor kLinhaPar(202, 212, 230);
const QColor kLinhaSelecionada(221, 231, 233);

const std::array<const char *, 7> kTitulos{
    {"SEQ.", "CODIGO BARRAS", "DESCRIÇÃO", "QTD UN", "X", "VLR/UN(R$)", "VLR TOTAL(R$)"}};
// The widest value each column must hold whole (the description takes what the others leave).
const std::array<const char *, 7> kMaiorValor{
    {"999", "7891234567890", "", "9.999,999", "X", "R$ 9.999,99", "R$ 99.999,99"}};
constexpr size_t kDescricao = 2;
// Blank on each side of a text inside its column.
constexpr int kFolga = 3;

// The titles are drawn in the bold of the grid's font, and every column is at least as wide as
// its whole title.
QFont fonteTitulos(QFont f)
{
    f.setBold(true);
    return f;
}

// A column's width: its whole title and its widest value (in bold, as the total is drawn).
int larguraColuna(const QFontMetrics &fm, size_t i)
{
    const int texto = std::max(fm.horizontalAdvance(QString::fromUtf8(kTitulos[i])),
                               fm.horizontalAdvance(QString::fromUtf8(kMaiorValor[i])));
    return texto + 2 * kFolga + 1;
}

// Column rectangles of a line panel (and of the header strip above the grid), for the grid's
// font: each column as wide as its title and values need, the description with the rest.
std::array<QRect, 7> colunas(const QRect &r, const QFont &fonte)
{
    const QFontMetrics fm(fonteTitulos(fonte));
    const int util = r.width() - 8;
    std::array<int, 7> larguras{};
    int usado = 0;
    for (size_t i = 0; i < larguras.size(); ++i) {
        if (i == kDescricao)
            continue;
        larguras[i] = larguraColuna(fm, i);
        usado += larguras[i];
    }
    larguras[kDescricao] = std::max(util - usado, larguraColuna(fm, kDescricao));
    std::array<QRect, 7> c;
    int x = r.left() + 4;
    for (size_t i = 0; i < c.size(); ++i) {
        c[i] = QRect(x, r.top(), larguras[i], r.height());
        x += larguras[i];
    }
    return c;
}

// The narrowest grid whose titles all show whole.
int larguraMinimaGrade(const QFont &fonte)
{
    const QFontMetrics fm(fonteTitulos(fonte));
    int soma = 8 + 2;
    for (size_t i = 0; i < kTitulos.size(); ++i)
        soma += larguraColuna(fm, i);
    return soma;
}

// One text as drawn: a text wider than its place ends in "…", never cut mid-letter.
TPainelPedido::TextoDesenhado desenhado(const QRect &area, const QString &texto, const QFont &fonte,
                                        Qt::Alignment alinhamento)
{
    const QRect dentro = area.adjusted(kFolga, 0, -kFolga, 0);
    return {dentro, QFontMetrics(fonte).elidedText(texto, Qt::ElideRight, dentro.width()), fonte,
            alinhamento | Qt::AlignVCenter};
}

QString dinheiro(const db::Value &v)
{
    if (const Currency *c = std::get_if<Currency>(&v))
        return c->formatMoney();
    return QString();
}

// The lines of the loaded order, read in place from qryItem.
class TModeloItens : public QAbstractListModel
{
public:
    explicit TModeloItens(db::Query &itens, QObject *parent) : QAbstractListModel(parent), m_itens(itens)
    {
        connect(&itens, &db::Query::rowsAboutToReset, this, [this] { beginResetModel(); });
        connect(&itens, &db::Query::rowsReset, this, [this] { endResetModel(); });
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_itens.isActive() ? 0 : m_itens.recordCount();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        switch (role) {
        case TPainelPedido::ItemRole: return valor(index.row(), "ITEM");
        case TPainelPedido::CodBarraRole: return valor(index.row(), "COD_BARRA");
        case Qt::DisplayRole:
        case TPainelPedido::DescricaoRole: return valor(index.row(), "DESCRICAO_SL");
        case TPainelPedido::ObservacaoRole: return valor(index.row(), "OBSERVACAO");
        case TPainelPedido::QtdRole: return db::displayText(bruto(index.row(), "QTD"), 3);
        case TPainelPedido::PrecoRole: return dinheiro(bruto(index.row(), "PRECO"));
        case TPainelPedido::TotalRole: return dinheiro(bruto(index.row(), "TOTAL"));
        default: return {};
        }
    }

private:
    const db::Value &bruto(int linha, const char *nome) const
    {
        return m_itens.valueAt(linha, m_itens.fieldByName(QLatin1String(nome)).index());
    }
    QString valor(int linha, const char *nome) const { return db::valueToText(bruto(linha, nome)); }

    db::Query &m_itens;
};

// One panel per line: its number, barcode, description (large) with the note wrapped under
// it, quantity, "X", unit price and total (bold).
class TPainelItem : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {200, TPainelPedido::AlturaItem};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        const bool selecionado = option.state & QStyle::State_Selected;
        const bool impar = (index.row() + 1) % 2 == 1;
        const QRect fundo = option.rect.adjusted(1, 1, -1, -1);
        p->setPen(QColor(170, 180, 200));
        p->setBrush(selecionado ? kLinhaSelecionada : (impar ? kLinhaImpar : kLinhaPar));
        p->drawRoundedRect(fundo, 4, 4);
        p->setPen(Qt::black);
        const auto partes = textos(option.rect, option.font, index);
        for (size_t i = 0; i < partes.size(); ++i) {
            const TPainelPedido::TextoDesenhado &t = partes[i];
            p->setFont(t.fonte);
            if (i + 1 == partes.size()) {  // the note, wrapped under the description
                p->setPen(QColor(60, 60, 60));
                p->drawText(t.area, int(t.alinhamento | Qt::TextWordWrap), t.texto);
            } else {
                p->drawText(t.area, int(t.alinhamento), t.texto);
            }
        }
        p->restore();
    }

    // What one line's panel shows, column by column, and the note last.
    static std::vector<TPainelPedido::TextoDesenhado> textos(const QRect &retangulo, const QFont &base,
                                                             const QModelIndex &index)
    {
        const QRect fundo = retangulo.adjusted(1, 1, -1, -1);
        const auto c = colunas(fundo.adjusted(0, 4, 0, -4), base);
        const int topo = fundo.top() + 4, altura = 22;
        QFont grande = base;
        grande.setPointSizeF(base.pointSizeF() * 1.3);
        QFont negrito = base;
        negrito.setBold(true);
        auto texto = [&](size_t col, const QString &t, Qt::Alignment al, const QFont &f) {
            return desenhado(QRect(c[col].left(), topo, c[col].width(), altura), t, f, al);
        };
        auto dado = [&](size_t col, int role, Qt::Alignment al, const QFont &f) {
            return texto(col, index.data(role).toString(), al, f);
        };
        std::vector<TPainelPedido::TextoDesenhado> r{
            dado(0, TPainelPedido::ItemRole, Qt::AlignLeft, base),
            dado(1, TPainelPedido::CodBarraRole, Qt::AlignLeft, base),
            dado(2, TPainelPedido::DescricaoRole, Qt::AlignLeft, grande),
            dado(3, TPainelPedido::QtdRole, Qt::AlignRight, base),
            texto(4, QStringLiteral("X"), Qt::AlignHCenter, base),
            dado(5, TPainelPedido::PrecoRole, Qt::AlignRight, base),
            dado(6, TPainelPedido::TotalRole, Qt::AlignRight, negrito),
        };
        QFont pequeno = base;
        pequeno.setPointSizeF(base.pointSizeF() * 0.9);
        const QRect obs(c[kDescricao].left() + kFolga, topo + altura, c[kDescricao].width() - 2 * kFolga,
                        fundo.bottom() - topo - altura - 1);
        r.push_back({obs, index.data(TPainelPedido::ObservacaoRole).toString(), pequeno, Qt::AlignLeft | Qt::AlignTop});
        return r;
    }
};

// The column titles above the line panels, on the same columns.
class TCabecalhoItens : public QWidget
{
public:
    explicit TCabecalhoItens(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("CabecalhoItens"));
        setFixedHeight(24);
        setMinimumWidth(larguraMinimaGrade(font()));
    }

    std::vector<TPainelPedido::TextoDesenhado> textos() const
    {
        const QFont f = fonteTitulos(font());
        const auto c = colunas(rect().adjusted(1, 0, -1, 0), font());
        std::vector<TPainelPedido::TextoDesenhado> r;
        for (size_t i = 0; i < c.size(); ++i) {
            const Qt::Alignment al = i >= 3 ? (i == 4 ? Qt::AlignHCenter : Qt::AlignRight) : Qt::AlignLeft;
            r.push_back(desenhado(c[i], QString::fromUtf8(kTitulos[i]), f, al));
        }
        return r;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(60, 75, 105));
        p.setPen(Qt::white);
        for (const TPainelPedido::TextoDesenhado &t : textos()) {
            p.setFont(t.fonte);
            p.drawText(t.area, int(t.alinhamento), t.texto);
        }
    }
};

enum class Formato { Texto, Dinheiro, Data, Hora };

struct CampoPainel {
    const char *legenda;
    const char *campo;
    Formato formato;
};

const std::array<CampoPainel, 14> kCampos{{
    {"N° PEDIDO", "CODIGO", Formato::Texto},
    {"NOME DO CLIENTE", "VIRTUAL_CLIENTE", Formato::Texto},
    {"ENDEREÇO", "VIRTUAL_ENDERECO", Formato::Texto},
    {"N°(CASA/APTO)", "VIRTUAL_NUMERO", Formato::Texto},
    {"COMPLEMENTO", "VIRTUAL_COMPLEMENTO", Formato::Texto},
    {"BAIRRO", "VIRTUAL_BAIRRO", Formato::Texto},
    {"SUBTOTAL(R$)", "SUBTOTAL", Formato::Dinheiro},
    {"TAXA ENTREGA(R$)", "TAXA_ENTREGA", Formato::Dinheiro},
    {"ACRESCIMO(R$)", "ACRESCIMO", Formato::Dinheiro},
    {"DESCONTO(R$)", "DESCONTO", Formato::Dinheiro},
    {"TOTAL(R$)", "TOTAL", Formato::Dinheiro},
    {"SITUAÇÃO DO PEDIDO", "VIRTUAL_SITUACAO", Formato::Texto},
    {" DATA EMISSÃO", "DATA_EMISSAO", Formato::Data},
    {"HORA EMISSÃO", "HORA_EMISSAO", Formato::Hora},
}};

QString formata(const db::Field &f, Formato formato)
{
    if (f.isNull())
        return QString();
    switch (formato) {
    case Formato::Dinheiro: return f.asCurrency().formatMoney();
    case Formato::Data: return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Formato::Hora: return f.asTime().toString(QStringLiteral("HH:mm:ss"));
    case Formato::Texto: break;
    }
    return f.asString();
}

} // namespace

struct TPainelPedido::Privado
{
    std::map<QString, QLabel *> valores;
    TCabecalhoItens *cabecalho = nullptr;
    QGridLayout *grade = nullptr;
    QListView *itens = nullptr;
    QPushButton *mapa = nullptr;
};

TPainelPedido::TPainelPedido(TPedidoCarregado &pedido, QWidget *parent)
    : QWidget(parent), d(std::make_shared<Privado>()), m_pedido(pedido)
{
    setObjectName(QStringLiteral("PainelPedido"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    d->grade = new QGridLayout(this);
    d->grade->setContentsMargins(10, 10, 10, 10);
    d->grade->setHorizontalSpacing(10);
    d->grade->setVerticalSpacing(6);
    montaCabecalho();
    montaItens();
    montaValores();
    connect(&m_pedido, &TPedidoCarregado::mudou, this, &TPainelPedido::Atualiza);
    Atualiza();
}

namespace {

// A caption over its value, in a box of its own.
QLabel *caixa(QGridLayout *grade, const CampoPainel &c, int linha, int coluna, int largura,
              bool grande = false, int altura = 1)
{
    auto *quadro = new QFrame;
    quadro->setObjectName(QStringLiteral("frm") + QLatin1String(c.campo));
    quadro->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(quadro);
    v->setContentsMargins(6, 3, 6, 3);
    v->setSpacing(1);
    auto *legenda = new QLabel(QString::fromUtf8(c.legenda));
    legenda->setObjectName(QStringLiteral("lbl") + QLatin1String(c.campo));
    legenda->setStyleSheet(QStringLiteral("color: #4a5a78; font-size: 8pt;"));
    auto *valor = new QLabel;
    valor->setObjectName(QStringLiteral("dbt") + QLatin1String(c.campo));
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = valor->font();
    f.setBold(grande);
    if (grande)
        f.setPointSizeF(f.pointSizeF() * 2);
    valor->setFont(f);
    if (grande)
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->addWidget(legenda);
    v->addWidget(valor);
    grade->addWidget(quadro, linha, coluna, altura, largura);
    return valor;
}

} // namespace

// Order, customer and address, with the map button.
void TPainelPedido::montaCabecalho()
{
    auto add = [this](int i, int linha, int coluna, int largura) {
        d->valores[QString::fromUtf8(kCampos[size_t(i)].legenda)] =
            caixa(d->grade, kCampos[size_t(i)], linha, coluna, largura);
    };
    add(0, 0, 0, 1);
    add(1, 0, 1, 4);
    add(2, 1, 0, 4);
    add(3, 1, 4, 1);
    add(4, 2, 0, 2);
    add(5, 2, 2, 2);
    d->mapa = new QPushButton(QStringLiteral("MAPA"));
    d->mapa->setObjectName(QStringLiteral("BtnMapa"));
    d->mapa->setMinimumHeight(40);
    d->grade->addWidget(d->mapa, 2, 4);
}

// The column titles and the line panels.
void TPainelPedido::montaItens()
{
    d->cabecalho = new TCabecalhoItens(this);
    d->grade->addWidget(d->cabecalho, 3, 0, 1, 5);
    d->itens = new QListView;
    d->itens->setObjectName(QStringLiteral("dbcg_itens"));
    d->itens->setModel(new TModeloItens(m_pedido.qryItem, d->itens));
    d->itens->setItemDelegate(new TPainelItem(d->itens));
    d->itens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->itens->setSelectionMode(QAbstractItemView::SingleSelection);
    d->itens->setUniformItemSizes(true);
    d->itens->setFrameShape(QFrame::NoFrame);
    d->itens->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->itens->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    d->grade->addWidget(d->itens, 4, 0, 1, 5);
    ConfiguraItens(5);
}

// The money columns, the state and the emission.
void TPainelPedido::montaValores()
{
    for (int i = 6; i < 10; ++i)
        d->valores[QString::fromUtf8(kCampos[size_t(i)].legenda)] = caixa(d->grade, kCampos[size_t(i)], 5, i - 6, 1);
    // TOTAL, large, beside both rows, in the widest column.
    d->valores[QString::fromUtf8(kCampos[10].legenda)] = caixa(d->grade, kCampos[10], 5, 4, 1, true, 2);
    for (int i = 11; i < 14; ++i)
        d->valores[QString::fromUtf8(kCampos[size_t(i)].legenda)] =
            caixa(d->grade, kCampos[size_t(i)], 6, i == 11 ? 0 : i - 10, i == 11 ? 2 : 1);
    d->grade->setRowStretch(7, 1);
    for (int c = 0; c < 5; ++c)
        d->grade->setColumnStretch(c, c == 4 ? 2 : 1);
}

void TPainelPedido::ConfiguraItens(int linhasVisiveis)
{
    const int n = std::max(1, linhasVisiveis);
    d->itens->setFixedHeight(n * AlturaItem + 2 * d->itens->frameWidth());
}

void TPainelPedido::Atualiza()
{
    const bool carregado = m_pedido.Carregado();
    for (const CampoPainel &c : kCampos) {
        QLabel *valor = d->valores.at(QString::fromUtf8(c.legenda));
        valor->setText(carregado ? formata(m_pedido.qryVenda.fieldByName(QLatin1String(c.campo)), c.formato)
                                 : QString());
    }
}

QLabel *TPainelPedido::Valor(const QString &legenda) const
{
    const auto it = d->valores.find(legenda);
    return it == d->valores.end() ? nullptr : it->second;
}

std::vector<TPainelPedido::TextoDesenhado> TPainelPedido::TitulosDesenhados() const
{
    return d->cabecalho->textos();
}

std::vector<TPainelPedido::TextoDesenhado> TPainelPedido::LinhaDesenhada(int linha) const
{
    const QModelIndex i = d->itens->model()->index(linha, 0);
    if (!i.isValid())
        return {};
    return TPainelItem::textos(d->itens->visualRect(i), d->itens->font(), i);
}

QListView *TPainelPedido::GradeItens() const
{
    return d->itens;
}

QPushButton *TPainelPedido::BotaoMapa() const
{
    return d->mapa;
}

} // namespace tavo
