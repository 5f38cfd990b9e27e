#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

namespace tavo {

// Start-up splash: the logo with the company and version at its foot; closes itself after
// TimerContador's interval, counted from the moment it is shown.
class TFormSplash : public QDialog
{
    Q_OBJECT

public:
    explicit TFormSplash(QWidget *parent = nullptr);

    QLabel *LabelTexto = nullptr;
    QTimer *TimerContador = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// "Informações do Tavo Delivery": company, document, versions and the program file's date.
class TFormSobre : public QDialog
{
    Q_OBJECT

public:
    explicit TFormSobre(QWidget *parent = nullptr);

    QLabel *LabelEmpresa = nullptr;
    QLabel *LabelCnpj = nullptr;
    QLabel *LabelVersaoArquivo = nullptr;
    QLabel *LabelVersaoAplicacao = nullptr;
    QLabel *LabelDataExecutavel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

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

// Modal show-and-free helpers for the callers.
void MostraSplash(QWidget *parent = nullptr);
void MostraSobre(QWidget *parent = nullptr);
int PerguntaAtualizacao(const QString &sVersao, const QString &sWebAno, const QString &sWebVersao,
                        const QString &sMensagem);

} // namespace tavo
