#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

namespace tavo::nfe {

// An A1 certificate: the PKCS#12 (PFX) file of the taxpayer with its password, read once. It
// holds the private key the signatures use and the certificate that goes into them.
class CertificadoA1
{
public:
    // Reads the file. Throws ErroNFe: "Certificado digital não encontrado: <path>", "Senha do
    // certificado digital incorreta ou arquivo inválido." or "O arquivo do certificado digital
    // não contém chave privada e certificado.".
    static CertificadoA1 carrega(const QString &caminho, const QString &senha);

    // The certificate alone (DER), as the signature's X509Certificate carries it in base64.
    QByteArray der() const;
    QString titular() const;      // the subject's CN, e.g. "EMPRESA LTDA:12345678000195"
    QString cnpj() const;         // the 14 digits after the CN's last ':' (empty when none)
    QDateTime validoDe() const;
    QDateTime validoAte() const;

    // RSA-SHA1 signature of the bytes with the private key (the NFC-e offline QR code).
    QByteArray assinaSha1(const QByteArray &dados) const;

    struct Dados;
    const Dados &dados() const { return *m_dados; }

private:
    std::shared_ptr<const Dados> m_dados;
};

} // namespace tavo::nfe
