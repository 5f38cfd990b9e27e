#include "nfe/CertificadoA1.h"

#include "nfe/CertificadoDados.h"
#include "nfe/ErroNFe.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace tavo::nfe {

namespace {

QDateTime momento(const ASN1_TIME *t)
{
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

} // namespace

CertificadoA1::Dados::~Dados()
{
    EVP_PKEY_free(chave);
    X509_free(certificado);
}

CertificadoA1 CertificadoA1::carrega(const QString &caminho, const QString &senha)
{
    QFile f(caminho);
    if (caminho.isEmpty() || !f.exists())
        throw ErroNFe(QStringLiteral("Certificado digital não encontrado: %1").arg(caminho));
    if (!f.open(QIODevice::ReadOnly))
        throw ErroNFe(QStringLiteral("Não foi possível ler o certificado digital: %1").arg(caminho));
    const QByteArray bytes = f.readAll();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(bytes.size()));
    auto dados = std::make_shared<Dados>();
    STACK_OF(X509) *cadeia = nullptr;
    const QByteArray s = senha.toUtf8();
    const bool lido = p12 && PKCS12_parse(p12, s.constData(), &dados->chave, &dados->certificado, &cadeia) == 1;
    PKCS12_free(p12);
    sk_X509_pop_free(cadeia, X509_free);
    ERR_clear_error();
    if (!lido)
        throw ErroNFe(QStringLiteral("Senha do certificado digital incorreta ou arquivo inválido."));
    if (!dados->chave || !dados->certificado)
        throw ErroNFe(QStringLiteral("O arquivo do certificado digital não contém chave privada e certificado."));
    CertificadoA1 c;
    c.m_dados = std::move(dados);
    return c;
}

QByteArray CertificadoA1::der() const
{
    unsigned char *buf = nullptr;
    const int n = i2d_X509(m_dados->certificado, &buf);
    QByteArray r(reinterpret_cast<const char *>(buf), n > 0 ? n : 0);
    OPENSSL_free(buf);
    return r;
}

QString CertificadoA1::titular() const
{
    X509_NAME *nome = X509_get_subject_name(m_dados->certificado);
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0)
        return {};
    const ASN1_STRING *v = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i));
    unsigned char *utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, v);
    const QString r = n > 0 ? QString::fromUtf8(reinterpret_cast<const char *>(utf8), n) : QString();
    OPENSSL_free(utf8);
    return r;
}

QString CertificadoA1::cnpj() const
{
    const QString cn = titular();
    const QString fim = cn.mid(cn.lastIndexOf(QLatin1Char(':')) + 1);
    return fim.size() == 14 && cn.contains(QLatin1Char(':')) ? fim : QString();
}

QDateTime CertificadoA1::validoDe() const { return momento(X509_get0_notBefore(m_dados->certificado)); }
QDateTime CertificadoA1::validoAte() const { return momento(X509_get0_notAfter(m_dados->certificado)); }

QByteArray CertificadoA1::assinaSha1(const QByteArray &dados) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t tamanho = 0;
    QByteArray assinatura;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, m_dados->chave) == 1
        && EVP_DigestSign(ctx, nullptr, &tamanho,
                          reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) == 1) {
        assinatura.resize(qsizetype(tamanho));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                           reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) == 1)
            assinatura.resize(qsizetype(tamanho));
        else
            assinatura.clear();
    }
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    if (assinatura.isEmpty())
        throw ErroNFe(QStringLiteral("Falha ao assinar com o certificado digital."));
    return assinatura;
}

} // namespace tavo::nfe
