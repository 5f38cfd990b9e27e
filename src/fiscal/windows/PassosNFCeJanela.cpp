#include "PassosNFCeJanela.h"

#include "Dados.h"
#include "FormEstoqueFiscal.h"

#include <QApplication>

namespace tavo {

void TPassosNFCePrograma::mostraEstoqueFiscal(int venda)
{
    MostrarEstoqueFiscal(*Dados, venda, QApplication::activeWindow());
}

} // namespace tavo
