#include "QuadroPedidos.h"

#include "PedidoCarregado.h"
#include "constantes/SituacaoPedido.h"
#include "db/Connection.h"
#include "db/Like.h"

#include <vector>

namespace tavo {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT VM.CODIGO, VM.ID_ENDERECO, VM.NOME, VM.SITUACAO, VM.FECHAR_MOTOBOY, "
    "VM.FORMA_PAGAMENTO, VM.TOTAL, P.WHATSAPP FROM VENDAS_MASTER VM "
    // A left join: an order whose customer has no row must stay on the board.
    "LEFT JOIN PESSOA P ON VM.ID_CLIENTE = P.CODIGO "
    "WHERE ");
// Longer than NOME (100) and WHATSAPP (14): a text clipped to it still matches nothing.
constexpr int kMaxPesquisa = 101;
// Compared in UTF8: a bound pattern takes the column's type, so a text as long as the column
// plus its two "%", or a character the column's WIN1252 cannot hold (an emoji pasted into the
// box), would fail the whole search instead of matching nothing. The pattern is as long as
// the clipped text with every character escaped, and its two "%".
QString comparacao(const char *coluna, int largura)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET UTF8) "
                          "LIKE CAST(:PADRAO AS VARCHAR(%3) CHARACTER SET UTF8)%4 AND ")
        .arg(QLatin1String(coluna)).arg(largura).arg(2 * kMaxPesquisa + 2).arg(db::LikeEscape);
}
const QString kPorNome = comparacao("VM.NOME", 100);
const QString kPorWhatsApp = comparacao("P.WHATSAPP", 14);
const QString kCauda = QStringLiteral(
    "(VM.SITUACAO = 'X' OR VM.SITUACAO = 'F') AND VM.TELA = 'DELIVERY' "
    // "+ 0": sort the few open orders instead of walking the whole key index in order, which
    // grows with the sales history.
    "AND VM.FECHAR_MOTOBOY = 'A' ORDER BY VM.CODIGO + 0");

QString filtro(const QString &pesquisa)
{
    if (pesquisa.isEmpty())
        return QString();
    return TQuadroPedidos::ContemLetras(pesquisa) ? kPorNome : kPorWhatsApp;
}

QString padrao(const QString &pesquisa)
{
    const QString cortado = pesquisa.left(kMaxPesquisa);
    // What was typed is searched as typed: "%" and "_" are characters of a name, not wildcards.
    return db::likeContains(TQuadroPedidos::ContemLetras(pesquisa) ? cortado.toUpper() : cortado);
}

} // namespace

TQuadroPedidos::TQuadroPedidos(db::Connection &conexao, QObject *parent)
    : QObject(parent), qryVendaGrid(conexao)
{
    qryVendaGrid.addCalculatedField(QStringLiteral("VIRTUAL_VENDA"), db::FieldType::String, 25);
    qryVendaGrid.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), db::FieldType::String, 25);
    qryVendaGrid.onCalcFields = [this](db::Query &q) { calculaCampos(q); };
    // Posting a board row writes the order only; the customer's number is never written back.
    qryVendaGrid.setUpdateTable(QStringLiteral("VENDAS_MASTER"), {QStringLiteral("CODIGO")});
}

bool TQuadroPedidos::ContemLetras(const QString &texto)
{
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    return false;
}

QString TQuadroPedidos::SqlPedidos(const QString &pesquisa)
{
    return kSelect + filtro(pesquisa) + kCauda;
}

void TQuadroPedidos::AtualizaPedidos(const QString &pesquisa)
{
    qryVendaGrid.close();
    qryVendaGrid.setSql(SqlPedidos(pesquisa));
    if (!pesquisa.isEmpty())
        qryVendaGrid.paramByName(QStringLiteral("PADRAO")).setAsString(padrao(pesquisa));
    qryVendaGrid.open();
    // The newest listed order (highest CODIGO) becomes the chosen one.
    qryVendaGrid.last();
    mudaSelecao(qryVendaGrid.isEmpty()
                    ? 0
                    : int(qryVendaGrid.fieldByName(QStringLiteral("CODIGO")).asInteger()));
}

QString TQuadroPedidos::TextoContagem() const
{
    return QStringLiteral("TOTAL DE VENDAS TURNO: %1")
        .arg(qryVendaGrid.recordCount(), 6, 10, QLatin1Char('0'));
}

int TQuadroPedidos::LinhaSelecionada() const
{
    // Searched by CODIGO: whatever moves the query's row, the choice stays.
    return linhaDe(m_selecionado);
}

int TQuadroPedidos::linhaDe(int codigo) const
{
    // CODIGO is the first column.
    for (int linha = 0; codigo != 0 && linha < qryVendaGrid.recordCount(); ++linha) {
        const auto *valor = std::get_if<std::int64_t>(&qryVendaGrid.valueAt(linha, 0));
        if (valor && *valor == codigo)
            return linha;
    }
    return -1;
}

bool TQuadroPedidos::SelecionaPedido(int codigo)
{
    return SelecionaLinha(linhaDe(codigo));
}

bool TQuadroPedidos::SelecionaLinha(int linha)
{
    if (linha < 0 || linha >= qryVendaGrid.recordCount())
        return false;
    // The query's current row follows the choice, for the actions that still read it.
    qryVendaGrid.setRecNo(linha + 1);
    mudaSelecao(int(qryVendaGrid.fieldByName(QStringLiteral("CODIGO")).asInteger()));
    return true;
}

TQuadroPedidos::MovimentoFechado TQuadroPedidos::FechaMovimento()
{
    std::vector<int> pagos;
    int abertos = 0;
    const int iCodigo = qryVendaGrid.fieldByName(QStringLiteral("CODIGO")).index();
    const int iSituacao = qryVendaGrid.fieldByName(QStringLiteral("SITUACAO")).index();
    for (int r = 0; r < qryVendaGrid.recordCount(); ++r) {
        const std::optional<SituacaoPedido> situacao =
            SituacaoPedidoDe(db::valueToText(qryVendaGrid.valueAt(r, iSituacao)));
        if (situacao == SituacaoPedido::Pago)
            pagos.push_back(int(db::valueToText(qryVendaGrid.valueAt(r, iCodigo)).toInt()));
        else if (situacao == SituacaoPedido::Aberto)
            ++abertos;
    }
    db::Connection &conexao = qryVendaGrid.connection();
    db::inTransaction(conexao, [&] {
        db::Query q(conexao);
        // An order cancelled or reopened elsewhere since the board was read stays as it is.
        q.setSql(QStringLiteral(
            "UPDATE VENDAS_MASTER SET FECHAR_MOTOBOY = 'F' WHERE CODIGO = :CODIGO AND SITUACAO = 'F'"));
        for (int codigo : pagos) {
            q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
            q.execSql();
        }
    });
    return {int(pagos.size()), abertos};
}

void TQuadroPedidos::calculaCampos(db::Query &q)
{
    q.fieldByName(QStringLiteral("VIRTUAL_SITUACAO"))
        .setAsString(SituacaoExibida(q.fieldByName(QStringLiteral("SITUACAO")).asString()));
    const qint64 codigo = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
    q.fieldByName(QStringLiteral("VIRTUAL_VENDA"))
        .setAsString(QStringLiteral("DELIVERY %1").arg(codigo, 3, 10, QLatin1Char('0')));
}

void TQuadroPedidos::mudaSelecao(int codigo)
{
    m_selecionado = codigo;
    emit selecaoMudou(codigo);
}

} // namespace tavo
