#pragma once

#include "DMEstoque.h"
#include "db/Currency.h"
#include "db/Query.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavo {

class TDados;
class TPedidoVenda;

// A product as order entry sells it (the columns the line rules need).
struct ProdutoVenda
{
    int codigo = 0;
    QString descricao, codBarra, unidade;
    Currency prVenda;
    int grupo = 0;
    int qtdSabores = 0;
    bool composicao = false, grade = false, servico = false;
};

// A flavour chosen for a line of several flavours.
struct SaborEscolhido
{
    int codigo = 0;
    QString descricao;
    Currency prVenda;
};

// One click on an add-on tile, in the order clicked.
struct AdicionalEscolhido
{
    int codigo = 0;
    QString descricao;
    Currency preco;
};

// VALOR_ITEM of a line: quantity × price on exact integers, rounded to two decimals by
// ABNT NBR 5891.
Currency ValorItem(Quantidade quantidade, Currency preco);

// The add-ons chosen, in the order clicked, as the add-on window lists them and the line's
// observation receives them: "BACON /BACON /CHEDDAR"; a description starting with "+" follows
// with a blank ("CALABRESA +QUEIJO").
QString DescricaoAdicionais(const QList<AdicionalEscolhido> &escolhidos);

// OBSERVACAO's width: whatever a line's observation grows to is cut here.
constexpr int kTamanhoObservacao = 150;

// A flavour on a line being made: the price rises to the flavour's when higher, the
// observation gets " + " and its description (cut to the column).
void AplicaSabor(Currency &preco, QString &observacao, const SaborEscolhido &sabor);

// A line's observation taken apart as AplicaSabor and AplicaAdicionais write it: flavours
// after " + ", add-ons between "[" and "]" (an observation cut at the column's width may lose
// the "]"), the note after " OBS.: "; text typed before the first flavour goes with the note.
struct PartesObservacao
{
    QStringList sabores;
    QString adicionais;
    QString nota;
};
PartesObservacao SeparaObservacao(const QString &observacao);

// A number without the zeros its decimals end in: "10", "12,5", "0,333".
QString NumeroSimples(Currency valor);

// The lines of an order (VENDAS_DETALHE) and their kit rows (VENDAS_COMPOSICAO), without the
// window: finding a product by code or barcode, adding a line with every check, stock moved
// and totals, all in one transaction; deleting one the same way; add-ons on the current line.
class TItensPedido
{
public:
    TItensPedido(TDados &dados, TPedidoVenda &pedido, TDMEstoque &estoque);

    db::Query qryItens;  // the order's lines by ITEM

    // By barcode or code as the company's settings say; nothing when not found.
    std::optional<ProdutoVenda> LocalizaProduto(const QString &codigo);
    // Adds a line; nothing when added, else the message to show (nothing was written). An
    // empty message is a silent refusal: a description blank or starting with "*", a product
    // that is not there.
    std::optional<QString> InsereItem(const ProdutoVenda &produto, Quantidade quantidade, Currency preco,
                                      const QString &observacao);
    // Deletes a line (questions and the supervisor gate are the caller's, before); nothing when
    // deleted, else the message (nothing was written). The lines are numbered 1..n again.
    std::optional<QString> ExcluiItem(int codigoLinha);
    // What ExcluiItem says of a line another terminal deleted while this one waited for it.
    static QString MsgLinhaJaExcluida();
    // Numbers the order's lines 1..n again in their ITEM order, in one transaction: what
    // follows every attempt to delete a line, also one refused or answered No.
    void RenumeraItens();
    // The add-ons chosen for the current line (qryItens' current row, the line just added),
    // with the note typed: the price rises by each click's price, VALOR_ITEM follows by the
    // same rounding, the observation gets "[…]" and " OBS.: " and the note; the order's totals
    // follow; no stock moves. One transaction; a failure raises with nothing written.
    void AplicaAdicionais(const QList<AdicionalEscolhido> &escolhidos, const QString &nota);

    // The note the deletion question carries: empty, or the order's NFC-e that was not
    // cancelled ("Existe NFC-e emitida para esta venda!" and its number).
    QString AvisoNFCe();
    // Whether a product group has add-ons (the add-on window opens after its lines).
    bool TemAdicionais(int grupo);

    // The order the lines belong to: TPedidoVenda's, or the CODIGO of its qryVenda row.
    int codigoPedido() const;
    // Reopens qryItens on the order's lines and stands on line `codigoLinha` when given.
    void AbreItens(int codigoLinha = 0);

private:
    struct Regras;
    Regras regras(int pedido);
    std::optional<QString> ValidaProduto(const Regras &r, int produto, Quantidade quantidade, Currency preco);
    std::optional<QString> VerificaEstoqueKit(const Regras &r, int produto, Quantidade quantidade);
    void InsereComposicao(int produto, int linha, Quantidade quantidade);
    std::optional<QString> nfceEmitida(int pedido, const QString &rotulo);
    void atualizaTotais(int pedido);
    void renumeraItens(int pedido);

    TDados &m_dados;
    TPedidoVenda &m_pedido;
    TDMEstoque &m_estoque;
    // The statements a line runs every time it is added, prepared once for the window's life.
    db::Query m_regras, m_produto, m_kit, m_proximo, m_insere, m_componentes, m_insereKit, m_troco;
};

} // namespace tavo
