#include "boleto/FakeBoletoEngine.h"

#include "boleto/ErroBoleto.h"

#include <QFile>

namespace tavo::boleto {

void FakeBoletoEngine::configura(const ConfiguracaoBoleto &configuracao)
{
    configuracoes.append(configuracao);
    verificaConfiguracao(configuracao);
    m_config = configuracao;
}

void FakeBoletoEngine::preparaBoletos(const QList<Titulo> &titulos)
{
    m_boletos.clear();
    m_boletos = montaBoletos(m_config, titulos);
}

void FakeBoletoEngine::exportaPdf(const QString &arquivo)
{
    if (m_boletos.isEmpty())
        throw ErroBoleto(QStringLiteral("Nenhum boleto para imprimir."));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroBoleto(QStringLiteral("Não foi possível gravar o PDF %1.").arg(arquivo));
    for (const Boleto &b : m_boletos)
        f.write(b.codigoBarras.toLatin1() + '\n');
}

void FakeBoletoEngine::imprime(const QString &impressora)
{
    if (m_boletos.isEmpty())
        throw ErroBoleto(QStringLiteral("Nenhum boleto para imprimir."));
    for (const Boleto &b : m_boletos)
        impressos << impressora + QStringLiteral(": ") + b.codigoBarras;
}

} // namespace tavo::boleto
