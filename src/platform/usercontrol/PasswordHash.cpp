#include "PasswordHash.h"

#include "sys/Cp1252.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace tavo::usercontrol {

namespace {

// About 50 ms per check on the machines the program runs on: slow for a guesser, quick
// enough for a person at the login window.
constexpr int Iterations = 120000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray out(HashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

QByteArray passwordBytes(const QString &password)
{
    const auto bytes = cp1252::encode(password);
    if (!bytes)
        throw std::invalid_argument("password outside Windows-1252");
    return *bytes;
}

} // namespace

QString hashPassword(const QString &password)
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random bytes for the salt");
    const QByteArray hash = derive(passwordBytes(password), salt, Iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const auto bytes = cp1252::encode(password);
    if (!bytes || expected.size() != HashBytes)
        return false;
    const QByteArray actual = derive(*bytes, salt, iterations);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), HashBytes) == 0;
}

QString passwordProblem(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("Informe a senha.");
    if (password.size() > 10)
        return QStringLiteral("A senha deve ter no máximo 10 caracteres.");
    if (password != password.toUpper())
        return QStringLiteral("A senha deve ser digitada em letras maiúsculas.");
    if (!cp1252::encode(password))
        return QStringLiteral("A senha contém caracteres não permitidos.");
    return {};
}

} // namespace tavo::usercontrol
