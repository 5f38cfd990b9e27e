#pragma once

#include <QString>

namespace tavo {

class TDados;

// Whether this computer sells now: its terminal row, and on a cash terminal the logged-on
// user's till, opened today. The main window shows it (menu text, enabled controls, notices).
struct TEstadoCaixa
{
    bool TerminalCadastrado = false;
    bool Caixa_Aberto = false;
    // The user's till is open since before today (the database server's day): it must be
    // closed and opened again.
    bool CaixaVencido = false;
    // Till mode: 0 not a cash terminal, 1 no open till (F2 opens one), 2 till open.
    int Tag = 0;

    // Reopens this computer's terminal row (Dados.qryTerminal) and sets Dados.TerminalCaixa;
    // false when there is none.
    static bool PesquisaTerminal(TDados &dados);
    // No till here (not a cash terminal, or no terminal): orders are not tied to one.
    static void SemCaixa(TDados &dados);
    // Reads the user's open till on a cash terminal: sets Caixa_Aberto, Tag, CaixaVencido and
    // Dados.idCaixa and Lote (zero when no till is open).
    void ConfereCaixa(TDados &dados);

    // Orders may be taken and received: a registered terminal, and on a cash terminal
    // (terminalCaixa) the user's till opened today.
    bool VendaLiberada(bool terminalCaixa) const;
    // Why selling is off, in the words shown to the user.
    QString MotivoDaRecusa() const;
};

} // namespace tavo
