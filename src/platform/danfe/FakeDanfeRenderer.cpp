#include "danfe/FakeDanfeRenderer.h"

namespace tavo::danfe {

void FakeDanfeRenderer::registra(Saida saida, const QString &chave, const AjustesBobina *bobina, const AjustesA4 *a4)
{
    if (!erro.isEmpty())
        throw ErroDanfe(erro);
    Chamada c{saida, chave, bobina ? *bobina : AjustesBobina{}, a4 ? *a4 : AjustesA4{}};
    chamadas.append(c);
}

void FakeDanfeRenderer::imprimeBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    registra(Saida::Bobina, nota.nota.chave, &ajustes, nullptr);
}

QString FakeDanfeRenderer::pdfBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    registra(Saida::PdfBobina, nota.nota.chave, &ajustes, nullptr);
    return ajustes.pastaPdf + QLatin1Char('/') + nota.nota.chave + QStringLiteral("-nfe.pdf");
}

void FakeDanfeRenderer::imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes)
{
    registra(Saida::A4, nota.nota.chave, nullptr, &ajustes);
}

QString FakeDanfeRenderer::pdfA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes)
{
    registra(Saida::PdfA4, nota.nota.chave, nullptr, &ajustes);
    return ajustes.pastaPdf + QLatin1Char('/') + nota.nota.chave + QStringLiteral("-nfe.pdf");
}

void FakeDanfeRenderer::imprimeCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes)
{
    registra(Saida::CartaCorrecao, carta.chave, nullptr, &ajustes);
}

QString FakeDanfeRenderer::pdfCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes)
{
    registra(Saida::PdfCartaCorrecao, carta.chave, nullptr, &ajustes);
    return ajustes.pastaPdf + QLatin1Char('/') + nomePdfCartaCorrecao(carta);
}

} // namespace tavo::danfe
