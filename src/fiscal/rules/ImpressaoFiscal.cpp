#include "ImpressaoFiscal.h"

#include "ImpressoraTerminal.h"

namespace tavo {

PaginaCodigoImpressora StrToPaginaCodigo(const QString &AValor)
{
    static const struct { const char *nome; PaginaCodigoImpressora pagina; } kPaginas[] = {
        {"pcnone", PaginaCodigoImpressora::Nenhuma}, {"pc437", PaginaCodigoImpressora::Cp437},
        {"pc850", PaginaCodigoImpressora::Cp850},    {"pc852", PaginaCodigoImpressora::Cp852},
        {"pc860", PaginaCodigoImpressora::Cp860},    {"pcutf8", PaginaCodigoImpressora::Utf8},
        {"pc1252", PaginaCodigoImpressora::Cp1252},
    };
    const QString nome = AValor.trimmed().toLower();
    for (const auto &p : kPaginas)
        if (nome == QLatin1String(p.nome))
            return p.pagina;
    throw ErroImpressora(QStringLiteral("Página de código \"%1\" desconhecida na impressora deste terminal.\n"
                                        "Use pcNone, pc437, pc850, pc852, pc860, pcUTF8 ou pc1252.")
                             .arg(AValor));
}

escpos::PaginaCodigo PaginaEscPos(PaginaCodigoImpressora pagina)
{
    switch (pagina) {
    case PaginaCodigoImpressora::Cp850: return escpos::PaginaCodigo::Cp850;
    case PaginaCodigoImpressora::Cp1252: return escpos::PaginaCodigo::Cp1252;
    default: return escpos::PaginaCodigo::Cp860;
    }
}

QString TextoSistema(const QString &empresa, const QString &fone1, const QString &fone2)
{
    return empresa + QStringLiteral(" | ") + fone1 + QLatin1Char(' ') + fone2;
}

} // namespace tavo
