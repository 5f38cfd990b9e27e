#pragma once

#include "nfe/NotaFiscal.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>

namespace tavo::nfe {

// The 44-digit access key of an NF-e / NFC-e: cUF (2), year and month of dhEmi (AAMM, 4), the
// issuer's CNPJ (or CPF with three zeros in front, 14), model (2), series (3), number (9),
// tpEmis (1), cNF (8) and the check digit (1).

// The modulo-11 check digit of 43 digits: weights 2 to 9 from the right, repeated; a remainder
// of 0 or 1 gives 0, any other gives 11 minus it. -1 when the text is not 43 digits.
int digitoChave(QStringView digitos43);

// True for 44 digits whose last one is the check digit of the others.
bool chaveValida(QStringView chave);

// The key of the document's identification and issuer, with ide.cNF as given (up to 8
// digits, zeros in front: a cNF kept without its leading zeros makes the same key). Throws
// ErroNFe when a part does not fit its width.
QString montaChave(const Identificacao &ide, const Emitente &emitente);

// A random cNF for the number nNF: 8 digits, never nNF itself written with 8 digits, nor a
// number the authority refuses as too easy (all digits equal, or a run of consecutive digits
// up or down such as 12345678 or 87654321). `sorteio` gives the random numbers (the system's
// secure generator when empty); a drawn value that breaks the rule is drawn again.
QString sorteiaCNF(int nNF, const std::function<std::uint32_t()> &sorteio = {});
bool cnfAceito(const QString &cNF, int nNF);

// Makes the document's key: draws cNF when empty, writes it with its 8 digits, fills ide.cDV
// and nota.chave.
void preencheChave(NotaFiscal &nota, const std::function<std::uint32_t()> &sorteio = {});

} // namespace tavo::nfe
