#pragma once

#include "nfe/NotaFiscal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavo::nfe {

// The settings of the fiscal document engine that concern the document, from the company's
// fiscal settings row (the caller reads it and converts it; the engine knows no table).
// Where the user sets the settings the engine's messages ask for, in the caller's words
// (pedeAjuste); empty: the messages name no place.
struct OndeAjustar
{
    QString certificado;
    QString csc;
    QString uf;
};

struct ConfiguracaoNFe
{
    Modelo modelo = Modelo::NFCe;
    QString versaoLeiaute = QStringLiteral("4.00");    // the only layout written
    int versaoQrCode = 2;                              // 2 or 3 (versaoQrCodeDoAjuste)
    Ambiente ambiente = Ambiente::Homologacao;
    QString uf;                                        // the state of the authority and of the QR code
    QString idCsc;                                     // the taxpayer's security code (NFC-e)
    QString csc;                                       // secret: never logged
    QString certificado;                               // the A1 certificate's PFX file
    QString senhaCertificado;                          // secret: never logged
    QString numeroSerieCertificado;                    // read and shown, not used on this system
    QString pastaSchemas;                              // the folder of nfe_v4.00.xsd; empty: pastaSchemasPadrao()
    bool validarSchema = true;                         // validate each document made
    TipoEmissao tipoEmissao = TipoEmissao::Normal;
    // Web services
    int aguardarMs = 5000;                             // to connect, and as much again for the answer
    int tentativas = 5;                                // receipt consults of a batch in processing
    int intervaloMs = 10000;                           // between them
    QString cadeiaCertificados;                        // CA file or folder (PEM or DER) trusted besides the system's
    QString enderecoServicos;                          // replaces every service's host ("https://host:port"); tests
    int versaoTls = 5;                                 // the setting's ordinal; TLS 1.2 and up in use
    QString proxyHost;
    QString proxyPorta;
    QString proxyUsuario;
    QString proxySenha;                                // secret: never logged
    bool salvarSoap = false;                           // keep each envelope and answer in pastaSalvar
    QString pastaSalvar;                               // where sent and received files go
    OndeAjustar ondeAjustar;
};

// The environment of the settings' AMBIENTE code: 0 production, 1 homologation. Any other
// code is no environment at all, for the caller to refuse: a stray value must never send real
// documents.
inline std::optional<Ambiente> ambienteDoAjuste(int codigo)
{
    if (codigo == 0)
        return Ambiente::Producao;
    if (codigo == 1)
        return Ambiente::Homologacao;
    return std::nullopt;
}

// A document made: the exact signed bytes (what is sent and stored; never made again from the
// structures), its key and the parts of the NFC-e printout.
struct DocumentoAssinado
{
    QByteArray xml;
    QString chave;                                     // 44 digits, without "NFe"
    QString digestValue;
    QString qrCode;                                    // NFC-e only
    QString urlChave;                                  // NFC-e only
};

// Why a web-service call did not reach the authority, in the categories the contingency rule
// asks for; Nenhum when the answer came (whatever its status).
enum class ErroRede {
    Nenhum,
    NomeNaoResolvido,      // the host name did not resolve
    TempoEsgotado,         // the connection or the answer timed out
    ConexaoRecusada,       // the connection was refused or could not be made
    TempoSocketEsgotado,   // the socket timed out while sending or receiving
    Outro,                 // TLS, certificate or any other failure
};

// One taxpayer of the registry consult's answer (infCad).
struct CadastroSefaz
{
    QString ie;
    QString cnpj;
    QString cpf;
    QString uf;
    QString situacao;                                  // cSit: "1" enabled, "0" not
    QString nome;
    QString fantasia;
    QString regime;                                    // xRegApur, e.g. "SIMPLES NACIONAL"
    QString cnae;
};

// The answer of a web-service call: the authority's status (cStat) and reason (xMotivo), the
// protocol and key when there are, the answer's bytes and, after an authorisation, an event or
// a voiding, the processed document (nfeProc, procEventoNFe, ProcInutNFe: the exact signed
// bytes plus the authority's answer).
// A network failure is returned, never thrown: erroRede tells its category (the caller's
// contingency rule needs it) with mensagemRede for the user, and cStat stays 0 (no answer
// came). Wrong input or settings (no certificate, a short justification, a state without the
// service) throw ErroNFe before anything is sent.
struct RetornoServico
{
    int cStat = 0;
    QString xMotivo;
    ErroRede erroRede = ErroRede::Nenhum;
    QString mensagemRede;
    QString chave;
    QString protocolo;
    QString digVal;                                    // infProt's: the digest of the document authorised
    QDateTime dhRecbto;
    QByteArray xmlRetorno;
    QByteArray xmlProcessado;
    QString recibo;                                    // nRec of a batch left in processing
    QList<CadastroSefaz> cadastros;                    // the registry consult's entries
};

