#pragma once

#include "ModeloPaginado.h"
#include "db/Query.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavo {

// The product searches of order entry and of the price lookup: each one statement whose
// values are all bound; a text no row can match (longer than its column, or with a character
// the database's code page cannot hold) gives a statement that lists nothing, so the window
// shows its empty list instead of an error.

// The menu products (active, RESTAUTANTE 'S') whose upper-cased description contains the
// text, by description: CODIGO, CODBARRA, DESCRICAO, COMPLEMENTO, PR_VENDA, FOTO.
void PreparaPesquisaCardapio(db::Query &q, const QString &texto);

// What the price lookup's six fields hold (as typed; blanks around are dropped).
struct FiltrosPreco
{
    QString codigo, descricao, referencia, aplicacao, marca, barra;
};

// The company's search settings the price lookup follows.
struct OpcoesPreco
{
    bool porParte = false;      // EMPRESA.PESQUISA_POR_PARTE 'S': texts match anywhere
    bool soComEstoque = false;  // EMPRESA.CHECA_ESTOQUE_FISCAL 'N': only QTD_ATUAL > 0
};

// Where a page of the price lookup starts: after this product in the lookup's order
// (description, then code; products without description first).
struct ChavePreco
{
    std::optional<QString> descricao;  // none: a product without description
    int codigo = 0;
};

// One page of the price lookup: at most `pagina` active products after `depois` (from the
// first when none) with their brand (left join: a product without one is listed when no brand
// is asked), in description order: CODIGO, DESCRICAO, MARCA, PR_VENDA, QTD_ATUAL (to two
// decimals, as the lookup shows it), CODBARRA. Each filled field narrows the list: the code
// and the barcode exactly; the description and the brand by their start (anywhere with
// porParte); the reference and the application exactly (anywhere with porParte). Texts
// compare in upper case. The statement walks the products in description order from the page's
// start and stops after a page of matches.
void PreparaPaginaPreco(db::Query &q, const FiltrosPreco &filtros, OpcoesPreco opcoes, int pagina,
                        const std::optional<ChavePreco> &depois = std::nullopt);

// A row of the price lookup: the product's key in the lookup's order and what it shows.
struct LinhaPreco
{
    ChavePreco chave;
    QString marca, preco, estoque;
};

// The price lookup's list: the products of the fields, a page at a time as the list scrolls,
// so showing the window or typing a letter costs one page whatever the size of the catalogue,
// and every match stays reachable by scrolling.
class TPesquisaPrecos : public ModeloPaginado<LinhaPreco>
{
    Q_OBJECT

public:
    enum Coluna { ColCodigo, ColDescricao, ColMarca, ColPreco, ColEstoque, NumColunas };

    explicit TPesquisaPrecos(db::Connection &conexao, QObject *parent = nullptr);

    // Runs the search: the list is reset and holds the first page (a failure leaves it as it was).
    void Pesquisa(const FiltrosPreco &filtros, OpcoesPreco opcoes);
    // The row's product; empty outside the list.
    QString Descricao(int linha) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LinhaPreco> lePagina(const std::optional<ChavePreco> &depois);
    std::vector<LinhaPreco> lePaginaApos(const LinhaPreco &ultima) override;

    db::Query m_pagina;
    FiltrosPreco m_filtros;
    OpcoesPreco m_opcoes;
};

// The add-ons of a product group whose upper-cased description contains the text (every one
// when empty), by description: CODIGO, DESCRICAO, PRECO.
void PreparaPesquisaAdicionais(db::Query &q, int grupo, const QString &texto);

// Every product of a group, active or not, by description: CODIGO, DESCRICAO, PR_VENDA.
void PreparaSaboresDoGrupo(db::Query &q, int grupo);

} // namespace tavo
