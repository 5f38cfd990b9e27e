#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavo::boleto {

// The remittance file's layout: 240 or 400 positions a line.
enum class LeiauteCnab { Cnab240, Cnab400 };

// The layout of the settings' text: "CNAB 400" (blanks around it and letter case ignored)
// is the 400-position layout, anything else, empty included, the 240-position one.
LeiauteCnab leiauteDoAjuste(const QString &cnab);

enum class TipoPessoa { Fisica, Juridica };

// The kind of the issuer from its document, "./-" and blanks ignored: 11 digits an individual
// (a CPF, written with its dots and dash or not), 14 characters a company (a CNPJ, its first
// twelve places digits or letters, the last two digits); anything else nothing, for the
// caller to refuse.
std::optional<TipoPessoa> tipoPessoaDoDocumento(const QString &documento);

// The issuer (beneficiary) of the slips and its account.
struct Cedente
{
    QString nome;
    QString documento;                 // CPF or CNPJ as given
    TipoPessoa tipoPessoa = TipoPessoa::Juridica;
    QString codigoCedente;             // beneficiary code at the bank
    QString convenio;                  // agreement
    QString modalidade;
    QString carteira;                  // portfolio
    QString agencia;
    QString agenciaDigito;
    QString conta;
    QString contaDigito;
    QString agenciaContaDigito;        // the branch-and-account check digit
    QString logradouro;
    QString complemento;
    QString bairro;
    QString cidade;
    QString cep;
    QString uf;
    QString telefone;
};

// What the bank-slip engine is configured with, from the company's collection settings (the
// caller reads and converts them; the engine knows no table).
struct ConfiguracaoBoleto
{
    LeiauteCnab leiaute = LeiauteCnab::Cnab240;
    int tamanhoNossoNumero = 7;        // digits of the bank's own slip number ("nosso número")
    QString tipoCobranca;              // the bank's collection kind, by its stored name
    QString codigoBanco;               // the bank's number
    QString localPagamento;
    QString especieDocumento;          // "DM", as the slip prints it
    QString aceite;                    // "N" or "S"
    QString instrucao1;
    QString instrucao2;
    Cedente cedente;
    QString pastaRetorno;              // bank-return files: must exist
    QString pastaRemessa;              // remittance files: must exist
    QString pastaLogos;                // the banks' logos for the printout
};

struct Titulo;
struct Boleto;

// The bank-slip engine: it takes and checks the settings, makes the slips of receivables under
// the configured collection kind (Cobranca.h) and prints them (ImpressaoBoleto.h). It writes
// no remittance file.
class BoletoEngine
{
public:
    virtual ~BoletoEngine() = default;

    // Takes the settings; throws ErroBoleto with the text for the user when one cannot be used.
    virtual void configura(const ConfiguracaoBoleto &configuracao) = 0;
    virtual const ConfiguracaoBoleto &configuracao() const = 0;

    // Makes the slips of the receivables, in order, and keeps them as the prepared slips in
    // place of any before. Throws ErroBoleto at the first receivable that cannot be a slip
    // under the settings (and then keeps none).
    virtual void preparaBoletos(const QList<Titulo> &titulos) = 0;
    virtual const QList<Boleto> &boletos() const = 0;
    // The prepared slips, one page each, in one PDF file or on a printer ("" the default one).
    // Throws ErroBoleto when none is prepared or the printout fails.
    virtual void exportaPdf(const QString &arquivo) = 0;
    virtual void imprime(const QString &impressora) = 0;
};

// The checks every engine makes on its settings, in this order: the return folder exists
// ("Diretório de Retorno não existe, favor verificar!", two line breaks and the folder), the
// remittance folder exists (the same with "Diretório de Remessa …"), the "nosso número" width
// is from 1 to 20 digits. Throws ErroBoleto at the first that fails.
void verificaConfiguracao(const ConfiguracaoBoleto &configuracao);

} // namespace tavo::boleto
