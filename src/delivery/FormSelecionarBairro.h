#pragma once

#include <QDialog>
#include <QString>

namespace tavo {

class TDados;

// The neighbourhoods with their delivery fees: a lookup, or (FFechar True when shown) a choice.
class TFormSelecionarBairro : public QDialog
{
    Q_OBJECT

public:
    explicit TFormSelecionarBairro(TDados &dados, QWidget *parent = nullptr);

    // In: True offers a choice. Out: True when a neighbourhood was chosen.
    bool FFechar = false;
    // Out: NOME of the chosen neighbourhood.
    QString FBairro;

private:
    TDados &m_dados;
};

} // namespace tavo
