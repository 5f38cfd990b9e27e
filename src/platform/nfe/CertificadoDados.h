#pragma once

// Inside the engine: the OpenSSL objects a CertificadoA1 owns.

#include "nfe/CertificadoA1.h"

#include <openssl/types.h>

namespace tavo::nfe {

struct CertificadoA1::Dados
{
    EVP_PKEY *chave = nullptr;
    X509 *certificado = nullptr;
    Dados() = default;
    Dados(const Dados &) = delete;
    Dados &operator=(const Dados &) = delete;
    ~Dados();
};

} // namespace tavo::nfe
