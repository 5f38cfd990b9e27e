/*
 * Loads an order for the payment screen, keeps its discount and surcharge fields paired, and
 * derives the document for the fiscal receipt. LeVendaPagamento fills a TVendaPagamento from one
 * VENDAS_MASTER row, using a query the connection keeps prepared. DefineDescontoAcrescimo then
 * changes that struct in memory only: the field being left sets its twin (value to percentage or
 * percentage to value, on SUBTOTAL). It refuses a discount beside a surcharge, a negative entry,
 * or a discount larger than SUBTOTAL. DocumentoDaNota is independent string filtering.
 */
#include "VendaPagamento.h"

#include "Dados.h"
#include "db/Query.h"

namespace tavo {

namespace {

const QString kVenda = QStringLiteral(
    "SELECT CODIGO, SITUACAO, ID_CLIENTE, NOME, CPF_NOTA, FK_VENDEDOR, ID_ENDERECO, SUBTOTAL, "
    "TAXA_ENTREGA, DESCONTO, PERCENTUAL, ACRESCIMO, PERCENTUAL_ACRESCIMO FROM VENDAS_MASTER "
    "WHERE CODIGO = :COD");

const QString kJaTemAcrescimo = QStringLiteral("VOCÊ JÁ CALCULOU O ACRESCIMO IMPOSSIVEL DAR DESCONTO!");
const QString kJaTemDesconto = QStringLiteral("VOCÊ JÁ DEU DESCONTO IMPOSSIVEL CALCULAR O ACRESCIMO!");
const QString kForaDosLimites = QStringLiteral(
    "VALOR INVÁLIDO!\nO DESCONTO E O ACRESCIMO NÃO PODEM SER NEGATIVOS, E O DESCONTO NÃO PODE "
    "PASSAR DO SUBTOTAL.");

const Currency kCem = Currency::fromInt(100);

int inteiro(db::Query &q, const char *coluna)
{
    db::Field &f = q.fieldByName(QLatin1String(coluna));
    // A NULL customer, seller or address reads as 0, the same value TVendaPagamento holds when
    // unset.
    return f.isNull() ? 0 : int(f.asInteger());
}

Currency dinheiro(db::Query &q, const char *coluna)
{
    return q.fieldByName(QLatin1String(coluna)).asCurrency();
}

// Part of SUBTOTAL as a percentage, and back; 0 on a SUBTOTAL of 0.
Currency percentualDe(Currency valor, Currency subtotal)
{
    // For example, 15.00 on a SUBTOTAL of 60.00 gives 15.00 × 100 / 60.00 = 25.00 (%).
    return subtotal.isZero() ? Currency() : (valor * kCem / subtotal).rounded(2);
}

Currency valorDe(Currency percentual, Currency subtotal)
{
    // For example, 10% of 45.90 gives 4.59.
    return (percentual * subtotal / kCem).rounded(2);
}

} // namespace

std::optional<TVendaPagamento> LeVendaPagamento(TDados &dados, int codigo)
{
    // Read at every finishing key: prepared once for the connection.
    db::Query &q = dados.Conexao.keptQuery(kVenda);
    // The kept query may still be open from an earlier order, so it is closed before the parameter
    // is rebound.
    q.close();
    q.paramByName(QStringLiteral("COD")).setAsInteger(codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    TVendaPagamento v;
    v.codigo = codigo;
    // Trimmed so that spaces around the status letter do not stop SituacaoPedidoDe from matching
    // it.
    v.situacao = SituacaoPedidoDe(db::textOf(q, "SITUACAO").trimmed());
    v.idCliente = inteiro(q, "ID_CLIENTE");
    v.nome = db::textOf(q, "NOME");
    v.cpfNota = db::textOf(q, "CPF_NOTA");
    v.fkVendedor = inteiro(q, "FK_VENDEDOR");
    v.idEndereco = inteiro(q, "ID_ENDERECO");
    v.subtotal = dinheiro(q, "SUBTOTAL");
    v.taxaEntrega = dinheiro(q, "TAXA_ENTREGA");
    v.desconto = dinheiro(q, "DESCONTO");
    v.percentual = dinheiro(q, "PERCENTUAL");
    v.acrescimo = dinheiro(q, "ACRESCIMO");
    v.percentualAcrescimo = dinheiro(q, "PERCENTUAL_ACRESCIMO");
    q.close();
    return v;
}

std::optional<QString> DefineDescontoAcrescimo(TVendaPagamento &venda, TCampoDesconto campo, Currency valor)
{
    const bool ehDesconto = campo == TCampoDesconto::PercentualDesconto || campo == TCampoDesconto::Desconto;
    const bool ehPercentual = campo == TCampoDesconto::PercentualDesconto || campo == TCampoDesconto::PercentualAcrescimo;
    // `proprio` is the field just left and `gemeo` is the other form of the same amount. Leaving
    // Desconto, for example, sets desconto and recomputes percentual.
    Currency &proprio = campo == TCampoDesconto::PercentualDesconto ? venda.percentual
                        : campo == TCampoDesconto::Desconto         ? venda.desconto
                        : campo == TCampoDesconto::PercentualAcrescimo ? venda.percentualAcrescimo
                                                                       : venda.acrescimo;
    Currency &gemeo = campo == TCampoDesconto::PercentualDesconto ? venda.desconto
                      : campo == TCampoDesconto::Desconto         ? venda.percentual
                      : campo == TCampoDesconto::PercentualAcrescimo ? venda.acrescimo
                                                                     : venda.percentualAcrescimo;
    // Only the other kind's value, not its percentage, decides whether the two kinds clash.
    const Currency oposto = ehDesconto ? venda.acrescimo : venda.desconto;
    valor = valor.rounded(2);
    // When the other kind is already set, the entered field goes back to 0 and its twin is left as
    // it was. Entering 0 is accepted without a message.
    if (!oposto.isZero()) {
        proprio = Currency();
        if (valor.isZero())
            return std::nullopt;
        return ehDesconto ? kJaTemAcrescimo : kJaTemDesconto;
    }
    // For a percentage entry, `calculado` is the value; for a value entry, it is the percentage.
    // `emValor` is always the amount in money, used for the limit check.
    const Currency calculado = ehPercentual ? valorDe(valor, venda.subtotal) : percentualDe(valor, venda.subtotal);
    const Currency emValor = ehPercentual ? calculado : valor;
    // For example, on a SUBTOTAL of 50.00, a discount of 120% gives emValor 60.00 and is refused.
    // A surcharge has no upper limit, only the check against a negative value.
    if (valor < Currency() || (ehDesconto && emValor > venda.subtotal)) {
        proprio = Currency();
        gemeo = Currency();
        return kForaDosLimites;
    }
    proprio = valor;
    gemeo = calculado;
    return std::nullopt;
}

// Keeps only letters and digits, so "12.345.678/0001-90" becomes "12345678000190". A blank input
// leaves `doc` empty and `soZeros` true, so it also returns nothing, as "000.000.000-00" does.
std::optional<QString> DocumentoDaNota(const QString &cnpj)
{
    QString doc;
    for (const QChar c : cnpj)
        if (c.isLetterOrNumber())
            doc += c;
    bool soZeros = true;
    for (const QChar c : doc)
        soZeros = soZeros && c == QLatin1Char('0');
    if (soZeros)
        return std::nullopt;
    return doc;
}

} // namespace tavo
