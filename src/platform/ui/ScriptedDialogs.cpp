#include "ScriptedDialogs.h"

#include <QDialog>

#include <stdexcept>

namespace tavo::ui {

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const MessageRequest &m : m_messages)
        out << m.text;
    return out;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_files.clear();
    m_messages.clear();
    m_windows.clear();
}

Answer ScriptedDialogs::message(const MessageRequest &request)
{
    m_messages << request;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (m_default != Answer::None)
        return m_default;
    return request.buttons.isEmpty() ? Answer::Ok : request.buttons.first();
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

QString ScriptedDialogs::nextFile(const char *what)
{
    if (m_files.isEmpty())
        throw std::logic_error(std::string("file picker shown without a test answer: ") + what);
    return m_files.dequeue();
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFile("open");
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFile("save");
}

QString ScriptedDialogs::directory(QWidget *, const QString &, const QString &)
{
    return nextFile("directory");
}

} // namespace tavo::ui
