#include "usercontrol/UCLoginWindow.h"

namespace tavo::usercontrol {

void UCLoginWindow::cancela()
{
    m_podeFechar = true;
    QDialog::done(QDialog::Rejected);
}

void UCLoginWindow::reject()
{
    if (m_podeFechar)
        QDialog::reject();
}

} // namespace tavo::usercontrol
