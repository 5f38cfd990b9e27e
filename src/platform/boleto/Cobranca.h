#pragma once

#include "boleto/BoletoEngine.h"
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavo::boleto {

// Who pays a slip.
struct Sacado
{
    QString nome;
    QString documento;
    QString logradouro;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
};

// A receivable to be made into a slip.
struct Titulo
{
    qint64 nossoNumero = 0;     // the shop's sequence for the bank's own number
    QString numeroDocumento;
    QDate emissao;
    QDate vencimento;
    Currency valor;
    Sacado sacado;
};

// A slip: its receivable and the numbers and texts its page prints.
struct Boleto
{
    Titulo titulo;
    QString banco;              // "001"
    QString bancoComDigito;     // "001-9", as the slip's header prints it
    QString nomeBanco;
    QString campoLivre;         // 25 digits
    QString codigoBarras;       // 44 digits
    QString linhaDigitavel;     // as printed
    QString nossoNumero;        // as printed, with its check digit where the bank has one
    QString agenciaCodigo;      // "Agência/Código do Beneficiário" as printed
    QString carteira;           // as printed
};

// One collection kind: how a bank builds the free field of the bar code and the bank's own
// number, from its public collection-layout document. Every method throws ErroBoleto, with
// the field named, when a setting or the number does not fit the bank's rule.
class Cobranca
{
public:
    virtual ~Cobranca() = default;
    virtual QString banco() const = 0;
    virtual QString digitoBanco() const = 0;
    virtual QString nomeBanco() const = 0;
    virtual QString campoLivre(const Cedente &c, const Titulo &t) const = 0;
    virtual QString nossoNumeroImpresso(const Cedente &c, const Titulo &t) const = 0;
    virtual QString agenciaCodigo(const Cedente &c) const = 0;
    virtual QString carteiraImpressa(const Cedente &c) const { return c.carteira.trimmed(); }
};

// The rules of a collection kind by its stored name (CBR_CONFIG.TIPOCOBRANCA, letter case and
// blanks around it ignored). A kind the program does not cover throws ErroBoleto naming it:
// never a slip with a free field made up.
std::unique_ptr<Cobranca> cobrancaDoTipo(const QString &tipoCobranca);
// The stored names the program covers, for the messages and the docs.
QStringList tiposDeCobranca();

// The slip of a receivable under a collection kind: checks the bank against the settings' bank
// number (when given), builds the free field, the bar code and the digitable line.
Boleto montaBoleto(const Cobranca &cobranca, const ConfiguracaoBoleto &configuracao, const Titulo &titulo);
// The slips of receivables in order under the settings' collection kind.
QList<Boleto> montaBoletos(const ConfiguracaoBoleto &configuracao, const QList<Titulo> &titulos);

} // namespace tavo::boleto
