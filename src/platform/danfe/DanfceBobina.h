#pragma once

#include "danfe/Danfe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavo::danfe {

// The DANFCe on the receipt printer, in the divisions of the NFC-e printout rules: issuer,
// title, items, totals and payments, the consult by key, the consumer, the identification
// and protocol, the QR code, the taxes and the messages.

// The parts of the roll printout as tagged receipt text (escpos::EscPosWriter's tags).
struct TextoDanfce
{
    QString cabecalho;          // from the issuer to the consult by key
    QStringList identificacao;  // consumer, number, series, date and protocol: beside or above the QR code
    QString qrCode;             // the QR code's text
    QString rodape;             // taxes, messages, copy and footer texts
    int colunas = 42;
    // The whole, the QR code under the identification.
    QString tudo() const;
};

TextoDanfce textoDanfce(const nfe::NotaLida &nota, const AjustesBobina &ajustes);

// The bytes sent to the printer: reset and code page, the logo (when its file is given), the
// text, the QR code by the printer's own command (a raster on the families without one),
// beside the identification when qrLateral asks and the printer has page mode and room for
// it, the final blank lines and the cut. A logo file that cannot be read is left out, and
// *aviso says so: the fiscal receipt still prints.
QByteArray bytesDanfce(const nfe::NotaLida &nota, const AjustesBobina &ajustes, QString *aviso = nullptr);

} // namespace tavo::danfe
