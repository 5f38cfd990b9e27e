#pragma once

#include "Mensagem.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

namespace tavo {

// The program's own message box: a notice with one button ("OK", "AVISO", "ERRO") or a
// yes/no question (any other kind). It frees itself when it closes.
class TViewMensagem : public QDialog
{
    Q_OBJECT

public:
    explicit TViewMensagem(QWidget *parent = nullptr);

    QString sTituloJanela;
    QString sMensagem;
    QString sCaminhoIcone;
    QString sTipo;
    bool bRespostaMSG = false;

    void FormShow();
    void FormKeyDown(QKeyEvent *event);
    void BitButtonSimClick();
    void BitButtonNaoClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void montarTela();

    QLabel *m_imagem = nullptr;
    QLabel *m_mensagem = nullptr;
    QPushButton *m_sim = nullptr;
    QPushButton *m_nao = nullptr;
};

// The latest message box while it is open; null once it has closed.
extern QPointer<TViewMensagem> ViewMensagem;

// Makes the real dialog handler draw the program's messages with TViewMensagem.
void instalaViewMensagem();

} // namespace tavo
