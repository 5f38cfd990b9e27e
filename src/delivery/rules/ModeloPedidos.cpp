#include "ModeloPedidos.h"

#include "constantes/SituacaoPedido.h"
#include "db/Currency.h"

namespace tavo {

TModeloPedidos::TModeloPedidos(TQuadroPedidos &quadro, QObject *parent)
    : QAbstractListModel(parent), m_quadro(quadro)
{
    db::Query &q = quadro.qryVendaGrid;
    connect(&q, &db::Query::rowsAboutToReset, this, &TModeloPedidos::beginResetModel);
    connect(&q, &db::Query::rowsReset, this, &TModeloPedidos::endResetModel);
    connect(&q, &db::Query::rowChanged, this, [this](int linha) {
        emit dataChanged(index(linha), index(linha));
    });
    connect(&quadro, &TQuadroPedidos::selecaoMudou, this, &TModeloPedidos::selecaoMudou);
}

int TModeloPedidos::rowCount(const QModelIndex &parent) const
{
    const db::Query &q = m_quadro.qryVendaGrid;
    return parent.isValid() || !q.isActive() ? 0 : q.recordCount();
}

QString TModeloPedidos::texto(int linha, const char *campo) const
{
    db::Query &q = m_quadro.qryVendaGrid;
    const int coluna = q.fieldByName(QLatin1String(campo)).index();
    const db::Value &v = q.valueAt(linha, coluna);
    return db::isNull(v) ? QString() : db::valueToText(v).trimmed();
}

QVariant TModeloPedidos::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int linha = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case VendaRole: return texto(linha, "VIRTUAL_VENDA");
    case CodigoRole: return texto(linha, "CODIGO").toInt();
    case NomeRole: return texto(linha, "NOME");
    case WhatsAppRole: return texto(linha, "WHATSAPP");
    case ClienteRole: return texto(linha, "NOME") + QLatin1Char('\n') + texto(linha, "WHATSAPP");
    case SituacaoRole: return texto(linha, "SITUACAO");
    case AbertoRole: return SituacaoPedidoDe(texto(linha, "SITUACAO")) == SituacaoPedido::Aberto;
    case PagamentoRole: return texto(linha, "FORMA_PAGAMENTO");
    case TotalRole: {
        db::Query &q = m_quadro.qryVendaGrid;
        const db::Value &v = q.valueAt(linha, q.fieldByName(QStringLiteral("TOTAL")).index());
        const auto *total = std::get_if<Currency>(&v);
        return (total ? *total : Currency()).formatMoney();
    }
    case SelecionadoRole: return linha == m_linhaSelecionada;
    default: return {};
    }
}

QHash<int, QByteArray> TModeloPedidos::roleNames() const
{
    return {{CodigoRole, "codigo"},       {VendaRole, "venda"},       {NomeRole, "nome"},
            {WhatsAppRole, "whatsapp"},   {ClienteRole, "cliente"},   {SituacaoRole, "situacao"},
            {AbertoRole, "aberto"},       {PagamentoRole, "pagamento"}, {TotalRole, "total"},
            {SelecionadoRole, "selecionado"}};
}

void TModeloPedidos::selecaoMudou()
{
    const int anterior = m_linhaSelecionada;
    m_linhaSelecionada = m_quadro.LinhaSelecionada();
    for (const int linha : {anterior, m_linhaSelecionada})
        if (linha >= 0 && linha < rowCount())
            emit dataChanged(index(linha), index(linha), {SelecionadoRole});
}

} // namespace tavo
