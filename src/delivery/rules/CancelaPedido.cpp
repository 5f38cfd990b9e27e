#include "CancelaPedido.h"

#include "DMEstoque.h"
#include "Dados.h"
#include "TotaisPedido.h"
#include "constantes/FecharMotoboy.h"
#include "constantes/SituacaoNFCe.h"
#include "db/Connection.h"
#include "db/Query.h"

namespace tavo {

namespace {

const QString kSituacao = QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = :CODIGO");
const QString kNFCe = QStringLiteral("select NUMERO, SITUACAO from nfce_master where fk_venda=:venda order by CODIGO");
// The state is checked by the update itself, so that two terminals cannot both cancel.
const QString kCancela = QStringLiteral(
    "UPDATE VENDAS_MASTER SET SITUACAO = :SITUACAO, FECHAR_MOTOBOY = :FECHAR_MOTOBOY "
    "WHERE CODIGO = :CODIGO AND SITUACAO IN ('X', 'F')");
const QString kTaxas = QStringLiteral("SELECT TAXA_ENTREGA, TROCO FROM VENDAS_MASTER WHERE CODIGO = :CODIGO");
const QString kLinhas = QStringLiteral(
    "SELECT ID_PRODUTO, QTD, FK_GRADE FROM VENDAS_DETALHE "
    "WHERE FKVENDA = :CODIGO AND COALESCE(OS, '') <> 'S' ORDER BY ITEM");

} // namespace

TCancelaPedido::TCancelaPedido(TDados &dados, TDMEstoque &estoque) : m_dados(dados), m_estoque(estoque) {}

bool TCancelaPedido::Cancelavel(std::optional<SituacaoPedido> situacao)
{
    return situacao == SituacaoPedido::Aberto || situacao == SituacaoPedido::Pago;
}

QString TCancelaPedido::MsgNaoCancelado()
{
    return QStringLiteral("ESTE PEDIDO NÃO FOI CANCELADO!\n"
                          "ELE JÁ FOI CANCELADO OU FECHADO EM OUTRO TERMINAL.");
}

std::optional<SituacaoPedido> TCancelaPedido::Situacao(int codigo)
{
    db::Query q(m_dados.Conexao);
    q.setSql(kSituacao);
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.open();
    return SituacaoPedidoDe(db::textOf(q, "SITUACAO"));
}

QString TCancelaPedido::AvisoNFCe(int codigo)
{
    db::Query q(m_dados.Conexao);
    q.setSql(kNFCe);
    q.paramByName(QStringLiteral("venda")).setAsInteger(codigo);
    q.open();
    if (q.isEmpty())
        return QString();
    const QString situacao = db::textOf(q, "SITUACAO");
    if (situacao.isEmpty() || SituacaoNFCeDe(situacao) == SituacaoNFCe::Cancelada)
        return QString();
    return QStringLiteral("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:") + db::textOf(q, "NUMERO");
}

bool TCancelaPedido::Cancela(int codigo)
{
    db::Connection &conexao = m_dados.Conexao;
    bool cancelou = false;
    db::inRetriedTransaction(conexao, [&] {
        cancelou = false;
        db::Query q(conexao);
        q.setSql(kCancela);
        q.paramByName(QStringLiteral("SITUACAO")).setAsString(Texto(SituacaoPedido::Cancelado));
        q.paramByName(QStringLiteral("FECHAR_MOTOBOY")).setAsString(Texto(FecharMotoboy::ForaDoQuadro));
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        if (q.execSql() == 0)
            return;
        m_dados.EstornaFinanceiro(codigo);

        q.setSql(kTaxas);
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.open();
        const Currency taxa = q.fieldByName(QStringLiteral("TAXA_ENTREGA")).asCurrency();
        const Currency troco = q.fieldByName(QStringLiteral("TROCO")).asCurrency();
        q.close();
        AtualizaTotais(conexao, codigo, taxa, troco);

        q.setSql(kLinhas);
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.open();
        std::vector<LinhaEstoque> linhas;
        for (q.first(); !q.eof(); q.next())
            linhas.push_back({int(q.field(0).asInteger()), q.field(1).asCurrency(), QStringLiteral("E"),
                              QStringLiteral("R"), int(q.field(2).asInteger()), true});
        m_estoque.MovimentaLinhas(linhas);
        cancelou = true;
    });
    return cancelou;
}

} // namespace tavo
