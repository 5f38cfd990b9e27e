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
};
// The first row with SITUACAO 'ATIVO', or nothing.
std::optional<TConfiguraPix> ConfiguraPixAtivo();

// CRC-16/CCITT-FALSE of the payload's bytes.
quint16 Calcular_CRC16(const QByteArray &texto);
// The static Pix charge (BR Code) for `valor`, ending with its checksum.
QString Gerar_Payload_Pix(const QString &chave, const QString &nome, const QString &cidade,
                          const QString &txid, Currency valor);

} // namespace tavo
