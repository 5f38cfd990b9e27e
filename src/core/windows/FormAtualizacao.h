#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tavo {

// The update prompt: the caller fills the four inputs and reads iAtualizar (1 = update now).
class TFormAtualizacao : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAtualizacao(QWidget *parent = nullptr);

    QString sVersao;
    QString sWebAno;
    QString sWebVersao;
    QString sMensagem;
    int iAtualizar = 0;

    QLabel *LabelVersoes = nullptr;
    QLabel *LabelMensagem = nullptr;
    QPushButton *BtnFechar = nullptr;
    QPushButton *BtnAtualizar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the prompt modally, frees it and answers its iAtualizar.
int PerguntaAtualizacao(const QString &sVersao, const QString &sWebAno, const QString &sWebVersao,
                        const QString &sMensagem);

} // namespace tavo
