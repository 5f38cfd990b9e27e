#include "nfe/NfeEngineImpl.h"

#include "nfe/AssinaturaXml.h"
#include "nfe/ClienteSoap.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/ErroNFe.h"
#include "nfe/MensagensSefaz.h"
#include "nfe/QrCodeNFCe.h"
#include "nfe/ValidadorSchema.h"
#include "nfe/XmlInterno.h"
#include "nfe/XmlNFe.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace tavo::nfe {

using namespace interno;

void NfeEngineImpl::configura(const ConfiguracaoNFe &configuracao)
{
    if (configuracao.certificado != m_config.certificado || configuracao.senhaCertificado != m_config.senhaCertificado)
        m_certificado.reset();
    m_config = configuracao;
}

const CertificadoA1 &NfeEngineImpl::certificado()
{
    if (!m_certificado) {
        if (m_config.certificado.trimmed().isEmpty())
            throw ErroNFe(pedeAjuste(QStringLiteral("Configure o certificado digital."), m_config.ondeAjustar.certificado));
        m_certificado = CertificadoA1::carrega(m_config.certificado, m_config.senhaCertificado);
    }
    return *m_certificado;
}

void NfeEngineImpl::confereCertificado(const CertificadoA1 &cert, const Emitente &emitente)
{
    const QDateTime agora = Clock::now();
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
    if (cert.validoAte() < agora)
        throw ErroNFe(QStringLiteral("Certificado digital vencido em %1.").arg(cert.validoAte().toLocalTime().toString(formato)));
    if (cert.validoDe() > agora)
        throw ErroNFe(QStringLiteral("Certificado digital válido somente a partir de %1.")
                          .arg(cert.validoDe().toLocalTime().toString(formato)));
    // The authority takes a document only when its issuer's CNPJ root is the certificate's.
    const QString cnpj = digitos(emitente.CNPJ);
    if (!cert.cnpj().isEmpty() && !cnpj.isEmpty() && cert.cnpj().left(8) != cnpj.left(8))
        throw ErroNFe(QStringLiteral("O certificado digital é do CNPJ %1, não do emitente %2.").arg(cert.cnpj(), cnpj));
}

DocumentoAssinado NfeEngineImpl::gera(NotaFiscal &nota)
{
    if (m_config.versaoLeiaute != QLatin1String(VersaoLeiaute))
        throw ErroNFe(QStringLiteral("Versão do leiaute da NF-e não suportada: %1").arg(m_config.versaoLeiaute));
    nota.ide.mod = m_config.modelo;
    nota.ide.tpAmb = m_config.ambiente;
    if (nota.ide.tpEmis == TipoEmissao::Normal)
        nota.ide.tpEmis = m_config.tipoEmissao;
    if (nota.ide.tpEmis != TipoEmissao::Normal && nota.ide.xJust.trimmed().size() < 15)
        throw ErroNFe(QStringLiteral("Informe a justificativa da contingência (mínimo de 15 caracteres)."));
    // The contingency's start, when the caller has none, is the emission: the layout asks for one.
    if (nota.ide.tpEmis != TipoEmissao::Normal && !nota.ide.dhCont.isValid())
        nota.ide.dhCont = nota.ide.dhEmi;
    const CertificadoA1 &cert = certificado();
    confereCertificado(cert, nota.emitente);
    preencheChave(nota);

    DocXml doc = montaDocumento(nota);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr infNFe = procura(raiz, "infNFe");

    DocumentoAssinado d;
    d.chave = nota.chave;
    d.digestValue = assinaNo(doc.get(), infNFe, cert);

    if (nota.ide.mod == Modelo::NFCe) {
        const EnderecosConsulta end = enderecosConsulta(m_config.uf.isEmpty() ? nota.emitente.enderEmit.UF : m_config.uf,
                                                        nota.ide.tpAmb);
        if (end.qrCode.isEmpty())
            throw ErroNFe(QStringLiteral("UF sem endereço de consulta da NFC-e: %1").arg(m_config.uf));
        DadosQrCode dados = dadosQrCode(nota, m_config.versaoQrCode, m_config.idCsc, m_config.csc, d.digestValue);
        dados.ondeCsc = m_config.ondeAjustar.csc;
        d.qrCode = montaQrCode(end.qrCode, dados, &cert);
        d.urlChave = end.urlChave;
        // infNFeSupl sits between infNFe and the signature, outside what was signed.
        xmlNodePtr supl = xmlNewNode(raiz->ns, BAD_CAST "infNFeSupl");
        const QByteArray qr = d.qrCode.toUtf8(), url = d.urlChave.toUtf8();
        xmlNewTextChild(supl, raiz->ns, BAD_CAST "qrCode", BAD_CAST qr.constData());
        xmlNewTextChild(supl, raiz->ns, BAD_CAST "urlChave", BAD_CAST url.constData());
        xmlAddNextSibling(infNFe, supl);
    }
    d.xml = gravaXml(doc.get());

    if (m_config.validarSchema) {
        const QStringList erros = valida(d.xml);
        if (!erros.isEmpty())
            throw ErroNFe(QStringLiteral("Falha na validação dos dados da nota:\n%1").arg(erros.join(QLatin1Char('\n'))));
    }
    return d;
}

