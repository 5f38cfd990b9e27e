#include "sat/SatEngine.h"

#include "dfe/PastaArquivos.h"
#include "sat/BibliotecaSat.h"
#include "sat/EmuladorSat.h"
#include "sat/ErroSat.h"
#include "sat/IntegradorPastas.h"
#include "sat/SatIntegrador.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace tavo::sat {

std::optional<ModeloSat> modeloSatDoNome(const QString &nome)
{
    const QString n = nome.trimmed();
    if (n == QLatin1String("satNenhum"))
        return ModeloSat::Nenhum;
    if (n == QLatin1String("satDinamico_cdecl") || n == QLatin1String("satDinamico_stdcall"))
        return ModeloSat::Biblioteca;
    if (n == QLatin1String("mfe_Integrador_XML"))
        return ModeloSat::Integrador;
    if (n == QLatin1String("satEmulador"))
        return ModeloSat::Emulador;
    return std::nullopt;
}

std::unique_ptr<DispositivoSat> criaDispositivo(const ConfiguracaoSat &configuracao)
{
    switch (configuracao.modelo) {
    case ModeloSat::Biblioteca:
        return std::make_unique<BibliotecaSat>(configuracao.biblioteca);
    case ModeloSat::Emulador: {
        EmuladorSat::Dados dados;
        dados.codigoAtivacao = configuracao.codigoAtivacao;
        return std::make_unique<EmuladorSat>(dados);
    }
    case ModeloSat::Integrador:
        return std::make_unique<SatIntegrador>(std::make_unique<IntegradorPastas>(configuracao.integrador));
    case ModeloSat::Nenhum:
        break;
    }
    throw ErroSat(QStringLiteral("Nenhum modelo de SAT configurado."));
}

SatEngine::SatEngine(Fabrica fabrica) : m_fabrica(std::move(fabrica)) {}

SatEngine::~SatEngine() = default;

void SatEngine::configura(const ConfiguracaoSat &configuracao)
{
    if (configuracao.modelo != m_config.modelo || configuracao.biblioteca != m_config.biblioteca)
        desinicializar();
    m_config = configuracao;
}

void SatEngine::inicializar()
{
    if (m_dispositivo)
        return;
    m_dispositivo = m_fabrica ? m_fabrica(m_config) : criaDispositivo(m_config);
    if (!m_dispositivo)
        throw ErroSat(QStringLiteral("Nenhum modelo de SAT configurado."));
}

void SatEngine::desinicializar()
{
    m_dispositivo.reset();
}

DispositivoSat &SatEngine::dispositivo()
{
    if (!m_dispositivo)
        throw ErroSat(QStringLiteral("O SAT não foi inicializado."));
    return *m_dispositivo;
}

int SatEngine::novaSessao()
{
    const int n = m_sorteio ? m_sorteio() : int(QRandomGenerator::system()->bounded(1, 1000000));
    return n;
}

QString SatEngine::codigoAtivacao()
{
    QString codigo = m_config.codigoAtivacao;
    if (codigo.isEmpty() && m_pedeCodigo)
        codigo = m_pedeCodigo();
    if (codigo.isEmpty())
        throw ErroSat(QStringLiteral("Código de ativação do SAT não informado."));
    return codigo;
}

QString SatEngine::assinatura()
{
    QString sign = m_config.identificacao.signAC;
    if (sign.isEmpty() && m_pedeAssinatura)
        sign = m_pedeAssinatura();
    if (sign.isEmpty())
        throw ErroSat(QStringLiteral("Assinatura do aplicativo comercial (signAC) não informada."));
    return sign;
}

RespostaSat SatEngine::confere(int sessao, const QByteArray &texto, FuncaoSat funcao)
{
    RespostaSat r = leRespostaSat(texto, funcao);
    if (r.sessao != sessao)
        throw ErroSat(QStringLiteral("O SAT respondeu à sessão %1 quando a sessão enviada foi %2.")
                          .arg(r.sessao)
                          .arg(sessao));
    m_resposta = r;
    return r;
}

RespostaSat SatEngine::consultarSat()
{
    const int sessao = novaSessao();
    return confere(sessao, dispositivo().consultarSat(sessao), FuncaoSat::ConsultarSat);
}

RespostaSat SatEngine::consultarStatusOperacional()
{
    DispositivoSat &d = dispositivo();
    const int sessao = novaSessao();
    return confere(sessao, d.consultarStatusOperacional(sessao, codigoAtivacao()),
                   FuncaoSat::ConsultarStatusOperacional);
}

RespostaSat SatEngine::enviarVenda(const CupomCFe &cupom)
{
    IdentificacaoCFe id = m_config.identificacao;
    id.signAC = assinatura();
    return enviarDadosVenda(dadosVendaCFe(cupom, id));
}

RespostaSat SatEngine::enviarDadosVenda(const QByteArray &dadosVenda)
{
    DispositivoSat &d = dispositivo();
    const QString codigo = codigoAtivacao();
    const int sessao = novaSessao();
    m_dadosVenda = dadosVenda;
    guarda(m_config.pastaEnvios, QStringLiteral("ENV%1.xml").arg(sessao, 6, 10, QLatin1Char('0')), dadosVenda);
    RespostaSat r = confere(sessao, d.enviarDadosVenda(sessao, codigo, dadosVenda), FuncaoSat::EnviarDadosVenda);
    if (r.codigoRetorno == kVendaAceita)
        guarda(m_config.pastaVendas, QStringLiteral("AD%1.xml").arg(r.chave), r.xml);
    return r;
}

RespostaSat SatEngine::cancelarUltimaVenda(const QString &chave, const CupomCFe &destinatario)
{
    DispositivoSat &d = dispositivo();
    const QString codigo = codigoAtivacao();
    IdentificacaoCFe id = m_config.identificacao;
    id.signAC = assinatura();
    QString ch = chave.trimmed();
    if (ch.startsWith(QLatin1String("CFe")))
        ch = ch.mid(3);
    const QByteArray dados = dadosCancelamentoCFe(ch, destinatario, id);
    const int sessao = novaSessao();
    RespostaSat r = confere(sessao, d.cancelarUltimaVenda(sessao, codigo, QStringLiteral("CFe") + ch, dados),
                            FuncaoSat::CancelarUltimaVenda);
    if (r.codigoRetorno == kCancelamentoAceito)
        guarda(m_config.pastaCancelamentos, QStringLiteral("ADC%1.xml").arg(r.chave), r.xml);
    return r;
}

void SatEngine::guarda(const QString &pasta, const QString &nome, const QByteArray &conteudo) const
{
    if (pasta.trimmed().isEmpty())
        return;
    const QString destino = dfe::pastaArquivos(pasta, m_config.identificacao.cnpjEmitente, Clock::today());
    const QString caminho = QDir(destino).filePath(nome);
    QString erro;
    if (!gravaArquivoPrivado(caminho, conteudo, Sigilo::Grupo, &erro))
        throw ErroSat(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, erro));
}

} // namespace tavo::sat
