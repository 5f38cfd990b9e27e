#pragma once

#include "db/Currency.h"
#include "db/Query.h"

#include <QString>

#include <optional>

namespace tavo {

class TDados;

// Opening a till on this cash terminal, without its window: the closed tills of this computer,
// and the opening itself, which sets the till open for the user under a new batch and writes
// its movement, the ledger row of the change float and the batch's drawer counter in one
// transaction, after every check.
class TAberturaCaixa
{
public:
    explicit TAberturaCaixa(TDados &dados);

    // The active tills ('S') of this computer's terminal row (NOME) that are closed or were
    // never opened, by DESCRICAO.
    db::Query qryCaixa;
    void AbreContas();

    // The opening acts only when the board opened the window for a till (Dados.tela "PDV").
    bool Habilitada() const;

    // Opens till `conta` with the change float `valor`. Nothing when it is open (Dados.Lote and
    // Dados.idCaixa then name it), else the message to show; nothing is written then.
    std::optional<QString> AbreCaixa(int conta, Currency valor);

    // The batch of the last opening.
    int lote() const { return m_lote; }

    static QString MsgSelecioneCaixa();
    static QString MsgSemTroco();          // the amount left at "0,00"
    static QString TituloSemTroco();       // its caption
    static QString MsgErro();              // the line above any failure of the opening
    static QString MsgCaixaJaAberto();     // another terminal opened the same till first
    static QString HistoricoAbertura();    // the till movement's HISTORICO

private:
    TDados &m_dados;
    int m_lote = 0;
};

} // namespace tavo
