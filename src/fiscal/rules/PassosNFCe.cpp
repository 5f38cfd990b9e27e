/*
 * Keeps one process-wide pointer to the installed fiscal steps, and a set of absent steps in which
 * every step throws a runtime_error whose message names what is not yet available. passosNFCe
 * returns the installed set when there is one, else a static absent set.
 */
#include "PassosNFCe.h"

#include <stdexcept>

namespace tavo {

namespace {

// Not owned. It is null until instalaPassosNFCe sets it, and it is read on every passosNFCe call,
// so installing or clearing it redirects all later calls.
IPassosNFCe *instalados = nullptr;

// Declared noreturn, so the int and bool steps below need no return statement after calling it.
[[noreturn]] void ausente(const char *oque)
{
    throw std::runtime_error(TPassosNFCeAusentes::MsgAusente(QString::fromUtf8(oque)).toStdString());
}

} // namespace

QString TPassosNFCeAusentes::MsgAusente(const QString &oque)
{
    return oque + QStringLiteral(" AINDA NÃO ESTÁ DISPONÍVEL NESTA VERSÃO.");
}

void TPassosNFCeAusentes::configuraNFe(bool) { ausente("A CONFIGURAÇÃO DA NFC-e"); }
void TPassosNFCeAusentes::configuraSat() { ausente("O SAT / MF-e"); }
int TPassosNFCeAusentes::verificaEstoqueFiscal(int) { ausente("A VERIFICAÇÃO DO ESTOQUE FISCAL"); }
void TPassosNFCeAusentes::mostraEstoqueFiscal(int) { ausente("A REVISÃO DO ESTOQUE FISCAL"); }
int TPassosNFCeAusentes::numeraNFCe(int) { ausente("A NUMERAÇÃO DA NFC-e"); }
bool TPassosNFCeAusentes::emiteNFCe(const TEmissaoPedida &) { ausente("O ENVIO DA NFC-e"); }
bool TPassosNFCeAusentes::emiteCFe(const TEmissaoPedida &) { ausente("O CUPOM DO SAT / MF-e"); }
void TPassosNFCeAusentes::imprimeNFe(const QString &, const QString &, const QString &, Currency, Currency, Currency)
{
    ausente("A IMPRESSÃO DA NFC-e");
}

IPassosNFCe &passosNFCe()
{
    // Built on first use and shared by every call made while nothing is installed.
    static TPassosNFCeAusentes ausentes;
    return instalados ? *instalados : ausentes;
}

void instalaPassosNFCe(IPassosNFCe *passos)
{
    instalados = passos;
}

} // namespace tavo
