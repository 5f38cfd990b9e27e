#include "PedidoVenda.h"

#include "Dados.h"

namespace tavo {

TPedidoVenda::TPedidoVenda(TDados &dados) : qryVenda(dados.Conexao), m_dados(dados) {}

int TPedidoVenda::InsereVenda() { return 0; }
void TPedidoVenda::AbreVenda(int) {}
int TPedidoVenda::codigo() const { return 0; }
std::optional<QString> TPedidoVenda::SelecionaCliente(int, int) { return std::nullopt; }
void TPedidoVenda::AtualizaTotais() {}
std::optional<QString> TPedidoVenda::Salva(int &fecharTela)
{
    fecharTela = 0;
    return std::nullopt;
}
void TPedidoVenda::Fecha() {}
bool TPedidoVenda::temItens() { return false; }

} // namespace tavo
