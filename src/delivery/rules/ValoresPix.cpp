#include "ValoresPix.h"

#include "Pix.h"

namespace tavo {

QString ConfereValoresPix(const TValoresPix &v)
{
    // The charge's own limits (Pix.h): a longer name or city would be cut in every charge, a
    // longer key or identification could not be written at all.
    if (v.beneficiario.size() > MaxNomePix)
        return QStringLiteral("O nome do beneficiário deve ter no máximo %1 caracteres.").arg(MaxNomePix);
    if (v.cidade.size() > MaxCidadePix)
        return QStringLiteral("A cidade deve ter no máximo %1 caracteres.").arg(MaxCidadePix);
    if (v.chave.size() > MaxChavePix)
        return QStringLiteral("A chave Pix deve ter no máximo %1 caracteres.").arg(MaxChavePix);
    // A key that does not fit its kind would be read by payment apps as another key.
    QString problema;
    ChavePixDoTipo(v.tipo, v.chave, &problema);
    if (!problema.isEmpty())
        return problema;
    // The transaction id is the identification followed by the sale's five digits.
    if (v.identificacao.size() > MaxTxidPix - DigitosVendaTxid)
        return QStringLiteral("A identificação deve ter no máximo %1 caracteres.").arg(MaxTxidPix - DigitosVendaTxid);
    return {};
}

} // namespace tavo
