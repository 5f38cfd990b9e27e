#include "Pix.h"

namespace tavo {

std::optional<TConfiguraPix> ConfiguraPixAtivo() { return std::nullopt; }

quint16 Calcular_CRC16(const QByteArray &) { return 0; }

QString Gerar_Payload_Pix(const QString &, const QString &, const QString &, const QString &, Currency)
{
    return {};
}

} // namespace tavo
