#pragma once

// NFCE_MASTER.SITUACAO: the state of a fiscal receipt (NFC-e or CF-e), and of an attempt kept
// under its own number apart from its sale's receipt (same FK_VENDA, no lines, no totals).

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoNFCe {
    Gerada,             // created by the back office, not yet numbered by this program
    Aberta,             // numbered, no answer yet; offline when its key's tpEmis digit is 9
    Autorizada,
    Cancelada,
    Denegada,
    Rejeitada,          // refused for good
    TentativaPendente,  // an attempt left unanswered when the sale went offline: its key is consulted
    Inutilizada,        // an attempt's number voided at the authority
};

inline constexpr codigos::Tabela<SituacaoNFCe, 8> kSituacoesNFCe{{
    {SituacaoNFCe::Gerada, "G"},
    {SituacaoNFCe::Aberta, "O"},
    {SituacaoNFCe::Autorizada, "T"},
    {SituacaoNFCe::Cancelada, "C"},
    {SituacaoNFCe::Denegada, "X"},
    {SituacaoNFCe::Rejeitada, "D"},
    {SituacaoNFCe::TentativaPendente, "P"},
    {SituacaoNFCe::Inutilizada, "I"},
}};

inline QString Texto(SituacaoNFCe s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesNFCe, s)); }
inline std::optional<SituacaoNFCe> SituacaoNFCeDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesNFCe, texto);
}

} // namespace tavo
