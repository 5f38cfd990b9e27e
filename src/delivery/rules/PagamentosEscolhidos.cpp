/*
 * Keeps the payments chosen against one amount due, and reads the active payment forms that can be
 * chosen. defineFatura sets the amount and empties the rows, so it comes first. adiciona checks an
 * amount against what remains and appends a row, and remove drops one; both end in recalcula,
 * which spreads the amount due over the rows in order. faturado, restante and troco are derived
 * from the rows' typed amounts each time they are asked for, and porForma merges rows of the same
 * form into one payment.
 */
#include "PagamentosEscolhidos.h"

#include "Dados.h"
#include "db/Query.h"

#include <algorithm>

namespace tavo {

namespace {

const QString kFormas = QStringLiteral("SELECT * FROM FORMA_PAGAMENTO WHERE ATIVO ='S' ORDER BY CODIGO");

// A NULL column reads as 0, so a form without DIAS, PARCELAS or FKCONTADESTINO gets 0 there.
int inteiro(db::Query &q, const char *coluna)
{
    db::Field &f = q.fieldByName(QLatin1String(coluna));
    return f.isNull() ? 0 : int(f.asInteger());
}

} // namespace

std::vector<TFormaPagamento> FormasPagamentoAtivas(TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(kFormas);
    q.open();
    std::vector<TFormaPagamento> formas;
    for (; !q.eof(); q.next()) {
        TFormaPagamento f;
        f.codigo = inteiro(q, "CODIGO");
        f.descricao = db::textOf(q, "DESCRICAO").trimmed();
        f.tecla = db::textOf(q, "TECLA").trimmed();
        f.tipo = db::textOf(q, "TIPO").trimmed();
        f.taxa = q.fieldByName(QStringLiteral("TAXA")).asCurrency();
        f.geraCr = db::textOf(q, "GERACR").trimmed();
        f.dias = inteiro(q, "DIAS");
        f.parcelas = inteiro(q, "PARCELAS");
        f.contaDestino = inteiro(q, "FKCONTADESTINO");
        formas.push_back(f);
    }
    q.close();
    return formas;
}

QString TPagamentosEscolhidos::MsgSemValor()
{
    return QStringLiteral("NÃO HÁ MAIS VALOR PARA FATURAR.");
}

QString TPagamentosEscolhidos::MsgValorInvalido()
{
    return QStringLiteral("INFORME UM VALOR MAIOR QUE ZERO!");
}

QString TPagamentosEscolhidos::MsgTrocoSoEmDinheiro()
{
    return QStringLiteral("VALOR ACIMA DO RESTANTE!\nSÓ O PAGAMENTO EM DINHEIRO PODE TER TROCO.");
}

void TPagamentosEscolhidos::defineFatura(Currency valor)
{
    m_fatura = valor;
    m_linhas.clear();
}

Currency TPagamentosEscolhidos::faturado() const
{
    Currency soma;
    for (const TPagamentoSelecionado &l : m_linhas)
        soma += l.digitado;
    return soma;
}

Currency TPagamentosEscolhidos::troco() const
{
    const Currency r = restante();
    return r < Currency() ? -r : Currency();
}

bool TPagamentosEscolhidos::temTipo(TipoPagamento tipo) const
{
    return std::any_of(m_linhas.begin(), m_linhas.end(),
                       [&](const TPagamentoSelecionado &l) { return l.forma.eh(tipo); });
}

std::optional<QString> TPagamentosEscolhidos::adiciona(const TFormaPagamento &forma, Currency digitado)
{
    const Currency resta = restante();
    // The checks run in this order, so with nothing left any amount, even 0, gets MsgSemValor.
    if (resta <= Currency())
        return MsgSemValor();
    if (digitado <= Currency())
        return MsgValorInvalido();
    // Only cash may exceed what remains, and its excess shows as troco. Example: with 30 left, 50
    // in cash is accepted and gives 20 change, while 50 by card is refused.
    if (digitado > resta && !forma.eh(TipoPagamento::Dinheiro))
        return MsgTrocoSoEmDinheiro();
    m_linhas.push_back({forma, Currency(), digitado.rounded(2)});
    recalcula();
    return std::nullopt;
}

void TPagamentosEscolhidos::remove(int linha)
{
    if (linha < 0 || linha >= int(m_linhas.size()))
        return;
    // The later rows move up, and recalcula lets them take the freed amount. Example: due 100,
    // card 40 then cash 100 (VALOR 60, change 40); removing the card leaves cash paying 100 with
    // no change.
    m_linhas.erase(m_linhas.begin() + linha);
    recalcula();
}

// Each row pays what it typed, at most what remained before it.
void TPagamentosEscolhidos::recalcula()
{
    Currency resta = m_fatura;
    for (TPagamentoSelecionado &l : m_linhas) {
        // Example: due 100, with rows typed 70 and 50, gives VALOR 70 and 30 and leaves resta at
        // 0; the max keeps VALOR at zero or above should resta be negative.
        l.VALOR = std::max(Currency(), std::min(l.digitado, resta));
        resta -= l.VALOR;
    }
}

std::vector<TPagamentoSelecionado> TPagamentosEscolhidos::porForma() const
{
    std::vector<TPagamentoSelecionado> formas;
    for (const TPagamentoSelecionado &l : m_linhas) {
        auto it = std::find_if(formas.begin(), formas.end(), [&](const TPagamentoSelecionado &f) {
            // Rows are merged by CODIGO. The first row of a form keeps its data, and later rows of
            // that form add their VALOR and digitado to it.
            return f.forma.codigo == l.forma.codigo;
        });
        if (it == formas.end()) {
            formas.push_back(l);
        } else {
            it->VALOR += l.VALOR;
            it->digitado += l.digitado;
        }
    }
    return formas;
}

} // namespace tavo
