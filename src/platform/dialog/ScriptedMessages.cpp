#include "ScriptedMessages.h"

#include <stdexcept>

namespace tavo::ui {

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const MessageRequest &m : m_messages)
        out << m.text;
    return out;
}

void ScriptedMessages::clear()
{
    m_answers.clear();
    m_files.clear();
    m_messages.clear();
}

Answer ScriptedMessages::message(const MessageRequest &request)
{
    m_messages << request;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (m_default != Answer::None)
        return m_default;
    return request.buttons.isEmpty() ? Answer::Ok : request.buttons.first();
}

int ScriptedMessages::exec(QDialog &)
{
    throw std::logic_error("modal window shown in a test without windows");
}

QString ScriptedMessages::nextFile(const char *what)
{
    if (m_files.isEmpty())
        throw std::logic_error(std::string("file picker shown without a test answer: ") + what);
    return m_files.dequeue();
}

QString ScriptedMessages::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFile("open");
}

QString ScriptedMessages::saveFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFile("save");
}

QString ScriptedMessages::directory(QWidget *, const QString &, const QString &)
{
    return nextFile("directory");
}

} // namespace tavo::ui
