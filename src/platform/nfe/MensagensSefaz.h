#pragma once

#include "nfe/EnderecosSefaz.h"
#include "nfe/NfeEngine.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tavo::nfe {

class CertificadoA1;

// The messages of the authority's web services (layout 4.00, events 1.00, registry 2.00) and
// the reading of their answers. Texts are written as the layout takes them (textoLeiaute).

QByteArray pedidoStatus(Ambiente ambiente, const QString &uf);
// The batch of one document, synchronous (indSinc 1): the signed bytes go in unchanged.
QByteArray pedidoAutorizacao(const QByteArray &nfeAssinada, qint64 lote);
QByteArray pedidoRecibo(Ambiente ambiente, const QString &recibo);
QByteArray pedidoConsulta(Ambiente ambiente, const QString &chave);
QByteArray pedidoCadastro(const QString &uf, const QString &documento);

// An event of one document (envEvento with its evento signed through infEvento's Id
// "ID" + tpEvento + key + sequence): author, state and issuer's CNPJ come from the key.
struct Evento
{
    QString chave;
    int tipo = 0;                 // 110111 cancellation, 110112 by substitution, 110110 correction letter
    int sequencia = 1;
    QDateTime momento;
    Ambiente ambiente = Ambiente::Homologacao;
    QString protocolo;            // cancellation: the authorisation's protocol
    QString texto;                // cancellation: xJust; correction letter: xCorrecao
    QString chaveReferenciada;    // by substitution: the substitute's key (chNFeRef)
};
// The application's version an event by substitution names (verAplic).
extern const char VersaoAplicativo[];
// The fixed conditions of use the correction letter carries (xCondUso).
extern const char CondicoesCartaCorrecao[];
QByteArray pedidoEvento(const Evento &evento, qint64 lote, const CertificadoA1 &certificado);

// The voiding of a number range, signed through infInut's Id.
struct Inutilizacao
{
    QString uf;
    Ambiente ambiente = Ambiente::Homologacao;
    QString cnpj;
    int ano = 0;                  // two digits are written
    Modelo modelo = Modelo::NFCe;
    int serie = 0;
    int numeroInicial = 0;
    int numeroFinal = 0;
    QString justificativa;
};
QByteArray pedidoInutilizacao(const Inutilizacao &inutilizacao, const CertificadoA1 &certificado);

// The answer of each service in the callers' terms: the status and reason the caller decides
// on (the document's protocol, the event's or the voiding's when there is one, else the
// message's), the key, protocol and time, the registry's entries; xmlRetorno is the answer.
RetornoServico leRetorno(ServicoSefaz servico, const QByteArray &retorno);

// The stored documents: the signed bytes as they were sent, joined with the authority's
// answer. An empty result when the answer has no protocol for them (for nfeProc: authorised,
// 100 or 150, or denied, 110 or 301 to 303).
QByteArray juntaProtocolo(const QByteArray &nfeAssinada, const QByteArray &retorno);   // nfeProc
QByteArray juntaEvento(const QByteArray &pedidoEvento, const QByteArray &retorno);     // procEventoNFe
QByteArray juntaInutilizacao(const QByteArray &pedido, const QByteArray &retorno);     // ProcInutNFe

} // namespace tavo::nfe
