#pragma once

#include <QDialog>

class QLabel;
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

// Shows the splash modally and frees it.
void MostraSplash(QWidget *parent = nullptr);

} // namespace tavo
