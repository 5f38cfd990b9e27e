#pragma once

#include "db/Query.h"

#include <QString>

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

// The active products with their brand (left join: a product without one is listed when no
// brand is asked), in description order: CODIGO, DESCRICAO, MARCA, PR_VENDA, QTD_ATUAL (to two
// decimals, as the lookup shows it), CODBARRA. Each filled field narrows the list: the code and the barcode exactly; the
// description and the brand by their start (anywhere with porParte); the reference and the
// application exactly (anywhere with porParte). Texts compare in upper case.
void PreparaPesquisaPreco(db::Query &q, const FiltrosPreco &filtros, OpcoesPreco opcoes);

// The add-ons of a product group whose upper-cased description contains the text (every one
// when empty), by description: CODIGO, DESCRICAO, PRECO.
void PreparaPesquisaAdicionais(db::Query &q, int grupo, const QString &texto);

// Every product of a group, active or not, by description: CODIGO, DESCRICAO, PR_VENDA.
void PreparaSaboresDoGrupo(db::Query &q, int grupo);

} // namespace tavo
