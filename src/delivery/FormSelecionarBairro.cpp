#include "FormSelecionarBairro.h"

#include "Dados.h"

namespace tavo {

TFormSelecionarBairro::TFormSelecionarBairro(TDados &dados, QWidget *parent) : QDialog(parent), m_dados(dados)
{
    setWindowTitle(QStringLiteral("BAIRROS"));
}

} // namespace tavo
