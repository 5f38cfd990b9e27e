#pragma once

#include "ConsultaCNPJ.h"
#include "DestinatarioNFCe.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavo::db {
class Connection;
}

namespace tavo {

// A row of the city list of the recipient.
struct TCidadeNFCe
{
    int codigo = 0;   // the statistics office's code
    QString descricao;
    QString uf;
};

// The recipient of the NFC-e window without the window: the sale's customer, the local lookup
// of a CPF, the registry's answer for a CNPJ, the city list and the CNPJ/CPF mask.
class TIdentificacaoNFCe
{
public:
    explicit TIdentificacaoNFCe(db::Connection &conexao) : m_conexao(conexao) {}

    // The sale's customer's own address (not the delivery's); empty when the sale has none.
    TDestinatarioNFCe DoCliente(int venda);
    // The first customer or partner (not a consumer without a name) stored with exactly this
    // CNPJ column (as typed, with its mask), RAZAO order: its name, address and phone digits.
    std::optional<TDestinatarioNFCe> ProcuraLocal(const QString &documento);
    std::vector<TCidadeNFCe> Cidades();

    // The registry's company into the recipient, all or nothing: false (nothing changed) when
    // the city code is not a number.
    static bool AplicaRegistro(const TConsultaCNPJ &empresa, TDestinatarioNFCe &destinatario);

    // The document as typed: digits and the letters of an alphanumeric CNPJ, upper case.
    static QString SemMascara(const QString &documento);
    // The CNPJ mask for more than 11 characters, else the CPF mask, as far as they go.
    static QString ComMascara(const QString &documento);
    // The CNPJ/CPF field's text at or above this length goes to the registry (a masked CPF
    // has 14 characters).
    static constexpr int TamanhoCNPJ = 15;

private:
    db::Connection &m_conexao;
};

} // namespace tavo
