/*
 * Loads one order with its items, delivery address and price tables into queries that a screen can
 * show and edit, and fills the order's display-only fields from them. Opening the order opens its
 * items through afterOpen. Each calculation of the order row fills the customer, seller and
 * company names from one cached lookup row, the address from the open address row and the price
 * table from the open tables. AbreTabelas and the address step of Carrega must therefore run
 * before the order opens, or those fields come out blank. After a post or a delete, the order's
 * totals are recalculated, the order is refreshed and mudou is emitted.
 */
#include "PedidoCarregado.h"

#include "TotaisPedido.h"
#include "constantes/SituacaoPedido.h"
#include "db/Connection.h"

#include <array>
#include <map>

namespace tavo {

namespace {

const QString kVenda = QStringLiteral("SELECT * FROM VENDAS_MASTER WHERE CODIGO=:COD AND TELA=:TELA");
const QString kItens = QStringLiteral(
    "SELECT D.*, P.EFISCAL, P.QTD_FISCAL, P.TIPO_ALIMENTO AS VIRTUAL_TIPO_ALIMENTO "
    "FROM VENDAS_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
    "WHERE D.FKVENDA = :CODIGO ORDER BY D.ITEM");
const QString kEndereco = QStringLiteral("SELECT * FROM ENDERECO WHERE CODIGO=:ID_ENDERECO");
// Read once per company and searched in memory by calculaVenda for the order's FK_TABELA.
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

// Calculated fields of the order. A size gives a text field of that length; size 0, used only by
// VIRTUAL_TX_ACRESC, gives a numeric field with 2 decimals.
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
// Filled from qryEndereco only when it holds the order's own address.
const std::array<std::pair<const char *, const char *>, 5> kDeEndereco{{
    {"VIRTUAL_ENDERECO", "ENDERECO"}, {"VIRTUAL_NUMERO", "NUMERO"}, {"VIRTUAL_BAIRRO", "BAIRRO"},
    {"VIRTUAL_COMPLEMENTO", "COMPLEMENTO"}, {"VIRTUAL_NOME", "NOME"},
}};

} // namespace

struct TPedidoCarregado::Privado
{
    explicit Privado(db::Connection &c) : conexao(c), qryPessoas(c) {}

    db::Connection &conexao;
    db::Query qryPessoas;
    // The keys the lookup row was read for: calculating again while the order is edited
    // reads it again only when one of them changed.
    QString chavePessoas;
    // Column values of the last lookup row, keyed by calculated-field name, and written into every
    // order row calculated for the same keys.
    std::map<QString, QString> pessoas;
    // Saved in beforeDelete because, after the delete, the current row is no longer the deleted
    // order.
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
    // Each open of the order reopens its items. An empty result binds 0, so no items are listed.
    qryVenda.afterOpen = [this](db::Query &q) {
        qryItem.close();
        qryItem.paramByName(QStringLiteral("CODIGO")).setAsInteger(q.isEmpty() ? 0 : Codigo());
        qryItem.open();
    };
    // Captures the delivery fee and change as they were before the edit; these are passed to
    // AtualizaTotais after the post, or after a later delete.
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

QString SituacaoExibida(const QString &situacao)
{
    const std::optional<SituacaoPedido> s = SituacaoPedidoDe(situacao);
    // Only open and paid orders get a label, ABERTO and FECHADO; any other or unknown situation
    // shows as empty.
    if (s == SituacaoPedido::Aberto)
        return QStringLiteral("ABERTO");
    if (s == SituacaoPedido::Pago)
        return QStringLiteral("FECHADO");
    return QString();
}

std::optional<SituacaoPedido> TPedidoCarregado::Situacao() const
{
    if (!Carregado())
        return std::nullopt;
    return SituacaoPedidoDe(const_cast<db::Query &>(qryVenda).fieldByName(QStringLiteral("SITUACAO")).asString());
}

void TPedidoCarregado::calculaVenda(db::Query &q)
{
    // The keys are joined as text; for example, customer 12, seller 3 and company 1 give "12|3|1".
    // The lookup row is read again only when this text changes, so editing other fields runs no
    // query.
    const QString chave = db::textOf(q, "ID_CLIENTE") + QLatin1Char('|') + db::textOf(q, "FK_VENDEDOR")
                          + QLatin1Char('|') + db::textOf(q, "FKEMPRESA");
    if (chave != d->chavePessoas) {
        db::Query &p = d->qryPessoas;
        p.close();
        p.paramByName(QStringLiteral("CLIENTE")).setValue(q.fieldByName(QStringLiteral("ID_CLIENTE")).value());
        p.paramByName(QStringLiteral("VENDEDOR")).setValue(q.fieldByName(QStringLiteral("FK_VENDEDOR")).value());
        p.paramByName(QStringLiteral("EMPRESA")).setValue(q.fieldByName(QStringLiteral("FKEMPRESA")).value());
        p.open();
        for (const auto &[virtualNome, coluna] : kDePessoas)
            d->pessoas[QLatin1String(virtualNome)] = db::textOf(p, coluna);
        p.close();
        d->chavePessoas = chave;
    }
    // The cached values are written on every calculation, not only after a new read.
    for (const auto &[nome, valor] : d->pessoas)
        q.fieldByName(nome).setAsString(valor);

    // The address row counts only if its CODIGO equals this order's ID_ENDERECO. Otherwise the
    // address fields are blanked rather than showing another order's address.
    const bool temEndereco = qryEndereco.isActive() && !qryEndereco.isEmpty()
        && qryEndereco.fieldByName(QStringLiteral("CODIGO")).value()
               == q.fieldByName(QStringLiteral("ID_ENDERECO")).value();
    for (const auto &[virtualNome, coluna] : kDeEndereco)
        q.fieldByName(QLatin1String(virtualNome)).setAsString(temEndereco ? db::textOf(qryEndereco, coluna) : QString());

    QString tabela;
    db::Value acrescimo;
    if (qryTabela.isActive() && !qryTabela.isEmpty()) {
        const db::Value &fk = q.fieldByName(QStringLiteral("FK_TABELA")).value();
        const int iCodigo = qryTabela.fieldByName(QStringLiteral("CODIGO")).index();
        // Scans the tables by row index without moving the cursor of qryTabela. A NULL FK_TABELA
        // skips the scan, and no match leaves an empty name and a NULL surcharge.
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
    q.fieldByName(QStringLiteral("VIRTUAL_SITUACAO")).setAsString(SituacaoExibida(db::textOf(q, "SITUACAO")));
}

void TPedidoCarregado::calculaItem(db::Query &q)
{
    // The description and the observation are joined with no separator.
    q.fieldByName(QStringLiteral("DESCRICAO_OBS"))
        .setAsString(db::textOf(q, "DESCRICAO_SL") + db::textOf(q, "OBSERVACAO"));
}

} // namespace tavo
