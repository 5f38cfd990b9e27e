#include "FechamentoMotoboy.h"

#include "TotaisPedido.h"
#include "constantes/SituacaoAcerto.h"
#include "constantes/TipoPagamento.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "sys/Clock.h"

#include <QStringList>

#include <algorithm>

namespace tavo {

namespace {

using db::Query;

const QString kFechamentos = QStringLiteral(
    "SELECT * FROM FECHAMENTO_MOTOBOY WHERE SITUACAO = 'A' ORDER BY CODIGO");
const QString kFormas = QStringLiteral(
    "SELECT CODIGO, DESCRICAO, TIPO FROM FORMA_PAGAMENTO WHERE ATIVO = 'S' ORDER BY DESCRICAO");
const QString kEntregadores = QStringLiteral("SELECT CODIGO, NOME FROM ENTREGADOR ORDER BY NOME");
const QString kItens = QStringLiteral(
    "SELECT CODIGO, CODIGO_VENDA, NOME_MOTOBOY, FORMA_PAGAMENTO, VALOR_ENTREGA "
    "FROM FECHAMENTO_MOTOBOY_ITEM WHERE CODIGO_FECHAMENTO_MOTOBOY = :FECHAMENTO ORDER BY CODIGO");
const QString kPedido = QStringLiteral(
    "SELECT V.TOTAL, V.ID_CLIENTE, V.NOME, E.ENDERECO, E.NUMERO, E.BAIRRO, E.COMPLEMENTO "
    "FROM VENDAS_MASTER V LEFT JOIN ENDERECO E ON E.CODIGO = V.ID_ENDERECO "
    "WHERE V.CODIGO = :CODIGO");
const QString kForma = QStringLiteral("SELECT DESCRICAO, TIPO FROM FORMA_PAGAMENTO WHERE CODIGO = :CODIGO");
// The row's own kind and description (as paid), its form's where the row has none.
const QString kPagamentos = QStringLiteral(
    "SELECT COALESCE(NULLIF(TRIM(F.TIPO), ''), P.TIPO) AS TIPO, COALESCE(NULLIF(TRIM(F.FORMA), ''), P.DESCRICAO) "
    "AS DESCRICAO, F.VALOR - COALESCE(F.TROCO, 0) AS VALOR FROM VENDAS_FPG F "
    "LEFT JOIN FORMA_PAGAMENTO P ON P.CODIGO = F.ID_FORMA "
    "WHERE F.VENDAS_MASTER = :VENDA AND F.VALOR > 0 AND F.SITUACAO = 'F' ORDER BY F.CODIGO");
constexpr int kLarguraFormaItem = 35;

// The order leaves the board for the rider only while it is paid and still on the board; the
// update takes the row, so a second terminal handing the same order finds it gone.
const QString kMarcaPedido = QStringLiteral(
    "UPDATE VENDAS_MASTER SET FECHAR_MOTOBOY = 'F' "
    "WHERE CODIGO = :CODIGO AND SITUACAO = 'F' AND FECHAR_MOTOBOY = 'A' "
    "RETURNING TOTAL, TAXA_ENTREGA, TROCO");
// Added to what the settlement holds (an empty total counts as 0); GERAL follows the cash.
const QString kSomaFechamento = QStringLiteral(
    "UPDATE FECHAMENTO_MOTOBOY SET "
    "ENTREGAS = COALESCE(ENTREGAS, 0) + :ENTREGAS, "
    "DINHEIRO = COALESCE(DINHEIRO, 0) + :DINHEIRO, "
    "FIADO = COALESCE(FIADO, 0) + :FIADO, "
    "CARTAO = COALESCE(CARTAO, 0) + :CARTAO, "
    "PIX = COALESCE(PIX, 0) + :PIX, "
    "GERAL = IIF(CAST(:DINHEIRO AS NUMERIC(18,2)) = 0, GERAL, COALESCE(DINHEIRO, 0) + :DINHEIRO - COALESCE(DESPESAS, 0)) "
    "WHERE CODIGO = :CODIGO AND SITUACAO = 'A' "
    "RETURNING NOME_MOTOBOY");
const QString kItem = QStringLiteral(
    "INSERT INTO FECHAMENTO_MOTOBOY_ITEM (CODIGO, CODIGO_FECHAMENTO_MOTOBOY, CODIGO_VENDA, "
    "NOME_MOTOBOY, FORMA_PAGAMENTO, VALOR_ENTREGA, DESCONTO, TOTAL) "
    "VALUES (:CODIGO, :FECHAMENTO, :VENDA, :NOME, :FORMA, :VALOR, 0, :VALOR)");
const QString kNovoFechamento = QStringLiteral(
    "INSERT INTO FECHAMENTO_MOTOBOY (CODIGO, NOME_MOTOBOY, DATA_FECHAMENTO, HORA_FECHAMENTO, "
    "ENTREGAS, DINHEIRO, FIADO, PIX, CARTAO, DESPESAS, GERAL, SITUACAO) "
    "VALUES (:CODIGO, :NOME, :DATA, :HORA, 0, :DINHEIRO, 0, 0, 0, :DESPESAS, :GERAL, :SITUACAO)");
const QString kFechaConta = QStringLiteral(
    "UPDATE FECHAMENTO_MOTOBOY SET SITUACAO = :SITUACAO, "
    "GERAL = COALESCE(DINHEIRO, 0) - COALESCE(DESPESAS, 0) "
    "WHERE CODIGO = :CODIGO AND SITUACAO = 'A'");

const QString kFechamento = QStringLiteral("FECHAMENTO_MOTOBOY");
const QString kFechamentoItem = QStringLiteral("FECHAMENTO_MOTOBOY_ITEM");
const QString kCodigo = QStringLiteral("CODIGO");

db::Value opcional(const std::optional<Currency> &v)
{
    return v ? db::Value(*v) : db::Value{};
}

} // namespace

ColunaFechamento ColunaDaForma(const QString &tipo, const QString &descricao)
{
    const std::optional<TipoPagamento> t = TipoPagamentoDe(tipo.trimmed());
    if (t == TipoPagamento::Dinheiro)
        return ColunaFechamento::Dinheiro;
    if (t == TipoPagamento::Prazo)
        return ColunaFechamento::Fiado;
    if (t == TipoPagamento::CartaoCredito || t == TipoPagamento::CartaoDebito)
        return ColunaFechamento::Cartao;
    if (t == TipoPagamento::Pix)
        return ColunaFechamento::Pix;
    if (descricao == QLatin1String("DINHEIRO"))
        return ColunaFechamento::Dinheiro;
    if (descricao == QStringLiteral("À PRAZO"))
        return ColunaFechamento::Fiado;
    if (descricao == QStringLiteral("CARTÃO DE CRÉDITO") || descricao == QStringLiteral("CARTÃO DE DÉBITO"))
        return ColunaFechamento::Cartao;
    if (descricao == QLatin1String("PIX"))
        return ColunaFechamento::Pix;
    return ColunaFechamento::Nenhuma;
}

Currency PagamentosDaEntrega::valor(ColunaFechamento coluna) const
{
    switch (coluna) {
    case ColunaFechamento::Dinheiro: return dinheiro;
    case ColunaFechamento::Fiado: return fiado;
    case ColunaFechamento::Cartao: return cartao;
    case ColunaFechamento::Pix: return pix;
    case ColunaFechamento::Nenhuma: break;
    }
    return Currency();
}

std::array<int, 5> TFechamentoMotoboy::LargurasDosItens(int largura)
{
    std::array<int, 5> l{80, 80, 500, 250, 120};
    const int outras = l[0] + l[1] + l[3] + l[4];
    l[2] = std::clamp(largura - outras, LarguraMinimaItem, l[2]);
    l[3] = std::clamp(largura - (outras - l[3]) - l[2], LarguraMinimaItem, l[3]);
    return l;
}

QString TFechamentoMotoboy::MsgSelecioneMotoboy()
{
    return QStringLiteral("ERRO AO GRAVAR DADAOS! NÃO É POSIVEL GRAVAR DADOS SELECIONE O MOTOBOY PRIMEIRO");
}

QString TFechamentoMotoboy::MsgSelecioneForma()
{
    return QStringLiteral(
        "ERRO AO GRAVAR DADAOS! NÃO É POSIVEL GRAVAR DADOS SELECIONE A FORMA DE PAGAMENTO PRIMEIRO");
}

QString TFechamentoMotoboy::MsgNomeMotoboy()
{
    return QStringLiteral("ERRO AO GRAVAR DADAOS, NÃO É POSIVEL GRAVAR DADOS SELECIONE O MOTOBOY PRIMEIRO");
}

QString TFechamentoMotoboy::MsgPedidoIndisponivel()
{
    return QStringLiteral("ESTE PEDIDO NÃO PODE SER ENTREGUE AO MOTOBOY!\n"
                          "ELE JÁ FOI ENTREGUE OU NÃO ESTÁ MAIS PAGO.");
}

QString TFechamentoMotoboy::MsgContaFechada()
{
    return QStringLiteral("ESTA CONTA DO MOTOBOY JÁ ESTÁ FECHADA!\n"
                          "ELA FOI FECHADA EM OUTRO TERMINAL.");
}

TFechamentoMotoboy::TFechamentoMotoboy(db::Connection &conexao)
    : qryFechamento(conexao), qryFormas(conexao), qryEntregador(conexao), qryItens(conexao),
      m_conexao(conexao)
{
    qryFechamento.setSql(kFechamentos);
    qryFormas.setSql(kFormas);
    qryEntregador.setSql(kEntregadores);
    qryItens.setSql(kItens);
}

void TFechamentoMotoboy::AbreFechamentos()
{
    qryFechamento.close();
    qryFechamento.open();
}

void TFechamentoMotoboy::AbreFormas()
{
    qryFormas.close();
    qryFormas.open();
}

void TFechamentoMotoboy::AbreEntregadores()
{
    qryEntregador.close();
    qryEntregador.open();
}

void TFechamentoMotoboy::AbreItens(int fechamento)
{
    qryItens.close();
    qryItens.paramByName(QStringLiteral("FECHAMENTO")).setAsInteger(fechamento);
    qryItens.open();
}

PedidoParaEntrega TFechamentoMotoboy::LePedido(int codigoVenda)
{
    Query q(m_conexao);
    q.setSql(kPedido);
    q.paramByName(kCodigo).setAsInteger(codigoVenda);
    q.open();
    PedidoParaEntrega p;
    if (q.isEmpty())
        return p;
    p.achado = true;
    p.total = q.fieldByName(QStringLiteral("TOTAL")).asCurrency();
    p.cliente = int(q.fieldByName(QStringLiteral("ID_CLIENTE")).asInteger());
    p.nome = db::textOf(q, "NOME");
    p.endereco = db::textOf(q, "ENDERECO");
    p.numero = db::textOf(q, "NUMERO");
    p.bairro = db::textOf(q, "BAIRRO");
    p.complemento = db::textOf(q, "COMPLEMENTO");
    return p;
}

PagamentosDaEntrega TFechamentoMotoboy::PagamentosDoPedido(int codigoVenda)
{
    Query q(m_conexao);
    q.setSql(kPagamentos);
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(codigoVenda);
    q.open();
    PagamentosDaEntrega p;
    QStringList formas;
    for (; !q.eof(); q.next()) {
        p.temPagamentos = true;
        const QString descricao = db::textOf(q, "DESCRICAO");
        const Currency valor = q.fieldByName(QStringLiteral("VALOR")).asCurrency();
        switch (ColunaDaForma(db::textOf(q, "TIPO"), descricao)) {
        case ColunaFechamento::Dinheiro: p.dinheiro += valor; break;
        case ColunaFechamento::Fiado: p.fiado += valor; break;
        case ColunaFechamento::Cartao: p.cartao += valor; break;
        case ColunaFechamento::Pix: p.pix += valor; break;
        case ColunaFechamento::Nenhuma: break;
        }
        if (!formas.contains(descricao))
            formas << descricao;
    }
    p.formas = formas.join(QStringLiteral(" + ")).left(kLarguraFormaItem);
    return p;
}

std::optional<QString> TFechamentoMotoboy::Entrega(int codigoVenda, int codigoFechamento, int codigoForma)
{
    if (codigoFechamento <= 0)
        return MsgSelecioneMotoboy();

    // Paid over its own payment rows, or whole by the form chosen.
    PagamentosDaEntrega pagamentos = PagamentosDoPedido(codigoVenda);
    std::optional<ColunaFechamento> colunaEscolhida;
    if (!pagamentos.temPagamentos) {
        if (codigoForma <= 0)
            return MsgSelecioneForma();
        Query forma(m_conexao);
        forma.setSql(kForma);
        forma.paramByName(kCodigo).setAsInteger(codigoForma);
        forma.open();
        if (forma.isEmpty())
            return MsgSelecioneForma();
        pagamentos.formas = db::textOf(forma, "DESCRICAO");
        colunaEscolhida = ColunaDaForma(db::textOf(forma, "TIPO"), pagamentos.formas);
    }

    // A refusal found half-way leaves the scope by this exception: nothing stays written.
    struct Recusa { QString mensagem; };
    try {
        db::inRetriedTransaction(m_conexao, [&] {
            Query pedido(m_conexao);
            pedido.setSql(kMarcaPedido);
            pedido.paramByName(kCodigo).setAsInteger(codigoVenda);
            if (pedido.execSql() != 1)
                throw Recusa{MsgPedidoIndisponivel()};
            const Currency total = pedido.fieldByName(QStringLiteral("TOTAL")).asCurrency();
            const Currency taxa = pedido.fieldByName(QStringLiteral("TAXA_ENTREGA")).asCurrency();
            const Currency troco = pedido.fieldByName(QStringLiteral("TROCO")).asCurrency();

            Query soma(m_conexao);
            soma.setSql(kSomaFechamento);
            const auto parcela = [&](ColunaFechamento c) {
                return colunaEscolhida ? (*colunaEscolhida == c ? total : Currency()) : pagamentos.valor(c);
            };
            soma.paramByName(QStringLiteral("ENTREGAS")).setAsCurrency(total);
            soma.paramByName(QStringLiteral("DINHEIRO")).setAsCurrency(parcela(ColunaFechamento::Dinheiro));
            soma.paramByName(QStringLiteral("FIADO")).setAsCurrency(parcela(ColunaFechamento::Fiado));
            soma.paramByName(QStringLiteral("CARTAO")).setAsCurrency(parcela(ColunaFechamento::Cartao));
            soma.paramByName(QStringLiteral("PIX")).setAsCurrency(parcela(ColunaFechamento::Pix));
            soma.paramByName(kCodigo).setAsInteger(codigoFechamento);
            if (soma.execSqlAfterWaits() != 1)
                throw Recusa{MsgSelecioneMotoboy()};
            const QString motoboy = db::textOf(soma, "NOME_MOTOBOY");

            db::insertWithNextKey(m_conexao, kFechamentoItem, kCodigo, [&](std::int64_t chave) {
                Query item(m_conexao);
                item.setSql(kItem);
                item.paramByName(kCodigo).setAsInteger(chave);
                item.paramByName(QStringLiteral("FECHAMENTO")).setAsInteger(codigoFechamento);
                item.paramByName(QStringLiteral("VENDA")).setAsInteger(codigoVenda);
                item.paramByName(QStringLiteral("NOME")).setAsString(motoboy);
                item.paramByName(QStringLiteral("FORMA")).setAsString(pagamentos.formas);
                item.paramByName(QStringLiteral("VALOR")).setAsCurrency(total);
                item.execSql();
            });

            // The board's rule after a post of its order: the totals from the lines.
            AtualizaTotais(m_conexao, codigoVenda, taxa, troco);
        });
    } catch (const Recusa &r) {
        return r.mensagem;
    }
    return std::nullopt;
}

std::optional<QString> TFechamentoMotoboy::NovoFechamento(const QString &nome,
                                                          std::optional<Currency> despesas,
                                                          std::optional<Currency> dinheiro, int *codigo)
{
    if (nome.trimmed().isEmpty())
        return MsgNomeMotoboy();
    const QDateTime agora = Clock::now();
    const Currency geral = dinheiro.value_or(Currency()) - despesas.value_or(Currency());
    const std::int64_t chave = db::inTransaction(m_conexao, [&] {
        return db::insertWithNextKey(m_conexao, kFechamento, kCodigo, [&](std::int64_t k) {
            Query q(m_conexao);
            q.setSql(kNovoFechamento);
            q.paramByName(kCodigo).setAsInteger(k);
            q.paramByName(QStringLiteral("NOME")).setAsString(nome.trimmed());
            q.paramByName(QStringLiteral("DATA")).setAsDate(agora.date());
            q.paramByName(QStringLiteral("HORA")).setAsTime(agora.time());
            q.paramByName(QStringLiteral("DINHEIRO")).setValue(opcional(dinheiro));
            q.paramByName(QStringLiteral("DESPESAS")).setValue(opcional(despesas));
            q.paramByName(QStringLiteral("GERAL")).setAsCurrency(geral);
            q.paramByName(QStringLiteral("SITUACAO")).setAsString(Texto(SituacaoAcerto::Aberto));
            q.execSql();
        });
    });
    if (codigo)
        *codigo = int(chave);
    return std::nullopt;
}

bool TFechamentoMotoboy::FechaConta(int codigo)
{
    return db::inRetriedTransaction(m_conexao, [&] {
        Query q(m_conexao);
        q.setSql(kFechaConta);
        q.paramByName(kCodigo).setAsInteger(codigo);
        q.paramByName(QStringLiteral("SITUACAO")).setAsString(Texto(SituacaoAcerto::Fechado));
        return q.execSql() == 1;
    });
}

} // namespace tavo
