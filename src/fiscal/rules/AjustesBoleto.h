#pragma once

#include "boleto/BoletoEngine.h"
#include "boleto/Cobranca.h"
#include "db/Currency.h"

#include <QString>

namespace tavo {

namespace db {
class Query;
}

// The bank-slip engine's settings from the current row of the collection settings joined
// with the company (TdtmCBR::qryCBR_CONFIG): CNAB 400 or 240, the "nosso número" of 7 digits,
// the collection kind by its stored name, the issuer and its account (codes, branch and account
// trimmed; the branch digit also the branch-and-account digit), the return and remittance
// folders and `pastaLogos`. An issuer document that is neither a CPF (11 digits) nor a CNPJ
// (14 places) is refused with boleto::ErroBoleto.
boleto::ConfiguracaoBoleto ConfiguracaoDaCobranca(db::Query &config, const QString &pastaLogos);

// What a receivable charges: VALOR + VLACRESCIMO + VLJURO − VLDESCONTO of the current row, empty
// columns as zero.
Currency TotalDoTitulo(db::Query &receber);

// The receivable of the current row of a CRECEBER query joined with its customer (RAZAO, CNPJ,
// ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP) as a slip's receivable: NBOLETO the bank's own
// number, DOC (or the key when empty) the document, DATA the issue, DTVENCIMENTO the due date,
// TotalDoTitulo the amount. A receivable without NBOLETO is refused with boleto::ErroBoleto.
boleto::Titulo TituloDoReceber(db::Query &receber);

} // namespace tavo
