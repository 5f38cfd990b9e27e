#pragma once

#include <QString>

namespace tavo {

// The recipient of a fiscal receipt as the NFC-e window shows and edits it: taken from the
// sale's customer, changed by the attendant or by a lookup, and read by the document build.
struct TDestinatarioNFCe
{
    QString CNPJ_CPF;   // as shown, with its mask
    QString RAZAO;
    QString FONE;
    QString CEP;
    QString ENDERECO;
    QString NUMERO;
    QString BAIRRO;
    int CODMUN = 0;     // the statistics office's city code
    QString MUNICIPIO;
    QString UF;

    bool operator==(const TDestinatarioNFCe &) const = default;
};

} // namespace tavo
