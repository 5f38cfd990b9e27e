#pragma once

#include <QMainWindow>

namespace tavo {

// The main window: the order board (built out in its own step); for now it shows which
// database the program is on.
class TFormPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormPrincipal(QWidget *parent = nullptr);
};

} // namespace tavo
