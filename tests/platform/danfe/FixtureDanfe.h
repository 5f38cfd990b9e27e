#pragma once

// The documents the printouts' tests and pictures print: the engine's fixtures made and signed
// on the test certificate and read back from the stored form, an nfeProc with the authority's
// protocol.

#include "../nfe/Fixtures.h"
#include "danfe/Danfe.h"

namespace tavo::danfe::teste {

using nfe::teste::Caso;

inline constexpr char Protocolo[] = "135260001234567";

// The fixture document signed and, unless it is the offline contingency one, authorised;
// `itensExtras` more items copied from the first (to fill pages).
nfe::NotaLida notaLida(Caso caso, int itensExtras = 0);

// The processed correction letter (procEventoNFe) of the document `chave`, made as the engine
// makes it: the request signed on the test certificate, the fake authority's standard answer
// with `cStat`, the two joined.
QByteArray procCartaCorrecao(const QString &chave, const QString &correcao, int sequencia, int cStat = 135);
// The request (envEvento) and the answer (retEnvEvento) apart.
struct PedidoERetorno
{
    QByteArray pedido;
    QByteArray retorno;
};
PedidoERetorno eventoCartaCorrecao(const QString &chave, const QString &correcao, int sequencia, int cStat = 135);

// The roll's settings for an Epson printer on the capture file `porta`, with the footer texts.
AjustesBobina ajustesBobina(const QString &porta, escpos::Protocolo protocolo = escpos::Protocolo::EscPosEpson);

} // namespace tavo::danfe::teste
