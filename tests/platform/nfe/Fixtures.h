#pragma once

// What the engine's tests share: an A1 certificate made at test time by OpenSSL (a test
// certificate authority and a leaf with a CNPJ in its name, in a PFX with a password), the
// fixture documents, and the command-line tools the results are checked with.

#include "nfe/NfeEngineImpl.h"
#include "nfe/NotaFiscal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// QString in the failure messages as text (once, with tests/core/QtPrint.h, in a unity build).
#ifndef TAVO_PRINTTO_QSTRING
#define TAVO_PRINTTO_QSTRING
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
#endif

namespace tavo::nfe::teste {

inline constexpr char SenhaPfx[] = "S3nh@ A1";
inline constexpr char CnpjEmitente[] = "12345678000195";

// The certificate files, made once per test process in a folder of its own.
struct Certificados
{
    QString pasta;
    QString ca;      // the test authority's certificate (PEM)
    QString pfx;     // the taxpayer's A1 (key + certificate), password SenhaPfx
    QString chavePublica;  // the leaf's public key (PEM)
};
const Certificados &certificados();

// Runs a program; its exit code, and its output in *saida (stdout and stderr, or stdout alone
// when `soSaidaPadrao`).
int executa(const QString &programa, const QStringList &argumentos, QByteArray *saida = nullptr,
            bool soSaidaPadrao = false);

// Verifies the signature of an NF-e (or of the signed `elemento`) with the xmlsec1 tool
// against the test authority.
bool xmlsecVerifica(const QByteArray &xml, QByteArray *saida = nullptr, const QString &elemento = "infNFe");

// The settings of an engine on the test certificate and the project's schemas.
ConfiguracaoNFe configuracaoTeste(Modelo modelo = Modelo::NFCe);

// The fixture documents, each a case the program makes.
enum class Caso {
    NFCeSimplesSemDestinatario,    // Simples Nacional, no recipient, cash with change
    NFCeNormalCpfDescontoTaxa,     // normal regime, CPF with address, discount, delivery fee as vOutro, card + cash with change
    NFCeSimplesCnpjAcrescimo,      // Simples Nacional CSOSN 101/500/900, CNPJ, surcharge, Pix + other
    NFCeContingenciaOffline,       // tpEmis 9 with dhCont and xJust
    NfeNormalCnpj,                 // model 55, taxpayer recipient, technical responsible
};
NotaFiscal nota(Caso caso);
QString nomeCaso(Caso caso);

// The text of the first element named `nome` (depth first, any namespace); empty when none.
QString valorXml(const QByteArray &xml, const QString &nome);
// How many elements named `nome`.
int contaXml(const QByteArray &xml, const QString &nome);

} // namespace tavo::nfe::teste
