#include "FakeDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <stdexcept>

namespace tavo::ui {

void FakeDialogs::clear()
{
    FakeMessages::clear();
    m_windows.clear();
}

int FakeDialogs::exec(QDialog &dialog)
{
    const QString name = dialog.objectName();
    m_windows << name;
    auto it = m_scripts.constFind(name);
    if (it == m_scripts.constEnd())
        throw std::logic_error("modal window shown without a test script: " + name.toStdString());
    dialog.setResult(QDialog::Rejected);
    // A modal window takes the keys from the window under it and gives them back when it
    // closes, as on the screen.
    const QPointer<QWidget> anterior = QApplication::activeWindow();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    (*it)(dialog);
    const int result = dialog.result();
    if (dialog.isVisible())
        dialog.hide();
    if (anterior)
        QApplication::setActiveWindow(anterior);
    return result;
}

} // namespace tavo::ui
