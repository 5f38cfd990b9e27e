#pragma once

#include "db/Currency.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavo {

// The shop's receiving data: the active CONFIGURA_PIX row.
struct TConfiguraPix
{
    QString chave, beneficiario, cidade, identificacao, banco;
    QString tipo = {};  // TIPO_CHAVE: CPF, CNPJ, CELULAR, EMAIL or a random key (ALEATORIA)
};
// The first row with SITUACAO 'ATIVO' (by CODIGO), or nothing.
std::optional<TConfiguraPix> ConfiguraPixAtivo();

// What a banking app reads from a static Pix charge: each field's length is written with two
// digits, and the name, city and transaction id have limits of their own.
constexpr int MaxCampoPix = 99;
// Field 26 wraps the key in "00" "14" "br.gov.bcb.pix" "01" "nn".
constexpr int MaxChavePix = MaxCampoPix - (4 + 14 + 4);
constexpr int MaxNomePix = 25;
constexpr int MaxCidadePix = 15;
// Letters and digits only.
constexpr int MaxTxidPix = 25;
// The sale number at the end of the transaction id, zero-filled to this many digits.
constexpr int DigitosVendaTxid = 5;
// The amount as written ("1234.50").
constexpr int MaxValorPix = 13;

// The text as the charge carries a name or a city: accents and other marks taken off ("SÃO"
// becomes "SAO"), what is still not plain printable ASCII dropped, blanks at the ends taken off
// and runs of blanks made one, cut to `maximo` characters.
QString TextoPix(const QString &texto, int maximo);
// The transaction id of sale `idVenda`: the identification's letters and digits followed by the
// sale zero-filled to five digits ("LOJA" and 123 give "LOJA00123"); the identification is cut
// so that the whole fits the field and the sale number is never cut.
QString TxidPix(const QString &identificacao, int idVenda);

// The key as a charge writes it, by its stored kind: a CPF or CNPJ by its digits (the
// punctuation taken off, the check digits confirmed), a phone as "+55" and the area code and
// number (eleven digits, typed with or without the country code), an e-mail in lower case; a
// random key or an unnamed kind as stored, trimmed. Empty with *problema set (the message for
// the user) when the key does not fit its kind; the limits every key has are
// ConfereCobrancaPix's.
QString ChavePixDoTipo(const QString &tipo, const QString &chave, QString *problema = nullptr);

// Empty when a charge of `valor` can be made with these values; otherwise the message that
// tells the user what is wrong (no key, a key no banking app reads or that does not fit its
// kind, no name or city, an amount
// that is not positive or too large).
QString ConfereCobrancaPix(const TConfiguraPix &pix, Currency valor);

// CRC-16/CCITT-FALSE of the payload's bytes (polynomial 0x1021, initial value 0xFFFF, no
// reflection, no final XOR).
quint16 Calcular_CRC16(const QByteArray &texto);
// The static Pix charge (BR Code) for `valor`, ending with its checksum. The name and city go
// through TextoPix, the transaction id keeps its letters and digits (at most 25); the key is
// written trimmed (ChavePixDoTipo gives it as its kind is written). Empty when the key or the amount cannot be written (ConfereCobrancaPix says
// why). The text is plain ASCII, so its ISO-8859-1 bytes are the ones the checksum covers.
QString Gerar_Payload_Pix(const QString &chave, const QString &nome, const QString &cidade,
                          const QString &txid, Currency valor);

} // namespace tavo
