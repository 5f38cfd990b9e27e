#pragma once

#include "danfe/Danfe.h"

#include <QList>
#include <QString>

namespace tavo::danfe {

// The tests' printouts: records each call with the document's key and the settings it got,
// prints nothing; `erro` set makes every call throw it.
class FakeDanfeRenderer : public DanfeRenderer
{
public:
    enum class Saida { Bobina, PdfBobina, A4, PdfA4, CartaCorrecao, PdfCartaCorrecao };
    struct Chamada
    {
        Saida saida;
        QString chave;
        AjustesBobina bobina;   // for Bobina and PdfBobina
        AjustesA4 a4;           // for the A4 printouts and PDFs
    };

    void imprimeBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes) override;
    QString pdfBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes) override;
    void imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes) override;
    QString pdfA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes) override;
    void imprimeCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes) override;
    QString pdfCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes) override;

    QList<Chamada> chamadas;
    QString erro;

private:
    void registra(Saida saida, const QString &chave, const AjustesBobina *bobina, const AjustesA4 *a4);
};

} // namespace tavo::danfe
