#pragma once

#include "Dialogs.h"

#include <QHash>
#include <QQueue>

#include <functional>

namespace tavo::ui {

// A dialog handler for tests: answers come from a queue, every message is recorded, and a
// modal window runs the script registered for its objectName while it is shown (not modal),
// then returns its result. A window or file picker without a script is an error, so a
// forgotten answer fails the test instead of hanging it.
class ScriptedDialogs : public DialogHandler
{
public:
    ScriptedDialogs() { setDialogHandler(this); }
    ~ScriptedDialogs() override { setDialogHandler(nullptr); }

    void queueAnswer(Answer a) { m_answers.enqueue(a); }
    // Answer given when the queue is empty: the first button of the request when None.
    void setDefaultAnswer(Answer a) { m_default = a; }
    void onWindow(const QString &objectName, std::function<void(QDialog &)> script)
    {
        m_scripts.insert(objectName, std::move(script));
    }
    void queueFileName(const QString &path) { m_files.enqueue(path); }

    const QList<MessageRequest> &messages() const { return m_messages; }
    QStringList texts() const;
    QStringList windowsShown() const { return m_windows; }
    void clear();

    Answer message(const MessageRequest &request) override;
    int exec(QDialog &dialog) override;
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override;
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override;
    QString directory(QWidget *, const QString &, const QString &) override;

private:
    QString nextFile(const char *what);

    QQueue<Answer> m_answers;
    Answer m_default = Answer::None;
    QHash<QString, std::function<void(QDialog &)>> m_scripts;
    QQueue<QString> m_files;
    QList<MessageRequest> m_messages;
    QStringList m_windows;
};

} // namespace tavo::ui
