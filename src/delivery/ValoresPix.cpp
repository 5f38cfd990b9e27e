#include "ValoresPix.h"

namespace tavo {

namespace {

// Payload limits a banking app holds to: name and city fields, and any field's two-digit length.
constexpr int MaxBeneficiario = 25;
constexpr int MaxCidade = 15;
constexpr int MaxCampo = 99;
// Field 26 wraps the key in "00" "14" "BR.GOV.BCB.PIX" "01" "nn"; field 62 wraps the txid
// (the identification followed by the five-digit sale number) in "05" "nn".
constexpr int EnvelopeChave = 4 + 14 + 4;
constexpr int EnvelopeTxid = 4 + 5;

} // namespace

QString ConfereValoresPix(const TValoresPix &v)
{
    if (v.beneficiario.size() > MaxBeneficiario)
        return QStringLiteral("O nome do beneficiário deve ter no máximo %1 caracteres.").arg(MaxBeneficiario);
    if (v.cidade.size() > MaxCidade)
        return QStringLiteral("A cidade deve ter no máximo %1 caracteres.").arg(MaxCidade);
    if (EnvelopeChave + v.chave.size() > MaxCampo)
        return QStringLiteral("A chave Pix deve ter no máximo %1 caracteres.").arg(MaxCampo - EnvelopeChave);
    if (EnvelopeTxid + v.identificacao.size() > MaxCampo)
        return QStringLiteral("A identificação deve ter no máximo %1 caracteres.").arg(MaxCampo - EnvelopeTxid);
    return {};
}

} // namespace tavo
