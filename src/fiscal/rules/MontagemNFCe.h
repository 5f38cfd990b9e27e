#pragma once

#include "DestinatarioNFCe.h"
#include "PagamentoNFCe.h"
#include "db/Currency.h"
#include "nfe/NfeEngine.h"
#include "nfe/NotaFiscal.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace tavo {

namespace db {
class Connection;
}

// The recipient's document as the receipt takes it: the characters without the mask ("./-",
// blanks), letters in upper case. Empty, all zeros or of a length other than 11 or 14: no
// document, an unidentified consumer. 11 is a CPF, 14 a CNPJ (letters allowed in its first
// twelve places). 12 or 13 characters are a CNPJ typed short: refused with a message, as is a
// document whose check digits are wrong. Returns the document, empty for none; throws ErroNFCe.
struct TDocumentoDestinatario
{
    QString cpf;
    QString cnpj;
    bool vazio() const { return cpf.isEmpty() && cnpj.isEmpty(); }
};
TDocumentoDestinatario documentoDestinatario(const QString &cnpjCpf);

// What the build takes besides the tables.
struct TEntradaMontagem
{
    int nfce = 0;                        // NFCE_MASTER.CODIGO, as numbered
    TDestinatarioNFCe destinatario;
    TPagamentoNFCe pagamento;            // the forms chosen on the payment screen, and the change
    QDateTime emissao;                   // dhEmi; invalid: the program's clock
    // The offline contingency form (tpEmis 9): when it began. Invalid: a normal emission.
    QDateTime contingencia;
    // The interstate ICMS rate from a state to a state, in percent (exempted ICMS of a line
    // with a tax benefit code); empty: Dados->BuscaIcms.
    std::function<Currency(const QString &ufOrigem, const QString &ufDestino)> aliquotaIcms;
};

// The payment as the sale keeps it, for a build without the payment screen: each VENDAS_FPG
// row (what the form paid, change excluded) with its form's TIPO, in the order they were
// written, and the sale's TROCO.
TPagamentoNFCe pagamentoDaVenda(db::Connection &conn, int venda);

// The document made, and the consumer notice's tax-burden totals for the printout.
struct TNFCeMontada
{
    nfe::NotaFiscal nota;
    Currency tributosFederais;           // TRIB_IMP + TRIB_FED
    Currency tributosEstaduais;
    Currency tributosMunicipais;
};

// The NF-e layout 4.00 document, model 65, of a numbered receipt: identification, issuer
// (EMPRESA of the receipt's company), recipient, one item per NFCE_DETALHE line with its taxes
// by the company's regime (CSOSN under Simples Nacional, CST otherwise), totals from the
// header with the delivery fee as freight (its item shares in proportion to the items'
// values, rateiaProporcional), transport, payments, additional information
// and the technical responsible when the company says so. The cash payment is the amount
// tendered and the change is vTroco, so the payments less the change are the document's
// total. Every failure is an ErroNFCe whose text begins "Erro:" (an unknown tax code names the
// product and the code; an environment other than 0 or 1 is refused).
TNFCeMontada MontarNFCe(db::Connection &conn, const TEntradaMontagem &entrada);

// The engine makes the document: key, XML, signature, QR code, schema check. Its errors come
// back as ErroNFCe "Erro:" + the engine's text.
nfe::DocumentoAssinado GerarNFCe(nfe::NfeEngine &motor, TNFCeMontada &montada);

} // namespace tavo
