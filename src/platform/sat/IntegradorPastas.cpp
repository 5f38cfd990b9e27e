#include "sat/IntegradorPastas.h"

#include "sat/ErroSat.h"
#include "sys/ArquivoPrivado.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRandomGenerator>
#include <QTimer>

namespace tavo::sat {

IntegradorPastas::IntegradorPastas(ConfiguracaoIntegrador configuracao) : m_config(std::move(configuracao)) {}

std::optional<RespostaIntegrador> IntegradorPastas::procuraResposta(const QString &identificador) const
{
    const QDir saida(m_config.pastaSaida);
    const QStringList arquivos = saida.entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Time);
    for (const QString &nome : arquivos) {
        QFile arquivo(saida.filePath(nome));
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QByteArray xml = arquivo.readAll();
        arquivo.close();
        // A file still being written does not read as XML yet: looked at again next time.
        RespostaIntegrador r = leRespostaIntegrador(xml);
        if (r.identificador == identificador) {
            arquivo.remove();
            return r;
        }
    }
    return std::nullopt;
}

RespostaIntegrador IntegradorPastas::envia(const RequisicaoIntegrador &requisicao)
{
    if (m_config.pastaEntrada.trimmed().isEmpty() || !QFileInfo(m_config.pastaEntrada).isDir())
        throw ErroSat(QStringLiteral("Pasta de entrada do Integrador não existe: %1").arg(m_config.pastaEntrada));
    if (m_config.pastaSaida.trimmed().isEmpty() || !QFileInfo(m_config.pastaSaida).isDir())
        throw ErroSat(QStringLiteral("Pasta de saída do Integrador não existe: %1").arg(m_config.pastaSaida));

    const QString identificador =
        m_sorteio ? m_sorteio() : QString::number(QRandomGenerator::system()->bounded(1, 1000000000));
    const QString caminho =
        QDir(m_config.pastaEntrada).filePath(identificador + QLatin1Char('-') + requisicao.metodo + QStringLiteral(".xml"));
    {
        // The request carries the SAT's activation code: only the user reads it.
        const QByteArray xml = xmlDaRequisicao(identificador, requisicao);
        QString erro;
        if (!gravaArquivoPrivado(caminho, xml, Sigilo::Usuario, &erro))
            throw ErroSat(QStringLiteral("Não foi possível gravar o pedido ao Integrador em %1: %2").arg(caminho, erro));
    }

    QDeadlineTimer prazo(std::max(0, m_config.tempoLimiteMs));
    QFileSystemWatcher vigia({m_config.pastaSaida});
    QEventLoop espera;
    QTimer relogio;
    relogio.setInterval(100);
    QObject::connect(&vigia, &QFileSystemWatcher::directoryChanged, &espera, &QEventLoop::quit);
    QObject::connect(&relogio, &QTimer::timeout, &espera, &QEventLoop::quit);
    relogio.start();
    while (true) {
        if (std::optional<RespostaIntegrador> r = procuraResposta(identificador))
            return *r;
        if (prazo.hasExpired())
            break;
        QTimer::singleShot(std::max<qint64>(1, prazo.remainingTime()), &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QFile::remove(caminho);
    throw ErroSat(QStringLiteral("O Integrador não respondeu em %1 segundos.\nPastas: %2 e %3")
                      .arg(QString::number(m_config.tempoLimiteMs / 1000.0, 'g', 3), m_config.pastaEntrada,
                           m_config.pastaSaida));
}

} // namespace tavo::sat