QStringList NfeEngineImpl::valida(const QByteArray &xmlAssinado)
{
    const QString pasta = m_config.pastaSchemas.trimmed().isEmpty() ? pastaSchemasPadrao() : m_config.pastaSchemas;
    return validaContraSchema(xmlAssinado, arquivoSchemaNFe(pasta));
}

namespace {

// Reports Ocioso when the call ends, however it ends.
class FimDoServico
{
public:
    explicit FimDoServico(std::function<void()> fim) : m_fim(std::move(fim)) {}
    ~FimDoServico() { m_fim(); }
    FimDoServico(const FimDoServico &) = delete;
    FimDoServico &operator=(const FimDoServico &) = delete;

private:
    std::function<void()> m_fim;
};

void confereChave(const QString &chave)
{
    if (!chaveValida(chave))
        throw ErroNFe(QStringLiteral("Chave de acesso inválida: %1").arg(chave));
}

void confereTexto(const QString &texto, int minimo, int maximo, const QString &campo)
{
    const qsizetype n = textoLeiaute(texto).size();
    if (n < minimo || n > maximo)
        throw ErroNFe(QStringLiteral("%1 deve ter de %2 a %3 caracteres.").arg(campo).arg(minimo).arg(maximo));
}

Modelo modeloDaChave(const QString &chave)
{
    return chave.mid(20, 2) == QLatin1String("55") ? Modelo::NFe : Modelo::NFCe;
}

// The batch number from the program's clock when the caller gives none.
qint64 loteDe(int lote)
{
    return lote > 0 ? lote : Clock::now().toMSecsSinceEpoch() % 1000000000000000LL;
}

} // namespace

QString NfeEngineImpl::endereco(ServicoSefaz servico, Modelo modelo, const QString &uf) const
{
    if (!m_config.enderecoServicos.trimmed().isEmpty())
        return m_config.enderecoServicos.trimmed() + QLatin1Char('/') + nomeServico(servico);
    const QString url = enderecoServico(servico, modelo, uf, m_config.ambiente);
    if (url.isEmpty()) {
        if (codigoUf(uf) == 0)
            throw ErroNFe(pedeAjuste(QStringLiteral("Informe a UF do emitente nas configurações fiscais."),
                                     m_config.ondeAjustar.uf));
        throw ErroNFe(servico == ServicoSefaz::ConsultaCadastro
                          ? QStringLiteral("A SEFAZ de %1 não oferece a consulta de cadastro.").arg(uf.toUpper())
                          : QStringLiteral("Serviço da SEFAZ não disponível para a UF %1.").arg(uf.toUpper()));
    }
    return url;
}

RetornoServico NfeEngineImpl::chama(ServicoSefaz servico, const QString &url, const QByteArray &mensagem)
{
    ConexaoSoap c;
    c.certificado = &certificado();
    c.cadeiaCertificados = m_config.cadeiaCertificados;
    c.proxyHost = m_config.proxyHost;
    c.proxyPorta = m_config.proxyPorta;
    c.proxyUsuario = m_config.proxyUsuario;
    c.proxySenha = m_config.proxySenha;
    c.aguardarMs = m_config.aguardarMs;
    const RespostaSoap resposta = postaSoap(url, servico, mensagem, c);
    if (m_config.salvarSoap)
        guardaSoap(servico, resposta);
    if (resposta.erro != ErroRede::Nenhum) {
        RetornoServico falha;
        falha.erroRede = resposta.erro;
        falha.mensagemRede = resposta.mensagem;
        return falha;
    }
    RetornoServico r = leRetorno(servico, resposta.retorno);
    if (r.erroRede == ErroRede::Nenhum && r.cStat == 0) {
        // An answer without a status decides nothing: the caller must not take it for one.
        r.erroRede = ErroRede::Outro;
        r.mensagemRede = QStringLiteral("Resposta da SEFAZ sem o status (cStat).");
    }
    return r;
}

