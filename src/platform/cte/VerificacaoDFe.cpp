#include "cte/VerificacaoDFe.h"

#include "nfe/ErroNFe.h"

#include <QFileInfo>
#include <QStringList>

namespace tavo::cte {

void verificaConfiguracaoDFe(const QString &uf, const QString &certificado, int tentativas, int aguardarMs,
                             int intervaloMs)
{
    static const QStringList ufs = {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
                                    QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                                    QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
                                    QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
                                    QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                                    QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
                                    QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    if (!uf.trimmed().isEmpty() && !ufs.contains(uf.trimmed().toUpper()))
        throw nfe::ErroNFe(QStringLiteral("UF inválida: %1").arg(uf));
    if (!certificado.trimmed().isEmpty() && !QFileInfo(certificado).isFile())
        throw nfe::ErroNFe(QStringLiteral("Certificado não encontrado: %1").arg(certificado));
    if (tentativas < 0 || aguardarMs < 0 || intervaloMs < 0)
        throw nfe::ErroNFe(QStringLiteral("Tentativas, espera e intervalo dos serviços não podem ser negativos."));
}

} // namespace tavo::cte
