#include "nfe/MotorNFe.h"

#include "nfe/AssinaturaXml.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/ErroNFe.h"
#include "nfe/QrCodeNFCe.h"
#include "nfe/ValidadorSchema.h"
#include "nfe/XmlInterno.h"
#include "nfe/XmlNFe.h"
#include "sys/Clock.h"

namespace tavo::nfe {

using namespace interno;

void MotorNFe::configura(const ConfiguracaoNFe &configuracao)
{
    if (configuracao.certificado != m_config.certificado || configuracao.senhaCertificado != m_config.senhaCertificado)
        m_certificado.reset();
    m_config = configuracao;
}

const CertificadoA1 &MotorNFe::certificado()
{
    if (!m_certificado) {
        if (m_config.certificado.trimmed().isEmpty())
            throw ErroNFe(QStringLiteral("Configure o certificado digital."));
        m_certificado = CertificadoA1::carrega(m_config.certificado, m_config.senhaCertificado);
    }
    return *m_certificado;
}

void MotorNFe::confereCertificado(const CertificadoA1 &cert, const Emitente &emitente)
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

DocumentoAssinado MotorNFe::gera(NotaFiscal &nota)
{
    if (m_config.versaoLeiaute != QLatin1String(VersaoLeiaute))
        throw ErroNFe(QStringLiteral("Versão do leiaute da NF-e não suportada: %1").arg(m_config.versaoLeiaute));
    nota.ide.mod = m_config.modelo;
    nota.ide.tpAmb = m_config.ambiente;
    if (nota.ide.tpEmis == TipoEmissao::Normal)
        nota.ide.tpEmis = m_config.tipoEmissao;
    if (nota.ide.tpEmis != TipoEmissao::Normal && nota.ide.xJust.trimmed().size() < 15)
        throw ErroNFe(QStringLiteral("Informe a justificativa da contingência (mínimo de 15 caracteres)."));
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
        d.qrCode = montaQrCode(end.qrCode,
                               dadosQrCode(nota, m_config.versaoQrCode, m_config.idCsc, m_config.csc, d.digestValue),
                               &cert);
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

QStringList MotorNFe::valida(const QByteArray &xmlAssinado)
{
    const QString pasta = m_config.pastaSchemas.trimmed().isEmpty() ? pastaSchemasPadrao() : m_config.pastaSchemas;
    return validaContraSchema(xmlAssinado, arquivoSchemaNFe(pasta));
}

void MotorNFe::semServico(const char *servico) const
{
    throw ErroNFe(QStringLiteral("Serviço da SEFAZ ainda não disponível neste sistema: %1").arg(QString::fromUtf8(servico)));
}

RetornoServico MotorNFe::statusServico() { semServico("status do serviço"); }
RetornoServico MotorNFe::enviar(const DocumentoAssinado &, int) { semServico("autorização"); }
RetornoServico MotorNFe::consultar(const QString &) { semServico("consulta de protocolo"); }
RetornoServico MotorNFe::cancelar(const QString &, const QString &, const QString &, int) { semServico("cancelamento"); }
RetornoServico MotorNFe::cartaCorrecao(const QString &, const QString &, int) { semServico("carta de correção"); }
RetornoServico MotorNFe::inutilizar(const QString &, int, int, int, int, const QString &) { semServico("inutilização"); }
RetornoServico MotorNFe::consultaCadastro(const QString &, const QString &) { semServico("consulta cadastro"); }

} // namespace tavo::nfe