void NfeEngineImpl::guardaSoap(ServicoSefaz servico, const RespostaSoap &resposta) const
{
    // A trace for support: a folder that cannot be written costs the trace, not the operation.
    const QString pasta = m_config.pastaSalvar.trimmed();
    if (pasta.isEmpty())
        return;
    const QString base = QDir(pasta).filePath(Clock::now().toString(QStringLiteral("yyyyMMddHHmmsszzz-"))
                                              + nomeServico(servico));
    for (const auto &[sufixo, bytes] : {std::pair{"-soap.xml", resposta.enviado}, std::pair{"-ret-soap.xml", resposta.recebido}})
        if (!bytes.isEmpty())
            gravaArquivoPrivado(base + QLatin1String(sufixo), bytes);
}

RetornoServico NfeEngineImpl::statusServico()
{
    avisa(EstadoServico::StatusServico);
    FimDoServico fim([this] { avisa(EstadoServico::Ocioso); });
    return chama(ServicoSefaz::StatusServico, endereco(ServicoSefaz::StatusServico, m_config.modelo, m_config.uf),
                 pedidoStatus(m_config.ambiente, m_config.uf));
}

RetornoServico NfeEngineImpl::enviar(const DocumentoAssinado &documento, int lote)
{
    confereChave(documento.chave);
    avisa(EstadoServico::Enviando);
    FimDoServico fim([this] { avisa(EstadoServico::Ocioso); });
    const Modelo modelo = modeloDaChave(documento.chave);
    RetornoServico r = chama(ServicoSefaz::Autorizacao, endereco(ServicoSefaz::Autorizacao, modelo, m_config.uf),
                             pedidoAutorizacao(documento.xml, loteDe(lote)));
    if (r.erroRede == ErroRede::Nenhum)
        avisa(EstadoServico::Recebendo);
    // A batch the authority took but did not process at once (103, 105): its receipt is
    // consulted up to `tentativas` times, `intervaloMs` apart.
    for (int i = 0; r.erroRede == ErroRede::Nenhum && (r.cStat == 103 || r.cStat == 105) && !r.recibo.isEmpty()
                    && i < m_config.tentativas;
         ++i) {
        avisa(EstadoServico::ConsultandoRecibo);
        QThread::msleep(qMax(0, m_config.intervaloMs));
        const QString recibo = r.recibo;
        r = chama(ServicoSefaz::RetAutorizacao, endereco(ServicoSefaz::RetAutorizacao, modelo, m_config.uf),
                  pedidoRecibo(m_config.ambiente, recibo));
        if (r.recibo.isEmpty())
            r.recibo = recibo;
    }
    if (r.erroRede == ErroRede::Nenhum) {
        if (r.chave.isEmpty())
            r.chave = documento.chave;
        r.xmlProcessado = juntaProtocolo(documento.xml, r.xmlRetorno);
    }
    return r;
}

RetornoServico NfeEngineImpl::consultar(const QString &chave)
{
    confereChave(chave);
    avisa(EstadoServico::Consultando);
    FimDoServico fim([this] { avisa(EstadoServico::Ocioso); });
    RetornoServico r = chama(ServicoSefaz::ConsultaProtocolo,
                             endereco(ServicoSefaz::ConsultaProtocolo, modeloDaChave(chave), m_config.uf),
                             pedidoConsulta(m_config.ambiente, chave));
    if (r.erroRede == ErroRede::Nenhum && r.chave.isEmpty())
        r.chave = chave;
    return r;
}

RetornoServico NfeEngineImpl::evento(const Evento &evento, EstadoServico estado)
{
    confereChave(evento.chave);
    avisa(estado);
    FimDoServico fim([this] { avisa(EstadoServico::Ocioso); });
    const QByteArray pedido = pedidoEvento(evento, loteDe(0), certificado());
    RetornoServico r = chama(ServicoSefaz::RecepcaoEvento,
                             endereco(ServicoSefaz::RecepcaoEvento, modeloDaChave(evento.chave), m_config.uf), pedido);
    if (r.erroRede == ErroRede::Nenhum && (r.cStat == 135 || r.cStat == 136 || r.cStat == 155))
        r.xmlProcessado = juntaEvento(pedido, r.xmlRetorno);
    return r;
}

