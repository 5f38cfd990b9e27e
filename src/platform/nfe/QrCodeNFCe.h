#pragma once

#include "nfe/CertificadoA1.h"
#include "nfe/NotaFiscal.h"

#include <QImage>
#include <QString>

namespace tavo::nfe {

// The NFC-e consult addresses of a state: where the QR code points and the address printed
// for the consult by key (urlChave). Empty texts for a state without them.
struct EnderecosConsulta
{
    QString qrCode;
    QString urlChave;
};
EnderecosConsulta enderecosConsulta(const QString &uf, Ambiente ambiente);

// The QR code version of the setting VERSAOQRCODE (0, 1 or 2): version 1 of the QR code is no
// longer taken by the authorities, so 0, 1 and 2 all give 2; 3 gives 3. Anything else gives 2.
int versaoQrCodeDoAjuste(int ordinal);

// What the QR code text is made of.
struct DadosQrCode
{
    QString chave;                 // 44 digits
    Ambiente tpAmb = Ambiente::Homologacao;
    int versao = 2;                // 2 or 3
    bool offline = false;          // tpEmis 9
    // version 2: the taxpayer's security code (CSC) and its identifier
    QString idCsc;
    QString csc;
    QString ondeCsc;               // where the user sets them, for the message asking for them
    // offline: the day of dhEmi, vNF and, in version 2, the signature's DigestValue (base64)
    int dia = 0;
    Currency vNF;
    QString digestValue;
    // offline, version 3: the recipient's document (1 CNPJ, 2 CPF, 3 foreign id; 0 none)
    int tpIdDest = 0;
    QString idDest;
};

// The QR code text: the state's address, "?p=" and the parameters separated by "|":
// version 2 online  chave|2|tpAmb|cIdToken|hash
// version 2 offline chave|2|tpAmb|dia|vNF|digVal|cIdToken|hash
//   (cIdToken the CSC identifier without leading zeros, digVal the DigestValue in hex, hash the
//   SHA-1 in hex of the parameters before it followed directly by the CSC)
// version 3 online  chave|3|tpAmb
// version 3 offline chave|3|tpAmb|dia|vNF|tpIdDest|idDest|assinatura
//   (assinatura the RSA-SHA1 signature in base64 of the parameters before it, with the
//   certificate's key; `certificado` is needed only there).
// Throws ErroNFe for a missing CSC (version 2), a missing certificate (version 3 offline) or
// an unknown version.
QString montaQrCode(const QString &urlQrCode, const DadosQrCode &dados, const CertificadoA1 *certificado = nullptr);

// The QR code's data of a document whose key is made; the DigestValue of its signature is
// needed for version 2 offline.
DadosQrCode dadosQrCode(const NotaFiscal &nota, int versao, const QString &idCsc, const QString &csc,
                        const QString &digestValue);

// The QR code as a black-on-white image, `modulo` pixels a module, with the four-module quiet
// zone. A null image when the text does not fit a QR code.
QImage imagemQrCode(const QString &texto, int modulo = 4);

} // namespace tavo::nfe
