#pragma once

#include "MontagemCFe.h"
#include "sat/RespostaSat.h"

#include <QByteArray>

namespace tavo {

class TDados;

namespace sat {
class SatEngine;
}

// The device's extract of an accepted CF-e (its XML), on the printer the terminal uses.
// Throws with the message to show when it cannot print.
class IExtratoCFe
{
public:
    virtual ~IExtratoCFe() = default;
    virtual void ImprimirExtrato(const QByteArray &xml) = 0;
};

// A SAT or MF-e receipt of a numbered sale: the device made ready, the CF-e built, sent,
// recorded with the sale in one transaction and committed, and only then its extract printed.
// A receipt already issued is never sent again; every failure before the device accepts
// leaves the receipt 'O' and the sale as they were, for another try.
class TEmissaoCFe
{
public:
    TEmissaoCFe(TDados &dados, sat::SatEngine &motor, IExtratoCFe &extrato);

    // Every step for receipt `nfce` (NFCE_MASTER.CODIGO). Throws ErroNFCe with the message to
    // show when the receipt was not issued; a printing failure after the commit is shown and
    // the receipt stays issued. True: the emission ended.
    bool EmitirCFe(int nfce);

    // The device shut down, started again and asked whether it is ready, twice at most;
    // throws ErroNFCe with the second answer when it is not.
    void PreparaSat();
    // The CF-e sent. A failure of the engine gives "Ocorreu o seguinte erro ao tentar enviar o
    // CF-e:" with its text and, when the sale's answer was read, its "%d - %s"; a return other
    // than 6000 its "%d - %s".
    sat::RespostaSat EnviarCFe(const TCFeMontado &cfe);
    // The accepted CF-e recorded in receipt `nfce` (situation 'T', model 59, key, number, the
    // device's serial, its date and time, its XML), the sale finished and its zero payments
    // dropped, in one transaction; throws ErroNFCe when the receipt was issued before.
    void GravarCFe(int nfce, const sat::RespostaSat &aceita);

    static QString MsgErroEnvio();

private:
    TDados &m_dados;
    sat::SatEngine &m_motor;
    IExtratoCFe &m_extrato;
};

} // namespace tavo
