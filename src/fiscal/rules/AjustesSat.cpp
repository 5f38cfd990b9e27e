#include "AjustesSat.h"

#include "constantes/AplicativoFiscal.h"

namespace tavo {

QString VersaoDadosCFe(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble reads the C locale's "."
    if (!ok || v <= 0)
        return QStringLiteral("0.07");
    return QString::number(v, 'f', 2);
}

std::optional<sat::RegimeTributario> RegimeDoCrt(const QString &crt)
{
    bool ok = false;
    const int n = crt.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (n == 1 || n == 2)
        return sat::RegimeTributario::SimplesNacional;
    if (n == 3)
        return sat::RegimeTributario::RegimeNormal;
    return std::nullopt;
}

bool UsaIdentificacaoTeste(bool homologacao, const QString &tipoAplicativo, const QString &modeloSatDll)
{
    return homologacao && AplicativoFiscalDe(tipoAplicativo.trimmed()) == AplicativoFiscal::Sat
           && modeloSatDll.trimmed().startsWith(QLatin1Char('S'));
}

void AplicaIdentificacaoTeste(sat::IdentificacaoCFe &identificacao)
{
    identificacao.cnpjSoftwareHouse = QStringLiteral("11111111111111");
    identificacao.cnpjEmitente = QStringLiteral("11111111111111");
    identificacao.ieEmitente = QStringLiteral("111111111111");
}

} // namespace tavo
