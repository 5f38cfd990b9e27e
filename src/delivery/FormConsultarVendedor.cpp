#include "FormConsultarVendedor.h"

#include "Dados.h"

namespace tavo {

TFormConsultarVendedor::TFormConsultarVendedor(TDados &dados, QWidget *parent) : QDialog(parent), m_dados(dados)
{
    setWindowTitle(QStringLiteral("Lista de Vendedores"));
}

} // namespace tavo
