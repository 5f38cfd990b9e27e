#pragma once

#include "db/Currency.h"
#include "db/Query.h"

#include <QString>

#include <array>
#include <optional>

namespace tavo {

// Which total of a rider's settlement an order's money goes to, besides ENTREGAS.
enum class ColunaFechamento { Dinheiro, Fiado, Cartao, Pix, Nenhuma };

// By the form of payment's TIPO ('D' cash, 'F' on account, 'C' credit and 'E' debit card,
// 'B' Pix); a form without one of those kinds is known by its exact description ("DINHEIRO",
// "À PRAZO", "CARTÃO DE CRÉDITO", "CARTÃO DE DÉBITO", "PIX"); anything else only counts as a
// delivery.
ColunaFechamento ColunaDaForma(const QString &tipo, const QString &descricao);

// What the handover window shows of the order: its amount, customer and delivery address.
struct PedidoParaEntrega
{
    bool achado = false;
    Currency total;
    int cliente = 0;
    QString nome;
    QString endereco;
    QString numero;
    QString bairro;
    QString complemento;
};

// What a paid order's payment rows (VENDAS_FPG, above 0, 'F') bring to a rider's settlement:
// each row's amount less its change, by its kind's column (ColunaDaForma on the row's TIPO, or
// its form's, and its description), and the forms for the item's FORMA_PAGAMENTO: their
// descriptions in the order paid, joined by " + " and cut to the column's 35 characters.
struct PagamentosDaEntrega
{
    bool temPagamentos = false;
    Currency dinheiro, fiado, cartao, pix;
    QString formas;

    Currency valor(ColunaFechamento coluna) const;
};

// The riders' settlements (FECHAMENTO_MOTOBOY) and the orders handed to them
// (FECHAMENTO_MOTOBOY_ITEM), without their windows: the open settlements, the active forms of
// payment, the handover of a paid order, a new settlement and its closing. Every write is one
// transaction, committed.
class TFechamentoMotoboy
{
public:
    explicit TFechamentoMotoboy(db::Connection &conexao);

    db::Query qryFechamento;  // the open settlements ('A'), by CODIGO
    db::Query qryFormas;      // the active forms of payment, by DESCRICAO
    db::Query qryEntregador;  // the riders, by NOME
    db::Query qryItens;       // the orders of one settlement

    void AbreFechamentos();
    void AbreFormas();
    void AbreEntregadores();
    void AbreItens(int fechamento);

    // The order as the handover window shows it, read by its CODIGO.
    PedidoParaEntrega LePedido(int codigoVenda);

    // The order's payment rows as a handover takes them.
    PagamentosDaEntrega PagamentosDoPedido(int codigoVenda);

    // Hands the paid order to the open settlement: the item, the settlement's totals and the
    // order's FECHAR_MOTOBOY 'F', all or nothing. The order's payment rows give each kind's
    // total and the item's forms; an order without any goes whole to the total of the form
    // chosen (`codigoForma`, ignored otherwise). A rider, a form where one is needed and an
    // order still waiting on the board are required: otherwise the message to show and nothing
    // is written.
    std::optional<QString> Entrega(int codigoVenda, int codigoFechamento, int codigoForma);

    // Opens a settlement for the rider (today, now, zero totals, 'A'); an empty DINHEIRO or
    // DESPESAS stays empty and counts as 0 in GERAL. An empty name is refused with the message.
    std::optional<QString> NovoFechamento(const QString &nome, std::optional<Currency> despesas,
                                          std::optional<Currency> dinheiro, int *codigo = nullptr);

    // "FECHAR CONTA": the settlement closes ('F') and takes no more orders; false when it was
    // not open.
    bool FechaConta(int codigo);

    // The item grid's column widths (CÓDIGO, N° DELIVERY, NOME MOTOBOY, FORMA PGTO, ENTREGA
    // (R$)) for a grid `largura` pixels wide: 80, 80, 500, 250, 120 where they fit; on a
    // narrower grid the name takes what the others leave, down to LarguraMinimaItem, and then
    // the form of payment gives up the rest, down to the same.
    static constexpr int LarguraMinimaItem = 120;
    static std::array<int, 5> LargurasDosItens(int largura);

    static QString MsgSelecioneMotoboy();
    static QString MsgSelecioneForma();
    static QString MsgNomeMotoboy();
    static QString MsgPedidoIndisponivel();
    static QString MsgContaFechada();

private:
    db::Connection &m_conexao;
};

} // namespace tavo