namespace {

Evento cancelamento(const QString &chave, const QString &protocolo, const QString &justificativa, int sequencia,
                    Ambiente ambiente)
{
    confereTexto(justificativa, 15, 255, QStringLiteral("A justificativa do cancelamento"));
    if (digitos(protocolo).size() != 15)
        throw ErroNFe(QStringLiteral("Protocolo de autorização inválido: %1").arg(protocolo));
    Evento e;
    e.chave = chave;
    e.tipo = 110111;
    e.sequencia = qMax(1, sequencia);
    e.momento = Clock::now();
    e.ambiente = ambiente;
    e.protocolo = digitos(protocolo);
    e.texto = justificativa;
    return e;
}

} // namespace

RetornoServico NfeEngineImpl::cancelar(const QString &chave, const QString &protocolo, const QString &justificativa,
                                  int sequencia)
{
    return evento(cancelamento(chave, protocolo, justificativa, sequencia, m_config.ambiente), EstadoServico::Cancelando);
}

RetornoServico NfeEngineImpl::cancelarPorSubstituicao(const QString &chave, const QString &protocolo,
                                                 const QString &justificativa, const QString &chaveSubstituta,
                                                 int sequencia)
{
    confereChave(chaveSubstituta);
    if (modeloDaChave(chave) != Modelo::NFCe || chaveSubstituta == chave)
        throw ErroNFe(QStringLiteral("O cancelamento por substituição é de uma NFC-e por outra NFC-e."));
    Evento e = cancelamento(chave, protocolo, justificativa, sequencia, m_config.ambiente);
    e.tipo = 110112;
    e.chaveReferenciada = chaveSubstituta;
    return evento(e, EstadoServico::Cancelando);
}

RetornoServico NfeEngineImpl::cartaCorrecao(const QString &chave, const QString &correcao, int sequencia)
{
    confereTexto(correcao, 15, 1000, QStringLiteral("A correção"));
    if (sequencia < 1 || sequencia > 20)
        throw ErroNFe(QStringLiteral("Sequência da carta de correção inválida: %1 (de 1 a 20).").arg(sequencia));
    Evento e;
    e.chave = chave;
    e.tipo = 110110;
    e.sequencia = sequencia;
    e.momento = Clock::now();
    e.ambiente = m_config.ambiente;
    e.texto = correcao;
    return evento(e, EstadoServico::CartaCorrecao);
}

RetornoServico NfeEngineImpl::inutilizar(const QString &cnpj, int ano, int serie, int numeroInicial, int numeroFinal,
                                    const QString &justificativa)
{
    confereTexto(justificativa, 15, 255, QStringLiteral("A justificativa da inutilização"));
    if (digitos(cnpj).size() != 14)
        throw ErroNFe(QStringLiteral("CNPJ do emitente inválido: %1").arg(cnpj));
    if (numeroInicial < 1 || numeroFinal < numeroInicial || numeroFinal > 999999999 || serie < 0 || serie > 999)
        throw ErroNFe(QStringLiteral("Faixa de numeração inválida: série %1, de %2 a %3.")
                          .arg(serie).arg(numeroInicial).arg(numeroFinal));
    avisa(EstadoServico::Inutilizando);
    FimDoServico fim([this] { avisa(EstadoServico::Ocioso); });
    Inutilizacao i;
    i.uf = m_config.uf;
    i.ambiente = m_config.ambiente;
    i.cnpj = cnpj;
    i.ano = ano;
    i.modelo = m_config.modelo;
    i.serie = serie;
    i.numeroInicial = numeroInicial;
    i.numeroFinal = numeroFinal;
    i.justificativa = justificativa;
    const QByteArray pedido = pedidoInutilizacao(i, certificado());
    RetornoServico r = chama(ServicoSefaz::Inutilizacao, endereco(ServicoSefaz::Inutilizacao, i.modelo, i.uf), pedido);
    if (r.erroRede == ErroRede::Nenhum && r.cStat == 102)
        r.xmlProcessado = juntaInutilizacao(pedido, r.xmlRetorno);
    return r;
}

RetornoServico NfeEngineImpl::consultaCadastro(const QString &uf, const QString &documento)
{
    if (documento.trimmed().isEmpty())
        throw ErroNFe(QStringLiteral("Informe o CNPJ, CPF ou inscrição estadual da consulta."));
    avisa(EstadoServico::ConsultandoCadastro);
    FimDoServico fim([this] { avisa(EstadoServico::Ocioso); });
    return chama(ServicoSefaz::ConsultaCadastro, endereco(ServicoSefaz::ConsultaCadastro, Modelo::NFe, uf),
                 pedidoCadastro(uf, documento));
}

} // namespace tavo::nfe
