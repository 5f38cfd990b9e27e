#pragma once

#include "constantes/TipoPessoa.h"
#include "db/Query.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavo {

class TDados;
class TDMRotinas;
class IHttpClient;
struct EnderecoCep;
struct TPessoa;

// The customer record works on `Dados.qryPessoas` holding the one person it edits.

// The kinds of person (PESSOA.TIPO).
inline const QString PessoaFisica = Texto(TipoPessoa::Fisica);
inline const QString PessoaJuridica = Texto(TipoPessoa::Juridica);

// Puts Dados.qryPessoas on a new person with the new-row defaults and TIPO "FÍSICA",
// REGIME_TRIBUTARIO "SIMPLES", NUMERO "0", CNPJ "000.000.000-00". A search text of digits
// goes to CELULAR1, any other to RAZAO (and FANTASIA). The texts the user has not typed yet
// are '' rather than NULL. The key is given here, once, from the numbering.
void IncluiPessoa(TDados &dados, const QString &textoPesquisa = {});
// Puts Dados.qryPessoas on the person `codigo`, being edited. Throws std::runtime_error
// "Pessoa não encontrada!" when there is none.
void AlteraPessoa(TDados &dados, int codigo);

// Why a save (or a contact that needs the person saved) was refused: the message shown and the
// PESSOA column whose field takes the focus (empty: none). An empty message is a question the
// user answered No: there is nothing more to show.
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
    // Checks, then posts a contact being edited and the person, and commits, in one
    // transaction. Nothing when saved (or when the person is not being edited: nothing to save).
    std::optional<RecusaPessoa> grava();
    // Drops the person's pending changes; for a person never saved, also the addresses and
    // contacts made for it, in one transaction.
    void cancela();
    // True while the person has never been saved (it is being inserted).
    bool pessoaNova();

    bool podeEnderecoPrincipal() const;  // the person has no address yet
    bool podeNovoEndereco() const;       // the person has at least one (or one is being made)
    // A first address copied from the person's own, posted.
    void enderecoPrincipal();
    // A new address with the company's city, being inserted.
    void novoEndereco();
    // Posts the address being edited or inserted ("NOVO ENDEREÇO" pressed again), committing.
    void gravaEndereco();

    // A new contact, being inserted; a person being edited or inserted is checked and saved
    // first, and the contact is refused when the checks fail. Posting a contact commits.
    // qryContato.append() from elsewhere (a navigator) does the same, raising a refusal as
    // std::runtime_error with its message (EAbort for a question answered No).
    std::optional<RecusaPessoa> novoContato();

    // Leaving "Celular 1": WHATSAPP := CELULAR1. Leaving "Apelido": an empty FANTASIA := RAZAO.
    void saiuDoCelular1();
    void saiuDoApelido();

    // Leaving a city list: MUNICIPIO := the name of the city CODMUN holds, in the person
    // (naPessoa) or the current address; a code not in CIDADE leaves MUNICIPIO alone.
    void saiuDaCidade(bool naPessoa);
    // The neighbourhood picker's choice into the person or the current address.
    void escolheuBairro(const QString &bairro, bool naPessoa);

    // The postal-code answer into the person (naPessoa) or the current address.
    void preencheComCep(const EnderecoCep &endereco, bool naPessoa);
    // The service's whole answer: its first address fills; none gives the message to show,
    // "Nenhum Endereço encontrado", and fills nothing.
    std::optional<QString> preencheComCep(const QList<EnderecoCep> &enderecos, bool naPessoa);
    // The registry's answer into the person.
    void preencheComRegistro(const TPessoa &registro);

    // Before the registry lookup: a person other than "JURÍDICA" is refused with
    // "Não é possivel buscar informações de pessoas físicas!", a person without a CNPJ with
    // "Digite o CNPJ!", an invalid CNPJ with the validator's message; else `documento` gets
    // the CNPJ's characters to look up.
    std::optional<RecusaPessoa> cnpjParaConsulta(QString &documento);
    // The whole lookup: the check above, the registry (throws ErroConsulta with the message to
    // show; fields already written stay unsaved in the row), then the fill.
    std::optional<RecusaPessoa> buscaCnpj(TDMRotinas &rotinas, IHttpClient &http);

private:
    std::optional<RecusaPessoa> gravaAntesDoContato();
    void gravaPessoa(bool comContato);
    void postaPessoa(bool comContato);
    db::Query &alvo(bool naPessoa);

    TDados &m_dados;
    // Addresses and contacts posted while the person had never been saved: deleted when it is
    // cancelled, pointed at its key when the insert had to take another one.
    QList<qint64> m_enderecosDaNova;
    QList<qint64> m_contatosDaNova;
};

} // namespace tavo
