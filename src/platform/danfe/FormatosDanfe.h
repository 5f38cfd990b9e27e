#pragma once

#include "db/Currency.h"
#include "escpos/EscPos.h"
#include "nfe/LeitorNFe.h"

#include <QString>
#include <QStringList>

namespace tavo::danfe {

// The texts the printouts share, as the DANFE and DANFCe layouts write them.

inline constexpr char TextoHomologacao[] = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
inline constexpr char TextoContingencia[] = "EMITIDA EM CONTINGÊNCIA";
inline constexpr char TextoPendente[] = "Pendente de autorização";
inline constexpr char TextoSemConsumidor[] = "CONSUMIDOR NÃO IDENTIFICADO";
inline constexpr char TextoTributos[] = "Tributos Totais Incidentes (Lei Federal 12.741/2012)";
inline constexpr char TituloDanfce[] = "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica";

// The access key in groups of four digits separated by a space.
QString chaveEmGrupos(const QString &chave);

// A CNPJ ("12.345.678/0001-95") or CPF ("123.456.789-09") from its digits, whatever marks it
// came with; any other length as given.
QString documentoFormatado(const QString &documento);

// The document's number with nine digits ("000001234"), or with the DANFE's dots ("000.001.234").
QString numeroNota(int nNF, bool comPontos = false);

// The payment form of tPag as the consumer reads it ("Dinheiro", "Cartão de Crédito", "PIX");
// xPag for 99 when there is one.
QString descricaoPagamento(const QString &tPag, const QString &xPag = {});

// Who pays the freight (modFrete), "0 - Por conta do Remetente" and so on.
QString descricaoFrete(int modFrete);

// Street, number, complement and district on one line, the empty parts left out.
QString enderecoEmLinha(const nfe::Endereco &endereco);

// A quantity without needless zeros: "2", "0,25", "1,5".
QString quantidade(Currency valor);

// The text cut into lines of at most `colunas` characters at the spaces (a longer word is cut).
QStringList quebraTexto(const QString &texto, int colunas);

// An offline contingency document the authority has not yet authorised (no protocol).
bool pendenteDeAutorizacao(const nfe::NotaLida &nota);

// A date and time as the printouts show them: "12/12/2026 20:15:00"; empty when invalid.
QString dataHora(const QDateTime &momento);

// The recipient's address on one line with its city and state; empty without one.
QString enderecoConsumidor(const nfe::NotaFiscal &nota);

// The approximate taxes' line: "Federal R$ 1,23 Estadual R$ 4,56 Municipal R$ 0,00".
QString linhaTributos(Currency federal, Currency estadual, Currency municipal);

// The consumer's identification: "CONSUMIDOR - CPF 123.456.789-09 - NAME", "CONSUMIDOR
// ESTRANGEIRO - ID ...", or TextoSemConsumidor when the document has no recipient.
QString textoConsumidor(const nfe::NotaFiscal &nota);

// A label on the left and its value on the right of one line `largura` wide.
QString colunas(const QString &rotulo, const QString &valor, int largura);

// Lines wrapped to the width as tagged receipt text, centred or not; a line held in <n>…</n>
// stays bold on every piece.
QString quebradas(const QStringList &linhas, int largura, bool centro);
QString centradas(const QStringList &linhas, int largura);

// The document's own texts as text only (escpos::semTags).
using escpos::semTags;

} // namespace tavo::danfe
