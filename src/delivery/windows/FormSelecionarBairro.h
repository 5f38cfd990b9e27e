#pragma once

#include "db/Query.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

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

    QLineEdit *EditPesquisa = nullptr;
    QStackedWidget *CardPanel = nullptr;
    QListWidget *ListaBairros = nullptr;  // the list card: one tile per neighbourhood
    QWidget *CardVazio = nullptr;         // the empty card
    QPushButton *btnFechar = nullptr;
    db::Query QueryBairro;

    // The neighbourhoods whose name contains the search text, as tiles (or the empty card).
    void PesquisarBairros();
    // The tile's neighbourhood is the choice.
    void Escolhe(int linha);

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *montaTile(int linha);
    bool teclas(QKeyEvent *event);

    TDados &m_dados;
    bool m_oferece = false;  // FFechar as it was when the window was shown
    bool m_escolheu = false;
};

} // namespace tavo
