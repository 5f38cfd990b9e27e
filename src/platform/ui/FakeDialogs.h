#pragma once

#include "Dialogs.h"
#include "dialog/FakeMessages.h"

#include <QHash>

#include <functional>

namespace tavo::ui {

// A dialog handler for tests with windows: the scripted messages and file names of
// FakeMessages, and a modal window runs the script registered for its objectName while it
// is shown (not modal), then returns its result. A window without a script is an error, so a
// forgotten answer fails the test instead of hanging it.
class FakeDialogs : public FakeMessages
{
public:
    void onWindow(const QString &objectName, std::function<void(QDialog &)> script)
    {
        m_scripts.insert(objectName, std::move(script));
    }

    QStringList windowsShown() const { return m_windows; }
    void clear();

    int exec(QDialog &dialog) override;

private:
    QHash<QString, std::function<void(QDialog &)>> m_scripts;
    QStringList m_windows;
};

} // namespace tavo::ui
