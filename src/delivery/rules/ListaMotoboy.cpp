#include "ListaMotoboy.h"

#include "constantes/SituacaoPedido.h"
#include "db/Connection.h"

namespace tavo {

namespace {

// The address and the rider come with the order (by key), not from a query that follows the
// current row: every listed order shows its own.
const QString kVendas = QStringLiteral(
    "SELECT V.CODIGO, V.DATA_EMISSAO, V.ID_CLIENTE, V.NOME, E.ENDERECO AS VIRTUAL_ENDERECO, "
    "E.BAIRRO AS VIRTUAL_BAIRRO, V.SUBTOTAL, V.DESCONTO, V.TOTAL, V.FORMA_PAGAMENTO, "
    "V.SITUACAO, V.TELA, V.ID_ENDERECO, V.FK_ENTREGADOR, E.NUMERO AS VIRTUAL_NUMERO, "
    "E.COMPLEMENTO AS VIRTUAL_COMPLEMENTO, E.NOME AS VIRTUAL_NOME, M.NOME AS VIRTUAL_ENTREGADOR "
    "FROM VENDAS_MASTER V "
    "LEFT JOIN ENDERECO E ON E.CODIGO = V.ID_ENDERECO "
    "LEFT JOIN ENTREGADOR M ON M.CODIGO = V.FK_ENTREGADOR "
    "WHERE V.DATA_EMISSAO BETWEEN :PDATA_INICIO AND :PDATA_FINAL "
    "AND V.TELA = :TELA AND V.SITUACAO = :SITUACAO ORDER BY V.CODIGO");
// The order as the database has it now, held until the settling commits.
const QString kSituacaoAtual = QStringLiteral(
    "SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = :CODIGO WITH LOCK");
const QString kItens = QStringLiteral(
    "SELECT ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, DESCRICAO_SL, OBSERVACAO, VALOR_ITEM "
    "FROM VENDAS_DETALHE WHERE FKVENDA = :CODIGO ORDER BY ITEM");

} // namespace

QString TListaMotoboy::MsgFechados()
{
    return QStringLiteral("Caixa dos motoboys fechados com sucesso!");
}

QString TListaMotoboy::Titulo()
{
    return QStringLiteral("Vorne® Zizovuza");
}

TListaMotoboy::TListaMotoboy(db::Connection &conexao)
    : qryVenda(conexao), qryItem(conexao), m_conexao(conexao)
{
    qryVenda.setSql(kVendas);
    qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"), {QStringLiteral("CODIGO")});
    qryVenda.afterOpen = [this](db::Query &) { abreItens(); };
    qryVenda.afterScroll = [this](db::Query &) { abreItens(); };
    qryItem.setSql(kItens);
    qryItem.addCalculatedField(QStringLiteral("DESCRICAO_OBS"), db::FieldType::String, 400);
    qryItem.onCalcFields = [](db::Query &q) {
        q.fieldByName(QStringLiteral("DESCRICAO_OBS"))
            .setAsString(db::textOf(q, "DESCRICAO_SL") + db::textOf(q, "OBSERVACAO"));
    };
}

void TListaMotoboy::abreItens()
{
    const int codigo = qryVenda.isEmpty()
                           ? 0
                           : int(qryVenda.fieldByName(QStringLiteral("CODIGO")).asInteger());
    qryItem.close();
    qryItem.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    qryItem.open();
}

void TListaMotoboy::Lista(const QDate &inicio, const QDate &fim, Situacao situacao)
{
    qryVenda.close();
    qryVenda.paramByName(QStringLiteral("PDATA_INICIO")).setAsDate(inicio);
    qryVenda.paramByName(QStringLiteral("PDATA_FINAL")).setAsDate(fim);
    qryVenda.paramByName(QStringLiteral("TELA")).setAsString(QStringLiteral("DELIVERY"));
    qryVenda.paramByName(QStringLiteral("SITUACAO"))
        .setAsString(Texto(situacao == Situacao::Aberto ? SituacaoPedido::Pago : SituacaoPedido::Acertado));
    qryVenda.open();
}

int TListaMotoboy::FechaMotoboy()
{
    if (!qryVenda.isActive() || qryVenda.isEmpty())
        return 0;
    const int linhaAtual = qryVenda.recNo();
    int quantos = 0;
    int tentativa = 0;
    try {
        db::inRetriedTransaction(m_conexao, [&] {
            // Tried again after another terminal's change: the list as the database has it now.
            if (tentativa++ > 0) {
                if (qryVenda.isEditing())
                    qryVenda.cancel();
                qryVenda.close();
                qryVenda.open();
            }
            quantos = 0;
            db::Query atual(m_conexao);
            atual.setSql(kSituacaoAtual);
            for (int r = 1; r <= qryVenda.recordCount(); ++r) {
                qryVenda.setRecNo(r);
                if (SituacaoPedidoDe(db::textOf(qryVenda, "SITUACAO")) != SituacaoPedido::Pago)
                    continue;
                // Cancelled or settled on another terminal since it was listed: left alone.
                atual.close();
                atual.paramByName(QStringLiteral("CODIGO")).setValue(qryVenda.fieldByName(QStringLiteral("CODIGO")).value());
                atual.open();
                if (SituacaoPedidoDe(db::textOf(atual, "SITUACAO")) != SituacaoPedido::Pago)
                    continue;
                qryVenda.edit();
                qryVenda.fieldByName(QStringLiteral("SITUACAO")).setAsString(Texto(SituacaoPedido::Acertado));
                qryVenda.post();
                ++quantos;
            }
        });
    } catch (...) {
        // The rows in memory show what was undone: read the list again.
        if (qryVenda.isEditing())
            qryVenda.cancel();
        try {
            qryVenda.close();
            qryVenda.open();
        } catch (const std::exception &) {
            // the error that stopped the settling is the one to report
        }
        throw;
    }
    qryVenda.setRecNo(linhaAtual);
    return quantos;
}

Currency TListaMotoboy::TotalItens()
{
    Currency soma;
    if (!qryItem.isActive())
        return soma;
    const int coluna = qryItem.fieldByName(QStringLiteral("VALOR_ITEM")).index();
    for (int r = 0; r < qryItem.recordCount(); ++r)
        if (const auto *v = std::get_if<Currency>(&qryItem.valueAt(r, coluna)))
            soma += *v;
    return soma;
}

} // namespace tavo