// The steps a web-service call goes through, for the status window.
enum class EstadoServico {
    Ocioso,
    StatusServico,
    Enviando,
    Recebendo,
    Consultando,
    Cancelando,
    Inutilizando,
    ConsultandoRecibo,
    ConsultandoCadastro,
    EnviandoEmail,
    CartaCorrecao,
    Evento,
};

// The status window's text for a step ("Verificando Status do servico...", "Enviando dados da
// NFe...", …); empty for Ocioso, when the window hides.
QString textoDoEstado(EstadoServico estado);

// The NF-e / NFC-e engine: makes, signs and validates documents and talks to the authority.
// Errors are ErroNFe with the text for the user; a web service that could not be reached is
// not an error but a RetornoServico with erroRede set (see there).
class NfeEngine
{
public:
    virtual ~NfeEngine() = default;

    // Takes the settings; reads the certificate again when its file or password changed.
    virtual void configura(const ConfiguracaoNFe &configuracao) = 0;
    virtual const ConfiguracaoNFe &configuracao() const = 0;

    // Makes the document: fills the key (drawing cNF when empty), cDV, tpAmb and tpEmis from
    // the settings, writes the XML, signs infNFe and, for the NFC-e, adds infNFeSupl with the
    // QR code and urlChave; validates against the schemas when the settings ask for it.
    virtual DocumentoAssinado gera(NotaFiscal &nota) = 0;
    // The schema problems of a signed document (empty when valid).
    virtual QStringList valida(const QByteArray &xmlAssinado) = 0;

    // Web services, each synchronous, reporting its steps through the status callback and
    // ending with Ocioso. Status of the service: 107 in operation.
    virtual RetornoServico statusServico() = 0;
    // Authorisation (synchronous batch of one; a batch the authority leaves in processing is
    // consulted by its receipt, `tentativas` times): 100 authorised, with protocol and the
    // nfeProc of the exact signed bytes; 110 denied, also kept with its protocol.
    virtual RetornoServico enviar(const DocumentoAssinado &documento, int lote) = 0;
    // Protocol consult by key: 100 authorised, 101 cancelled.
    virtual RetornoServico consultar(const QString &chave) = 0;
    // Cancellation event 110111 (justification of 15 to 255 characters): 135 registered, with
    // the procEventoNFe.
    virtual RetornoServico cancelar(const QString &chave, const QString &protocolo,
                                    const QString &justificativa, int sequencia) = 0;
    // Cancellation by substitution, event 110112 (NFC-e): the authorised normal document
    // `chave` whose sale the offline document `chaveSubstituta` (authorised too) covers;
    // 135 registered, with the procEventoNFe.
    virtual RetornoServico cancelarPorSubstituicao(const QString &chave, const QString &protocolo,
                                                   const QString &justificativa, const QString &chaveSubstituta,
                                                   int sequencia) = 0;
    // Correction-letter event 110110 (15 to 1000 characters, sequence 1 to 20): 135 registered.
    virtual RetornoServico cartaCorrecao(const QString &chave, const QString &correcao, int sequencia) = 0;
    // Voiding of a number range of the settings' model: 102 voided, with the ProcInutNFe.
    virtual RetornoServico inutilizar(const QString &cnpj, int ano, int serie, int numeroInicial,
                                      int numeroFinal, const QString &justificativa) = 0;
    // The taxpayer registry of a state for a CNPJ, CPF or state registration: 111/112 with
    // the entries in `cadastros`.
    virtual RetornoServico consultaCadastro(const QString &uf, const QString &documento) = 0;

    void aoMudarEstado(std::function<void(EstadoServico)> aviso) { m_aviso = std::move(aviso); }

protected:
    void avisa(EstadoServico estado) const
    {
        if (m_aviso)
            m_aviso(estado);
    }

private:
    std::function<void(EstadoServico)> m_aviso;
};

} // namespace tavo::nfe
