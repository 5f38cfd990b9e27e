#pragma once

#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace tavo {

namespace db {
class Connection;
}

class TDados;

// What the till's own movements write besides the order payments: a row of the till
// (CONTAS_MOVIMENTO) and its mirror in the general cash ledger (CAIXA). Each routine joins the
// caller's transaction; the caller makes them one.

// The company columns a till movement needs, read by key from the session's company row (the
// first company when the data module has none open): 0 for an empty column.
struct TEmpresaCaixa
{
    int codigo = 0;
    int planoAbertura = 0;  // EMPRESA.ID_PLANO_ABERTURA: the opening's chart account
    int caixaGeral = 0;     // EMPRESA.ID_CAIXA_GERAL: the general cash account
};
TEmpresaCaixa LeEmpresaCaixa(TDados &dados);

// The day of the database server: the one date of a till's opening and of the check that an
// open till is today's, whatever the clock of each terminal says.
QDate DataDoServidor(db::Connection &conexao);

// A movement of a till outside an order (opening, supply, withdrawal): FKVENDA 0.
struct TMovimentoCaixa
{
    int conta = 0;    // ID_CONTA_CAIXA
    int lote = 0;
    int usuario = 0;
    QDate data;
    QTime hora;
    QString historico;
    Currency entrada;
    Currency saida;
};
// Writes it with its key from the table's generator; the CODIGO written.
int LancaMovimentoCaixa(TDados &dados, const TMovimentoCaixa &movimento);

// The general ledger's row of a till movement, appended through Dados.qryCaixa (the ledger's key,
// DT_CADASTRO and after-post rules): TIPO_MOVIMENTO 'VA', FKVENDA 0, TRANSFERENCIA 0, FPG the
// cash form of payment, FKCONTA the company's general cash, EMPRESA the company.
struct TLancamentoCaixaGeral
{
    QDate emissao;
    QTime hora;
    QString doc;
    QString historico;
    Currency entrada;
    Currency saida;
    int plano = 0;  // FKPLANO
    int usuario = 0;
};
void LancaCaixaGeral(TDados &dados, const TEmpresaCaixa &empresa, const TLancamentoCaixaGeral &lancamento);

// A ledger row's chart account that PLANO does not have.
QString MsgPlanoNaoEncontrado();

} // namespace tavo
