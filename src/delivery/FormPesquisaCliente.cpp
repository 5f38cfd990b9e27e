#include "FormPesquisaCliente.h"

#include "Dados.h"

namespace tavo {

TFormPesquisaCliente::TFormPesquisaCliente(TDados &dados, QWidget *parent) : QDialog(parent), m_dados(dados)
{
    setWindowTitle(QStringLiteral("CADASTRO DE PESSOAS"));
}

} // namespace tavo
