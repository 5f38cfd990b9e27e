#include "sat/SatIntegrador.h"

#include "sat/ErroSat.h"

namespace tavo::sat {

namespace {
const QString kSessao = QStringLiteral("numeroSessao");
const QString kCodigo = QStringLiteral("codigoDeAtivacao");
}

SatIntegrador::SatIntegrador(std::unique_ptr<Integrador> integrador) : m_integrador(std::move(integrador)) {}

QByteArray SatIntegrador::chama(const QString &metodo, const QList<QPair<QString, QString>> &parametros)
{
    const RespostaIntegrador r = m_integrador->envia({QStringLiteral("MF-e"), metodo, parametros});
    if (r.erro)
        throw ErroSat(r.mensagemErro.isEmpty() ? QString::fromUtf8(r.xml) : r.mensagemErro);
    if (r.retorno.isEmpty())
        throw ErroSat(QStringLiteral("O Integrador não trouxe a resposta do MF-e a %1.").arg(metodo));
    return r.retorno.toUtf8();
}

QByteArray SatIntegrador::consultarSat(int sessao)
{
    return chama(QStringLiteral("ConsultarSAT"), {{kSessao, QString::number(sessao)}});
}

QByteArray SatIntegrador::consultarStatusOperacional(int sessao, const QString &codigoAtivacao)
{
    return chama(QStringLiteral("ConsultarStatusOperacional"), {{kSessao, QString::number(sessao)}, {kCodigo, codigoAtivacao}});
}

QByteArray SatIntegrador::enviarDadosVenda(int sessao, const QString &codigoAtivacao, const QByteArray &dadosVenda)
{
    return chama(QStringLiteral("EnviarDadosVenda"), {{kSessao, QString::number(sessao)},
                                                       {kCodigo, codigoAtivacao},
                                                       {QStringLiteral("dadosVenda"), QString::fromUtf8(dadosVenda)}});
}

QByteArray SatIntegrador::cancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                                              const QByteArray &dadosCancelamento)
{
    return chama(QStringLiteral("CancelarUltimaVenda"),
                 {{kSessao, QString::number(sessao)},
                  {kCodigo, codigoAtivacao},
                  {QStringLiteral("chave"), chave},
                  {QStringLiteral("dadosCancelamento"), QString::fromUtf8(dadosCancelamento)}});
}

} // namespace tavo::sat
