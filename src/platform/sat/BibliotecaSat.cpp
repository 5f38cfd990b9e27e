#include "sat/BibliotecaSat.h"

#include "sat/ErroSat.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace tavo::sat {

BibliotecaSat::BibliotecaSat(const QString &caminho) : m_caminho(caminho)
{
    if (caminho.trimmed().isEmpty())
        throw ErroSat(QStringLiteral("Caminho da biblioteca do SAT não informado."));
    if (!QFileInfo(caminho).isFile())
        throw ErroSat(QStringLiteral("Biblioteca do SAT não encontrada: %1").arg(caminho));
    dlerror();
    m_handle = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *erro = dlerror();
        throw ErroSat(QStringLiteral("Não foi possível carregar a biblioteca do SAT %1:\n%2")
                          .arg(caminho, QString::fromLocal8Bit(erro ? erro : "")));
    }
    try {
        m_consultarSat = reinterpret_cast<Consultar>(funcao("ConsultarSAT"));
        m_consultarStatus = reinterpret_cast<ComCodigo>(funcao("ConsultarStatusOperacional"));
        m_enviarDadosVenda = reinterpret_cast<ComDados>(funcao("EnviarDadosVenda"));
        m_cancelarUltimaVenda = reinterpret_cast<Cancelar>(funcao("CancelarUltimaVenda"));
    } catch (...) {
        dlclose(m_handle);
        throw;
    }
}

BibliotecaSat::~BibliotecaSat()
{
    if (m_handle)
        dlclose(m_handle);
}

void *BibliotecaSat::funcao(const char *nome)
{
    dlerror();
    void *f = dlsym(m_handle, nome);
    if (!f || dlerror())
        throw ErroSat(QStringLiteral("A biblioteca do SAT %1 não tem a função %2.").arg(m_caminho, QLatin1String(nome)));
    return f;
}

QByteArray BibliotecaSat::resposta(const char *texto, const char *nome) const
{
    if (!texto)
        throw ErroSat(QStringLiteral("A biblioteca do SAT não respondeu a %1.").arg(QLatin1String(nome)));
    return QByteArray(texto);
}

QByteArray BibliotecaSat::consultarSat(int sessao)
{
    return resposta(m_consultarSat(sessao), "ConsultarSAT");
}

QByteArray BibliotecaSat::consultarStatusOperacional(int sessao, const QString &codigoAtivacao)
{
    return resposta(m_consultarStatus(sessao, codigoAtivacao.toUtf8().constData()), "ConsultarStatusOperacional");
}

QByteArray BibliotecaSat::enviarDadosVenda(int sessao, const QString &codigoAtivacao, const QByteArray &dadosVenda)
{
    return resposta(m_enviarDadosVenda(sessao, codigoAtivacao.toUtf8().constData(), dadosVenda.constData()),
                    "EnviarDadosVenda");
}

QByteArray BibliotecaSat::cancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                                              const QByteArray &dadosCancelamento)
{
    return resposta(m_cancelarUltimaVenda(sessao, codigoAtivacao.toUtf8().constData(), chave.toUtf8().constData(),
                                          dadosCancelamento.constData()),
                    "CancelarUltimaVenda");
}

} // namespace tavo::sat
