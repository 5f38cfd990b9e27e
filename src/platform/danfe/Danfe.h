#pragma once

#include "danfe/CartaCorrecao.h"
#include "db/Currency.h"
#include "escpos/EscPos.h"
#include "nfe/LeitorNFe.h"

#include <QString>

#include <stdexcept>

namespace tavo::danfe {

// The printouts of NF-e and NFC-e documents, knowing none of the program's tables: the
// DANFCe (NFC-e) on the receipt printer (ESC/POS) and on A4 or a roll-shaped PDF, and the
// DANFE (NF-e) on A4; the correction letter (CC-e) of either on A4. The document comes as read back from its stored XML (nfe::leXmlNFe),
// with its protocol when it is the processed document; the caller fills the settings from
// its settings rows.

// What every printout takes.
struct AjustesDanfe
{
    QString logotipo;              // the company's logo image file; empty: none
    QString sistema;               // footer: the system's text (company | phones)
    QString site;                  // footer: the site
    QString pastaPdf;              // where the PDFs go (made when missing)
    QString emitente;              // the issuer's name where the XML has none (the correction letter)
    bool cancelada = false;        // prints the cancelled stamp
    // The approximate taxes of the consumer notice (federal, state, municipal); printed when
    // some is not zero and the printout prints taxes.
    Currency tributosFederais;
    Currency tributosEstaduais;
    Currency tributosMunicipais;

    bool temTributos() const
    {
        return !tributosFederais.isZero() || !tributosEstaduais.isZero() || !tributosMunicipais.isZero();
    }
};

// The NFC-e on the roll: the receipt printer's settings and the layout's choices.
struct AjustesBobina : AjustesDanfe
{
    escpos::Configuracao impressora;   // family, code page, columns, spacing, logo keys
    QString porta;                     // as escpos::enviaParaImpressora takes it
    int baud = 9600;
    int linhasFinais = 5;              // blank lines fed before the cut
    bool qrLateral = false;            // QR code beside the text where the printer and width allow
    bool viaConsumidor = true;         // "Via Consumidor", else "Via Estabelecimento" (contingency)
    bool imprimeFantasia = true;       // the trade name on top, the company name under it
    bool descontoAcrescimoItem = false;// each item's discount and surcharge under it
    bool umaLinhaPorItem = true;       // code, description, quantity, unit, price and total on one line
};

// The NFC-e on A4 and the NF-e DANFE.
struct AjustesA4 : AjustesDanfe
{
    QString impressora;                // a CUPS queue; empty: the system's default
    bool imprimeTributos = false;      // the NFC-e on A4 prints no taxes
};

// What the printouts throw: the text is for the user, in the program's words.
class ErroDanfe : public std::runtime_error
{
public:
    explicit ErroDanfe(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The printouts. Each throws ErroDanfe when the document cannot be printed (a model the
// printout does not take, a printer out of reach, a layout or folder missing).
class DanfeRenderer
{
public:
    virtual ~DanfeRenderer() = default;

    // The NFC-e on the receipt printer of the settings.
    virtual void imprimeBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes) = 0;
    // The NFC-e as a PDF the size of the 80 mm roll, in ajustes.pastaPdf; returns the file.
    virtual QString pdfBobina(const nfe::NotaLida &nota, const AjustesBobina &ajustes) = 0;
    // The NFC-e (model 65) or the DANFE of the NF-e (model 55) on an A4 printer.
    virtual void imprimeA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes) = 0;
    // The same as a PDF in ajustes.pastaPdf ("<key>-nfe.pdf"); returns the file.
    virtual QString pdfA4(const nfe::NotaLida &nota, const AjustesA4 &ajustes) = 0;
    // The correction letter on an A4 printer, and as a PDF in ajustes.pastaPdf
    // (nomePdfCartaCorrecao); returns the file.
    virtual void imprimeCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes) = 0;
    virtual QString pdfCartaCorrecao(const CartaCorrecaoLida &carta, const AjustesA4 &ajustes) = 0;
};

} // namespace tavo::danfe
