#pragma once

#include "PassosNFCe.h"
#include "db/Query.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tavo {

// The reprint of a fiscal receipt without its window: the receipts of a period sent or issued
// in contingency ('T' or 'O'), highest number first, and the chosen one printed again from
// its stored XML.
class TReimpressaoNFCe
{
public:
    TReimpressaoNFCe(db::Connection &conexao, IPassosNFCe &passos);

    // CODIGO, NUMERO, DATA_EMISSAO, RAZAO and TOTAL of each receipt listed.
    db::Query qryVenda;

    // A date typed as dd/MM/yyyy, read the same on every machine; nothing for any other text.
    static std::optional<QDate> LeData(const QString &texto);
    // The list for the two dates as typed: the message of a refusal (a date that is not one,
    // or a start after the end), the list unchanged; nothing when it was read.
    std::optional<QString> Filtra(const QString &inicio, const QString &fim);
    // Prints the receipt of that CODIGO; `numero` is the NUMERO the list shows. Throws with
    // the message when the number is 0 or the row is gone.
    void Imprime(int codigo, int numero);

    static QString MsgDataInvalida(const QString &qual, const QString &texto);
    static QString MsgPeriodo();
    static QString MsgSemNumero();
    static QString MsgNaoEncontrada();

private:
    db::Connection &m_conexao;
    IPassosNFCe &m_passos;
};

} // namespace tavo
