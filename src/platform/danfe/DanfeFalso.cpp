#include "danfe/DanfeFalso.h"

namespace tavo::danfe {

void DanfeFalso::registra(Saida saida, const nfe::NotaLida &nota, const AjustesBobina *bobina, const AjustesA4 *a4)
{
    if (!erro.isEmpty())
        throw ErroDanfe(erro);
    Chamada c{saida, nota.nota.chave, bobina ? *bobina : AjustesBobina{}, a4 ? *a4 : AjustesA4{}};
    chamadas.append(c);
}

void DanfeFalso::imprimeBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    registra(Saida::Bobina, nota, &ajustes, nullptr);
}

QString DanfeFalso::pdfBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    registra(Saida::PdfBobina, nota, &ajustes, nullptr);
    return ajustes.pastaPdf + QLatin1Char('/') + nota.nota.chave + QStringLiteral("-nfe.pdf");
}

void DanfeFalso::imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes)
{
    registra(Saida::A4, nota, nullptr, &ajustes);
}

QString DanfeFalso::pdfA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes)
{
    registra(Saida::PdfA4, nota, nullptr, &ajustes);
    return ajustes.pastaPdf + QLatin1Char('/') + nota.nota.chave + QStringLiteral("-nfe.pdf");
}

} // namespace tavo::danfe
