#include "VendaFiscal.h"

#include "constantes/SituacaoPedido.h"
#include "constantes/TipoPedido.h"
#include "db/Connection.h"
#include "db/Query.h"

namespace tavo {

void AtualizarVenda(db::Connection &conn, int venda, int lote, int numero)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = :SITUACAO, FLAG_NFCE = 'S', TIPO = :TIPO, "
                            "LOTE = :LOTE, NECF = :NECF WHERE CODIGO = :CODIGO"));
    q.paramByName(QStringLiteral("SITUACAO")).setAsString(Texto(SituacaoPedido::Pago));
    q.paramByName(QStringLiteral("TIPO")).setAsString(Texto(TipoPedido::Vendido));
    q.paramByName(QStringLiteral("LOTE")).setAsInteger(lote);
    q.paramByName(QStringLiteral("NECF")).setAsInteger(numero);
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(venda);
    q.execSql();
}

void LimparPagamentosZerados(db::Connection &conn, int venda)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("DELETE FROM VENDAS_FPG WHERE VENDAS_MASTER = :CODIGO AND VALOR = 0 AND FEZ_TEF = 'N'"));
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(venda);
    q.execSql();
}

} // namespace tavo
