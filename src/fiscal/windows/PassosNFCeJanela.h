#pragma once

#include "PassosNFCePrograma.h"

namespace tavo {

// The program's steps: the rules' with the fiscal stock review's window.
class TPassosNFCePrograma : public TPassosNFCeRegras
{
public:
    void mostraEstoqueFiscal(int venda) override;
};

} // namespace tavo
