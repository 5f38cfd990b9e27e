#include "sat/FakeIntegrador.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSaveFile>
#include <QTimer>
#include <QXmlStreamWriter>

namespace tavo::sat {

FakeIntegrador::FakeIntegrador(ConfiguracaoIntegrador pastas, Tratador tratador)
    : m_pastas(std::move(pastas)), m_tratador(std::move(tratador))
{
}

FakeIntegrador::~FakeIntegrador()
{
    para();
}

void FakeIntegrador::para()
{
    if (isRunning()) {
        requestInterruption();
        quit();
        wait();
    }
}

QStringList FakeIntegrador::recebidas() const
{
    std::lock_guard trava(m_mutex);
    return m_recebidas;
}

QList<QFileDevice::Permissions> FakeIntegrador::permissoesRecebidas() const
{
    std::lock_guard trava(m_mutex);
    return m_permissoes;
}

void FakeIntegrador::run()
{
    QFileSystemWatcher vigia({m_pastas.pastaEntrada});
    QTimer relogio;
    relogio.setInterval(20);
    QObject::connect(&vigia, &QFileSystemWatcher::directoryChanged, [this] { atende(); });
    QObject::connect(&relogio, &QTimer::timeout, [this] { atende(); });
    relogio.start();
    atende();
    exec();
}

void FakeIntegrador::atende()
{
    const QDir entrada(m_pastas.pastaEntrada);
    for (const QString &nome : entrada.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile arquivo(entrada.filePath(nome));
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QByteArray xml = arquivo.readAll();
        arquivo.close();
        QString identificador;
        const RequisicaoIntegrador requisicao = leRequisicaoIntegrador(xml, &identificador);
        if (identificador.isEmpty())
            continue;
        const QFileDevice::Permissions permissoes = arquivo.permissions();
        arquivo.remove();
        {
            std::lock_guard trava(m_mutex);
            m_recebidas << requisicao.componente + QLatin1Char('.') + requisicao.metodo;
            m_permissoes << permissoes;
        }
        const Resposta resposta = m_tratador(requisicao);
        QByteArray saida;
        switch (resposta.tipo) {
        case Resposta::Tipo::Silencio:
            continue;
        case Resposta::Tipo::Retorno:
            saida = xmlDaResposta(identificador, resposta.retorno);
            break;
        case Resposta::Tipo::Erro:
            saida = xmlDoErro(identificador, resposta.codigo, resposta.mensagem);
            break;
        }
        QSaveFile arquivoSaida(QDir(m_pastas.pastaSaida).filePath(identificador + QStringLiteral("-resposta.xml")));
        if (arquivoSaida.open(QIODevice::WriteOnly)) {
            arquivoSaida.write(saida);
            arquivoSaida.commit();
        }
    }
}

QByteArray FakeIntegrador::xmlDaResposta(const QString &identificador, const QString &retorno)
{
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Integrador"));
    w.writeStartElement(QStringLiteral("Identificador"));
    w.writeTextElement(QStringLiteral("Valor"), identificador);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("IntegradorResposta"));
    w.writeTextElement(QStringLiteral("Codigo"), QStringLiteral("AP"));
    w.writeTextElement(QStringLiteral("Valor"), QStringLiteral("Arquivo processado"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Resposta"));
    w.writeTextElement(QStringLiteral("retorno"), retorno);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return saida;
}

QByteArray FakeIntegrador::xmlDoErro(const QString &identificador, const QString &codigo, const QString &mensagem)
{
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Integrador"));
    w.writeStartElement(QStringLiteral("Erro"));
    w.writeStartElement(QStringLiteral("Identificador"));
    w.writeTextElement(QStringLiteral("Valor"), identificador);
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("Codigo"), codigo);
    w.writeTextElement(QStringLiteral("Valor"), mensagem);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return saida;
}

} // namespace tavo::sat
