#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tavo::danfe {

// The correction letter (CC-e, event 110110 of an NF-e or NFC-e) as its printout reads it: the
// event as the issuer signed it and the authority's registration of it.
struct CartaCorrecaoLida
{
    QString chave;               // the document's access key (chNFe)
    QString documento;           // the author's CNPJ, or CPF, digits
    QString orgao;               // cOrgao
    bool homologacao = false;    // tpAmb 2
    QString id;                  // infEvento's Id
    QDateTime dhEvento;
    int sequencia = 0;           // nSeqEvento
    QString versao;              // verEvento
    QString descricao;           // descEvento
    QString correcao;            // xCorrecao
    QString condicoes;           // xCondUso
    // The authority's registration (retEvento)
    int cStat = 0;
    QString xMotivo;
    QString protocolo;           // nProt
    QDateTime dhRegistro;        // dhRegEvento
};

// Reads a registered correction letter from the processed event (procEventoNFe), or from any
// XML holding the signed evento and its retEvento. Throws ErroDanfe when the text is not XML,
// holds no event, the event is another (a cancellation), or the authority's registration of
// it (135 or 136, with its protocol) is missing.
CartaCorrecaoLida leCartaCorrecao(const QByteArray &xml);
// The same from the request (envEvento) and the authority's answer (retEnvEvento) apart; the
// answer's retEvento of this key and sequence is taken.
CartaCorrecaoLida leCartaCorrecao(const QByteArray &pedido, const QByteArray &retorno);

// The PDF's name: "<key>-cce-<sequence>.pdf".
QString nomePdfCartaCorrecao(const CartaCorrecaoLida &carta);

} // namespace tavo::danfe
