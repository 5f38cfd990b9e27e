#include "FormCadastroPessoa.h"

#include "Dados.h"

namespace tavo {

TFormCadastroPessoa::TFormCadastroPessoa(TDados &dados, QWidget *parent) : QDialog(parent), m_dados(dados)
{
    setWindowTitle(QStringLiteral("Cadastro de Pessoas"));
}

} // namespace tavo
