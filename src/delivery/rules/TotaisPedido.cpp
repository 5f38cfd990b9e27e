/*
 * Turns an order's line sum, discount, surcharge, fee and change into its money columns and writes
 * them back to VENDAS_MASTER. CalculaTotais rounds each input to cents, then derives TOTAL and the
 * discount and surcharge percentages on SUBTOTAL. AtualizaTotais reads the order's DESCONTO,
 * ACRESCIMO and the SUM of its VENDAS_DETALHE.VALOR_ITEM and passes them to CalculaTotais. It then
 * writes the result with one of two UPDATE statements, chosen by whether the sum was zero, and
 * commits the connection. On a zero sum every column keeps its default value, and the zeroing
 * statement also clears DESCONTO and ACRESCIMO.
 */
#include "TotaisPedido.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace tavo {

namespace {

using Raw = Currency::Raw;

// parte / todo × 100 with two decimals, rounded half away from zero straight from the exact
// quotient: rounding to four decimals first could carry a ...4999 up.
Currency percentual(Currency parte, Currency todo)
{
    const Raw num = parte.raw() * 10000;
    const Raw den = todo.raw();
    const bool negativo = (num < 0) != (den < 0);
    const Raw a = num < 0 ? -num : num;
    const Raw b = den < 0 ? -den : den;
    // (2a + b) / (2b) in integers is floor(a/b + 1/2). It rounds the magnitude half up: a quotient
    // of 3333.5 gives 3334. The sign is put back afterwards, so −3333.5 gives −3334 rather than
    // −3333.
    Raw centesimos = (2 * a + b) / (2 * b);
    if (negativo)
        centesimos = -centesimos;
    // Hundredths of a percent, converted to the Currency's raw units so that 3333 reads back as
    // 33.33.
    return Currency::fromRaw(centesimos * (Currency::Scale / 100));
}

} // namespace

TotaisPedido CalculaTotais(Currency somaItens, Currency desconto, Currency acrescimo,
                           Currency taxaEntrega, Currency troco)
{
    TotaisPedido t;
    const Currency subtotal = somaItens.rounded(2);
    // Returning here also keeps percentual from dividing by a zero SUBTOTAL. Every column stays
    // default-constructed and only `zerado` is set.
    if (subtotal.isZero()) {
        t.zerado = true;
        return t;
    }
    t.SUBTOTAL = subtotal;
    t.DESCONTO = desconto.rounded(2);
    t.ACRESCIMO = acrescimo.rounded(2);
    t.TAXA_ENTREGA = taxaEntrega.rounded(2);
    t.TROCO = troco.rounded(2);
    // Built from the parts already rounded to cents, so TOTAL always agrees with the columns
    // stored beside it. For example, 10.00 − 1.50 + 0.00 + 5.00 gives 13.50.
    t.TOTAL = (t.SUBTOTAL - t.DESCONTO + t.ACRESCIMO + t.TAXA_ENTREGA).rounded(2);
    t.PERCENTUAL = percentual(t.DESCONTO, t.SUBTOTAL);
    t.PERCENTUAL_ACRESCIMO = percentual(t.ACRESCIMO, t.SUBTOTAL);
    return t;
}

namespace {

const QString kSomaEDescontos = QStringLiteral(
    "SELECT VM.DESCONTO, VM.ACRESCIMO, "
    "(SELECT SUM(VD.VALOR_ITEM) FROM VENDAS_DETALHE VD WHERE VD.FKVENDA = VM.CODIGO) AS SOMA "
    "FROM VENDAS_MASTER VM WHERE VM.CODIGO = :CODIGO");

const QString kGravaTotais = QStringLiteral(
    "UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL, "
    "TROCO=:TROCO, PERCENTUAL=:PERCENTUAL, PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO "
    "WHERE CODIGO=:CODIGO");

// Lines worth nothing: the discount and surcharge go too.
const QString kZeraTotais = QStringLiteral(
    "UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL, "
    "TROCO=:TROCO, ACRESCIMO=:ACRESCIMO, DESCONTO=:DESCONTO, PERCENTUAL=:PERCENTUAL, "
    "PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO");

void gravaTotais(db::Connection &conexao, int codigo, const TotaisPedido &t)
{
    db::Query q(conexao);
    // Only kZeraTotais has the :ACRESCIMO and :DESCONTO parameters, which is why they are bound
    // below just when `zerado` is set.
    q.setSql(t.zerado ? kZeraTotais : kGravaTotais);
    q.paramByName(QStringLiteral("SUBTOTAL")).setAsCurrency(t.SUBTOTAL);
    q.paramByName(QStringLiteral("TAXA_ENTREGA")).setAsCurrency(t.TAXA_ENTREGA);
    q.paramByName(QStringLiteral("TOTAL")).setAsCurrency(t.TOTAL);
    q.paramByName(QStringLiteral("TROCO")).setAsCurrency(t.TROCO);
    q.paramByName(QStringLiteral("PERCENTUAL")).setAsCurrency(t.PERCENTUAL);
    q.paramByName(QStringLiteral("PERCENTUAL_ACRESCIMO")).setAsCurrency(t.PERCENTUAL_ACRESCIMO);
    if (t.zerado) {
        q.paramByName(QStringLiteral("ACRESCIMO")).setAsCurrency(t.ACRESCIMO);
        q.paramByName(QStringLiteral("DESCONTO")).setAsCurrency(t.DESCONTO);
    }
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.execSql();
}

} // namespace

TotaisPedido AtualizaTotais(db::Connection &conexao, int codigo, Currency taxaEntrega,
                            Currency troco)
{
    db::Query soma(conexao);
    soma.setSql(kSomaEDescontos);
    soma.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    soma.open();
    // Stays default (zerado false, every amount default) when no order row comes back, and is
    // returned that way.
    TotaisPedido t;
    // An order that is gone (deleted, or never there) has no columns to keep: nothing is
    // written, but what the caller posted is still committed.
    if (!soma.isEmpty()) {
        t = CalculaTotais(soma.fieldByName(QStringLiteral("SOMA")).asCurrency(),
                          soma.fieldByName(QStringLiteral("DESCONTO")).asCurrency(),
                          soma.fieldByName(QStringLiteral("ACRESCIMO")).asCurrency(), taxaEntrega,
                          troco);
        gravaTotais(conexao, codigo, t);
    }
    soma.close();
    conexao.commit();
    return t;
}

} // namespace tavo
