#include "ScriptedDialogs.h"

#include <QDialog>

#include <stdexcept>

namespace tavo::ui {

void ScriptedDialogs::clear()
{
    ScriptedMessages::clear();
    m_windows.clear();
}

int ScriptedDialogs::exec(QDialog &dialog)
{
    const QString name = dialog.objectName();
    m_windows << name;
    auto it = m_scripts.constFind(name);
    if (it == m_scripts.constEnd())
        throw std::logic_error("modal window shown without a test script: " + name.toStdString());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    (*it)(dialog);
    const int result = dialog.result();
    if (dialog.isVisible())
        dialog.hide();
    return result;
}

} // namespace tavo::ui
