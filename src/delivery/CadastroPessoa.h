#pragma once

#include "db/Query.h"

#include <QString>

#include <optional>

namespace tavo {

class TDados;
struct EnderecoCep;
struct TPessoa;

// The customer record works on `Dados.qryPessoas` holding the one person it edits.

// Puts Dados.qryPessoas on a new person with the new-row defaults and TIPO "FÍSICA",
// REGIME_TRIBUTARIO "SIMPLES", NUMERO "0", CNPJ "000.000.000-00". A search text of digits
// goes to CELULAR1, any other to RAZAO.
void IncluiPessoa(TDados &dados, const QString &textoPesquisa = {});
// Puts Dados.qryPessoas on the person `codigo`, being edited.
void AlteraPessoa(TDados &dados, int codigo);

// Why a save (or a contact that needs the person saved) was refused: the message shown and the
// PESSOA column whose field takes the focus (empty: none).
struct RecusaPessoa
{
    QString mensagem;
    QString campo;
};

// The customer record's rules, without its window: the save's checks and the save, the
// addresses and contacts of the person, the fills from the postal code and the registry.
class TCadastroPessoa
{
public:
    explicit TCadastroPessoa(TDados &dados);

    db::Query &pessoa();        // Dados.qryPessoas
    db::Query qryEndereco;      // ENDERECO of the person, by CODIGO
    db::Query qryContato;       // PESSOA_CONTATO of the person, newest first

    // Opens the addresses and contacts of the person Dados.qryPessoas holds.
    void abre();

    // The save's checks in their order (same name and same document ask through the dialog
    // seam); nothing when the person may be saved.
    std::optional<RecusaPessoa> verifica();
    // Checks, then posts a contact being edited and the person, and commits. Nothing when saved.
    std::optional<RecusaPessoa> grava();
    // Drops the person's pending changes; for a person never saved, also the addresses and
    // contacts made for it, in one transaction.
    void cancela();

    bool podeEnderecoPrincipal() const;  // the person has no address yet
    bool podeNovoEndereco() const;       // the person has at least one
    // A first address copied from the person's own, posted.
    void enderecoPrincipal();
    // A new address with the company's city, being inserted.
    void novoEndereco();

    // A new contact, being inserted; a person not yet saved is checked and saved first.
    std::optional<RecusaPessoa> novoContato();

    // Leaving "Celular 1": WHATSAPP := CELULAR1. Leaving "Apelido": an empty FANTASIA := RAZAO.
    void saiuDoCelular1();
    void saiuDoApelido();

    // Before the registry lookup: the refusal to show (a person who is not "JURÍDICA", a CNPJ
    // the validator refuses), or nothing when the lookup may run.
    std::optional<RecusaPessoa> recusaConsultaRegistro();

    // The postal-code answer into the person (naPessoa) or the current address.
    void preencheComCep(const EnderecoCep &endereco, bool naPessoa);
    // The registry's answer into the person.
    void preencheComRegistro(const TPessoa &registro);

private:
    TDados &m_dados;
};

} // namespace tavo
