#pragma once

#include <QDialog>

namespace tavo {

class TDados;

// The customer record: edits the person Dados.qryPessoas holds (IncluiPessoa / AlteraPessoa,
// CadastroPessoa.h), saving or cancelling it itself.
class TFormCadastroPessoa : public QDialog
{
    Q_OBJECT

public:
    explicit TFormCadastroPessoa(TDados &dados, QWidget *parent = nullptr);

private:
    TDados &m_dados;
};

} // namespace tavo
