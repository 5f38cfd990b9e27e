#pragma once

#include "nfe/CertificadoA1.h"
#include "nfe/ClienteSoap.h"
#include "nfe/EnderecosSefaz.h"
#include "nfe/MensagensSefaz.h"
#include "nfe/NfeEngine.h"

#include <optional>

namespace tavo::nfe {

// The engine on this system's own stack: libxml2 for the XML and the schemas, xmlsec on
// OpenSSL for the signature with the A1 certificate, libqrencode for the QR image, SOAP 1.2
// over HTTPS with libcurl to the state's authority (EnderecosSefaz.h, ClienteSoap.h).
class NfeEngineImpl : public NfeEngine
{
public:
    void configura(const ConfiguracaoNFe &configuracao) override;
    const ConfiguracaoNFe &configuracao() const override { return m_config; }

    DocumentoAssinado gera(NotaFiscal &nota) override;
    QStringList valida(const QByteArray &xmlAssinado) override;

    RetornoServico statusServico() override;
    RetornoServico enviar(const DocumentoAssinado &documento, int lote) override;
    RetornoServico consultar(const QString &chave) override;
    RetornoServico cancelar(const QString &chave, const QString &protocolo, const QString &justificativa,
                            int sequencia) override;
    RetornoServico cancelarPorSubstituicao(const QString &chave, const QString &protocolo, const QString &justificativa,
                                           const QString &chaveSubstituta, int sequencia) override;
    RetornoServico cartaCorrecao(const QString &chave, const QString &correcao, int sequencia) override;
    RetornoServico inutilizar(const QString &cnpj, int ano, int serie, int numeroInicial, int numeroFinal,
                              const QString &justificativa) override;
    RetornoServico consultaCadastro(const QString &uf, const QString &documento) override;

    // The certificate of the settings, read on first use ("Configure o certificado digital."
    // when the settings name none).
    const CertificadoA1 &certificado();

private:
    // Refuses a certificate out of its validity (by the program's clock) or of another
    // company than the issuer (the CNPJ root in its name).
    static void confereCertificado(const CertificadoA1 &cert, const Emitente &emitente);
    // The service's address for the settings (enderecoServicos first); ErroNFe when the
    // state has none.
    QString endereco(ServicoSefaz servico, Modelo modelo, const QString &uf) const;
    RetornoServico chama(ServicoSefaz servico, const QString &url, const QByteArray &mensagem);
    // With salvarSoap: the envelope sent and the answer received, in pastaSalvar.
    void guardaSoap(ServicoSefaz servico, const RespostaSoap &resposta) const;
    RetornoServico evento(const Evento &evento, EstadoServico estado);

    ConfiguracaoNFe m_config;
    std::optional<CertificadoA1> m_certificado;
};

} // namespace tavo::nfe
