#pragma once

#include "MovimentoCaixa.h"
#include "db/Currency.h"
#include "db/Query.h"

#include <QString>

#include <optional>

namespace tavo {

class TDados;
class TDMImpressao;

// A supply ("2") or a withdrawal ("1") of the open till, without its window: the checks, the
// till's cash balance, the movement and its mirror in the general cash ledger in one
// transaction, and the signed slip Suprimento.txt on the receipt printer.
class TSuprimentoSangria
{
public:
    // `impressora`: the receipt printer module (the program's DMImpressao when null).
    TSuprimentoSangria(TDados &dados, const QString &vTipo, TDMImpressao *impressora = nullptr);

    bool Sangria() const { return m_sangria; }
    // "SANGRIA" or "SUPRIMENTO": the caption and the slip's title.
    QString Titulo() const;
    // What the history starts with: "SUPRIMENTO DE CAIXA" for a supply, empty otherwise.
    QString HistoricoInicial() const;
    // CONTAS_MOVIMENTO.HISTORICO holds this many characters.
    static constexpr int TamanhoHistorico = 50;

    // The chart of accounts, by DESCRICAO.
    db::Query qryPlano;
    void AbrePlanos();

    // The cash in the user's till for the batch (Dados.idUsuario, Dados.Lote): the opening and
    // supplies less the withdrawals, plus the orders' cash payments (forms of TIPO 'D', above 0)
    // and the instalments received in cash.
    Currency SaldoCaixa();

    // Where a refusal sends the cursor.
    enum class Campo { Nenhum, Historico, Plano, Valor };
    struct Recusa
    {
        QString mensagem;
        Campo campo = Campo::Nenhum;
    };
    // Destination of a withdrawal, the list's index: 0 the general cash (ledger entry), 1 money
    // taken away (ledger exit).
    enum Destino { CaixaGeral = 0, RetiradaDinheiro = 1 };
    // Checks, then writes the movement and its ledger row together. Nothing when saved (see
    // movimento()), else why not; nothing is written then.
    std::optional<Recusa> Grava(const QString &historico, Currency valor, int plano, int destino);
    // The movement saved, and its CODIGO.
    const TMovimentoCaixa &movimento() const { return m_movimento; }
    int codigo() const { return m_codigo; }

    // The slip of the movement saved, one tagged line each.
    QStringList Comprovante() const;
    // Writes the slip to Suprimento.txt in the program folder (Windows-1252) and prints it.
    // Throws ErroImpressora (a missing or unconfigured printer, or a file that cannot be written).
    void ImprimeComprovante();

    static QString MsgHistorico();
    static QString MsgPlano();
    static QString MsgValor();
    static QString MsgSaldoInsuficiente(Currency saldo);
    static QString MsgImprimir();
    static QString MsgNaoImpresso();  // the line above the printer's reason

private:
    TDados &m_dados;
    TDMImpressao *m_impressora;
    bool m_sangria;
    TMovimentoCaixa m_movimento;
    int m_codigo = 0;
};

} // namespace tavo
