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

    // The recipient the window starts with: the sale's customer (name, document, phone) at
    // the address the order is delivered to (VENDAS_MASTER.ID_ENDERECO), or at the customer's
    // own for an order taken at the counter. A CPF/CNPJ typed on the payment screen
    // (CPF_NOTA) is the document; when it is not the customer's, the customer's name and own
    // address go with it no more. Empty when the sale has neither.
    TDestinatarioNFCe DoCliente(int venda);
    // The address chosen on the order (its ENDERECO row) as a recipient's address parts; none
    // for an order taken at the counter.
    std::optional<TDestinatarioNFCe> EnderecoDeEntrega(int venda);
    // A delivered order's recipient is at the delivery address, whoever a lookup found: its
    // parts replace the recipient's; nothing changes for an order taken at the counter.
    void PoeEnderecoDeEntrega(int venda, TDestinatarioNFCe &destinatario);
    // Whether the sale is delivered, and the address its receipt carries: the recipient's as
    // given when whole (the window starts with the delivery address and the attendant may
    // correct it), else, for a delivered order, its delivery address when whole; none otherwise.
    struct TEntrega
    {
        bool entrega = false;
        std::optional<TDestinatarioNFCe> endereco;
    };
    TEntrega Entrega(int venda, const TDestinatarioNFCe &destinatario);
    // What stops the NFC-e of this sale before anything is numbered, as the window says it;
    // empty when nothing does (and for a CF-e). A delivered order's receipt must identify the
    // recipient and carry a whole address (the authority refuses it otherwise); a document
    // given must be valid.
    QString FaltaParaEmitir(int venda, const TDestinatarioNFCe &destinatario);
    static QString MsgEntregaSemDocumento();
    static QString MsgEntregaSemEndereco();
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

    // An address the document can carry: street, district, city code and name, and state.
    static bool EnderecoCompleto(const TDestinatarioNFCe &d);

private:
    db::Connection &m_conexao;
};

} // namespace tavo
