#pragma once

#include <QDate>
#include <QString>

namespace tavo::dfe {

// How the fiscal documents' files are spread below a folder.
struct SeparacaoPastas
{
    bool porCnpj = true;     // a folder per issuer CNPJ (its digits and letters)
    bool porMes = true;      // a folder per month, yyyyMM
};

// The folder of one issuer's documents of one day: `base`, then the CNPJ, then the month, as
// the separation asks ("/x/Vendas/11222333000181/202612"). The CNPJ's "./-" and blanks are
// left out. Nothing is created.
QString pastaArquivos(const QString &base, const QString &cnpj, const QDate &data, SeparacaoPastas separacao = {});

} // namespace tavo::dfe
