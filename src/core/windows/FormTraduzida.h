#pragma once

#include <QDialog>

namespace tavo {

// A window whose texts follow the translation table: each time it becomes active it hands
// itself to Dados (vForm) and asks for its texts again.
class TFormTraduzida : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTraduzida(QWidget *parent = nullptr);

protected:
    bool event(QEvent *e) override;

private:
    void traduz();

    bool m_falhou = false;  // the last activation's translation failed and was reported
};

} // namespace tavo
