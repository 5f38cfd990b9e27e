#pragma once

#include <QString>

namespace tavo {

class TDados;

// The company's e-mail settings, read from its VENDAS_PARAMETROS row.
struct TEmail
{
    QString usuario;
    QString Senha;  // deciphered
    QString servidor;
    QString porta;
    bool SSL = false;
    bool TLS = false;

    // Fills the record from the current row of Dados->qryConfig (opened when closed). A
    // password that cannot be deciphered throws TDados::ECrypt and leaves the record as it was.
    void GetEmail();
    // The same from a given module (the one being created, before `Dados` points at it).
    void GetEmail(TDados &module);
};

// Filled at start-up and again by the senders just before they send.
extern TEmail ConfigEmail;

} // namespace tavo
