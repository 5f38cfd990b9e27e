#include "EstoqueFiscal.h"

#include "Dados.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "dialog/DialogSeam.h"

#include <stdexcept>

namespace tavo {

namespace {

const QString kItens = QStringLiteral(
    "select vd.CODIGO, vd.ITEM, vd.ID_PRODUTO, pro.DESCRICAO, vd.QTD, pro.QTD_FISCAL, vd.PRECO, vd.TOTAL "
    "from VENDAS_DETALHE vd left join PRODUTO pro on pro.CODIGO = vd.ID_PRODUTO "
    "where vd.FKVENDA = :CODIGO and coalesce(pro.QTD_FISCAL, 0) < ("
    "select sum(v2.QTD) from VENDAS_DETALHE v2 "
    "where v2.FKVENDA = vd.FKVENDA and v2.ID_PRODUTO is not distinct from vd.ID_PRODUTO) "
    "order by vd.ITEM");

const QString kProdutos = QStringLiteral("select CODIGO from PRODUTO where QTD_FISCAL > 1 order by CODIGO");

const QString kSubstituto =
    QStringLiteral("update VENDAS_DETALHE set ID_PRODUTO_SIMILAR = :PRODUTO where CODIGO = :CODIGO");

void abreItens(db::Query &q, int venda)
{
    q.setSql(kItens);
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(venda);
    q.open();
}

} // namespace

TEstoqueFiscal::TEstoqueFiscal(TDados &dados) : m_dados(dados) {}

QString TEstoqueFiscal::SqlItens() { return kItens; }

QString TEstoqueFiscal::SqlProdutos() { return kProdutos; }

bool TEstoqueFiscal::UsaEstoqueFiscal() const
{
    db::Query &e = m_dados.qryEmpresa;
    return e.isActive() && !e.isEmpty()
           && e.fieldByName(QStringLiteral("EXIBE_ESTOQUE_FISCAL")).asString() == QLatin1String("S");
}

int TEstoqueFiscal::VerificarEstoqueFiscal(int venda)
{
    db::Query q(m_dados.Conexao);
    abreItens(q, venda);
    return q.recordCount();
}

void TEstoqueFiscal::Corrigir(int venda)
{
    db::Connection &c = m_dados.Conexao;
    try {
        db::inTransaction(c, [&] {
            db::Query produtos(c);
            produtos.setSql(kProdutos);
            produtos.open();
            db::Query itens(c);
            abreItens(itens, venda);
            db::Query grava(c);
            grava.setSql(kSubstituto);
            for (itens.first(); !itens.eof(); itens.next()) {
                if (produtos.isEmpty())
                    throw std::runtime_error("Não existem produtos com Estoque Fiscal!");
                grava.paramByName(QStringLiteral("PRODUTO")).setAsInteger(produtos.field(0).asInteger());
                grava.paramByName(QStringLiteral("CODIGO")).setAsInteger(itens.field(0).asInteger());
                grava.execSql();
                // The last substitute takes every line left over.
                if (produtos.recNo() < produtos.recordCount())
                    produtos.next();
            }
        });
    } catch (...) {
        m_dados.vMudouEstoque = false;
        throw;
    }
    m_dados.vMudouEstoque = true;
}

bool TEstoqueFiscal::Liberado(int venda, const std::function<void(int)> &mostrarEstoqueFiscal)
{
    if (!UsaEstoqueFiscal() || VerificarEstoqueFiscal(venda) == 0)
        return true;
    m_dados.vMudouEstoque = false;
    mostrarEstoqueFiscal(venda);
    if (m_dados.vMudouEstoque || VerificarEstoqueFiscal(venda) == 0)
        return true;
    ui::showMessage(ui::TituloPrograma, QStringLiteral("Existem produtos sem estoque fiscal!"), ui::MessageIcon::Warning);
    return false;
}

} // namespace tavo
