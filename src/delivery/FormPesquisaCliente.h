#pragma once

#include <QDialog>

namespace tavo {

class TDados;

// Finds a customer by name or mobile and hands back the customer and one of its addresses.
class TFormPesquisaCliente : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPesquisaCliente(TDados &dados, QWidget *parent = nullptr);

    // 1 when a customer was chosen, else 0.
    int vTipoFecha = 0;
    // The choice: PESSOA.CODIGO and ENDERECO.CODIGO (0 when the customer has no address).
    int clienteEscolhido = 0;
    int enderecoEscolhido = 0;

private:
    TDados &m_dados;
};

} // namespace tavo
