#include "ItensPedido.h"

#include "Dados.h"
#include "PedidoVenda.h"

namespace tavo {

Currency ValorItem(Quantidade, Currency) { return {}; }
void AplicaSabor(Currency &, QString &, const SaborEscolhido &) {}

TItensPedido::TItensPedido(TDados &dados, TPedidoVenda &pedido, TDMEstoque &estoque)
    : qryItens(dados.Conexao), m_dados(dados), m_pedido(pedido), m_estoque(estoque)
{
}

std::optional<ProdutoVenda> TItensPedido::LocalizaProduto(const QString &) { return std::nullopt; }
std::optional<QString> TItensPedido::InsereItem(const ProdutoVenda &, Quantidade, Currency, const QString &)
{
    return std::nullopt;
}
std::optional<QString> TItensPedido::ExcluiItem(int) { return std::nullopt; }
void TItensPedido::AplicaAdicionais(const QList<AdicionalEscolhido> &, const QString &) {}

} // namespace tavo
