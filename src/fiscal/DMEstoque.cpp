#include "DMEstoque.h"

#include "Dados.h"

namespace tavo {

TDMEstoque::TDMEstoque(QObject *parent) : TDataModule(QStringLiteral("DMEstoque"), parent) {}

void TDMEstoque::setConexao(db::Connection *conexao) { m_conexao = conexao; }

db::Connection &TDMEstoque::conexao() { return m_conexao ? *m_conexao : Dados->Conexao; }

void TDMEstoque::AtualizaEstoque(int, Quantidade, Quantidade, const QString &, const QString &) {}
void TDMEstoque::AtualizaGrade(int, int, Quantidade, const QString &, Currency) {}
void TDMEstoque::AtualizaComposicao(int, Quantidade, Quantidade, const QString &, const QString &) {}
void TDMEstoque::AtualizaEstoqueFiscal(const QString &, int, const QString &, const QString &) {}
void TDMEstoque::AtualizaEstoqueReal(const QString &, int, const QString &, int) {}

} // namespace tavo
