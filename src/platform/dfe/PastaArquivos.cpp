#include "dfe/PastaArquivos.h"

#include <QDir>

namespace tavo::dfe {

QString pastaArquivos(const QString &base, const QString &cnpj, const QDate &data, SeparacaoPastas separacao)
{
    QString pasta = QDir::cleanPath(base);
    if (separacao.porCnpj) {
        QString limpo;
        for (QChar c : cnpj)
            if (c.isLetterOrNumber())
                limpo += c.toUpper();
        if (!limpo.isEmpty())
            pasta += QLatin1Char('/') + limpo;
    }
    if (separacao.porMes)
        pasta += QLatin1Char('/') + data.toString(QStringLiteral("yyyyMM"));
    return pasta;
}

} // namespace tavo::dfe
