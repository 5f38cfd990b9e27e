#pragma once

#include "ItensPedido.h"
#include "db/Query.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tavo {

class TDados;

// "ADICIONAL DE PRODUTOS": the add-ons of a product's group as tiles; each click chooses one
// once more, and a free note goes with them. Only confirming hands them back; the close box
// (or Esc) hands back nothing.
class TFormAdicionalProduto : public QDialog
{
    Q_OBJECT

public:
    // `contagens`: how many times each add-on (by CODIGO) was chosen for the product, kept by
    // the caller so that it survives a search and a reopening; each click adds one.
    TFormAdicionalProduto(TDados &dados, int grupo, QMap<int, int> &contagens, QWidget *parent = nullptr);

    // Out: true when confirmed (the button, F2, Enter in the note or leaving the note).
    bool confirmou = false;
    // Out: one entry per click, in click order.
    QList<AdicionalEscolhido> escolhidos;
    // Out: the note typed (upper case, blanks around dropped).
    QString nota;

    QLineEdit *EditPesquisar = nullptr;
    QLabel *LabelItensEscolhidos = nullptr;
    QListWidget *ControlListAdicional = nullptr;  // one tile per add-on, in columns
    QLineEdit *edt_obs_item = nullptr;
    QPushButton *BitBtnFechar = nullptr;
    db::Query qryAdicional;

    // The group's add-ons whose description contains the search text.
    void Pesquisar();
    // The tile's add-on chosen once more.
    void Escolhe(int linha);
    void Confirma();
    // Anything but confirming hands nothing back.
    void done(int resultado) override;

    // The tile of a row of the list (its button: a click chooses).
    QToolButton *tile(int linha) const;

    static constexpr int LarguraTile = 180;
    static constexpr int AlturaTile = 52;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void desenhaTile(QToolButton *botao, int linha);
    bool teclas(QKeyEvent *event);

    int m_grupo = 0;
    QMap<int, int> &m_contagens;
};

} // namespace tavo
