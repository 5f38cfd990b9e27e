#pragma once

#include "PesquisaClientes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
}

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

    QLineEdit *edt_pesquisa = nullptr;
    QTableView *dbgCliente = nullptr;
    QLineEdit *EditPesquisarEndereco = nullptr;
    ui::DbGrid *dbg_endereco = nullptr;
    QPushButton *btnCadastrarCliente = nullptr;
    QPushButton *btnSelecioarCliente = nullptr;
    QPushButton *btnFechar = nullptr;

    TPesquisaClientes Clientes;
    TEnderecosCliente Enderecos;

    // The customer and the address the lists stand on (0 when none).
    int ClienteAtual() const;
    int EnderecoAtual() const;

    // F3: the current customer and address, refused while the customer has no WhatsApp.
    void Seleciona();
    // F2: a new customer in the record window, then the search again.
    void CadastraCliente();
    // Double click: the current customer in the record window, then addresses and search again.
    void AlteraCliente();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void montaTela();
    bool teclas(QKeyEvent *event);
    void pesquisa(int manterCliente = 0);
    void filtraEnderecos();
    void estica();

    TDados &m_dados;
};

} // namespace tavo
