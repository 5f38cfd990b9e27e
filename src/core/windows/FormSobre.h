#pragma once

#include <QDialog>

class QLabel;

namespace tavo {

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

// Shows the window modally and frees it.
void MostraSobre(QWidget *parent = nullptr);

} // namespace tavo
