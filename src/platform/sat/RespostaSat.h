#pragma once

#include "db/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tavo::sat {

// Return codes the callers test.
inline constexpr int kSatEmOperacao = 8000;      // ConsultarSAT: the device is ready
inline constexpr int kVendaAceita = 6000;        // EnviarDadosVenda: the CF-e was issued
inline constexpr int kCancelamentoAceito = 7000; // CancelarUltimaVenda: the CF-e was cancelled
inline constexpr int kStatusOperacional = 10000; // ConsultarStatusOperacional answered

// Which function answered: the fields after the return code differ.
enum class FuncaoSat { ConsultarSat, ConsultarStatusOperacional, EnviarDadosVenda, CancelarUltimaVenda };

// One answer of the device, read.
//   ConsultarSAT, ConsultarStatusOperacional:
//     session|EEEEE|message|code|authority's message[|status fields …]
//   EnviarDadosVenda, CancelarUltimaVenda:
//     session|EEEEE|CCCC|message|code|authority's message[|CF-e in base64|timestamp
//     AAAAMMDDHHMMSS|"CFe" + key|total|buyer's CPF or CNPJ|QR code signature]
struct RespostaSat
{
    QByteArray texto;            // the answer as the device gave it
    QStringList campos;
    int sessao = 0;
    int codigoRetorno = 0;       // EEEEE (6000, 8000, …); 0 when the answer has none
    int codigoErro = 0;          // CCCC of a sale or a cancellation (0000 when none)
    QString mensagem;
    QString codigoSefaz;
    QString mensagemSefaz;

    // A sale or cancellation accepted: the CF-e and what the callers record of it.
    QByteArray xml;              // the CF-e (or cancellation) XML, decoded from base64
    QString chave;               // the 44 digits, without "CFe"
    QDateTime dataHora;          // issue date and time (local)
    int numeroCFe = 0;           // the receipt's number (nCFe, from the key)
    QString numeroSerie;         // the device's serial (nserieSAT, from the key)
    Currency valorTotal;
    QString cpfCnpj;
    QString assinaturaQrCode;
};

// Reads an answer. Throws ErroSat naming the answer when it is not one (fewer than three
// fields, a session or return code that is no number, a CF-e field that does not decode).
RespostaSat leRespostaSat(const QByteArray &texto, FuncaoSat funcao);

// The message for the user of a refused sale or cancellation: "%d - %s" with the error code
// (CCCC, or the return code when the device gave none) and the message.
QString textoDoErro(const RespostaSat &resposta);

// The CF-e layout version of the settings' text ("0.07", "0,08"): a decimal number with either
// separator, written with a point and two decimals; "0.07" when empty or not a number.
QString versaoDadosDoAjuste(const QString &texto);

} // namespace tavo::sat
