#include "FakeMessages.h"

#include <stdexcept>

namespace tavo::ui {

QStringList FakeMessages::texts() const
{
    QStringList out;
    for (const MessageRequest &m : m_messages)
        out << m.text;
    return out;
}

void FakeMessages::clear()
{
    m_answers.clear();
    m_files.clear();
    m_messages.clear();
}

Answer FakeMessages::message(const MessageRequest &request)
{
    m_messages << request;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (m_default != Answer::None)
        return m_default;
    return request.buttons.isEmpty() ? Answer::Ok : request.buttons.first();
}

int FakeMessages::exec(QDialog &)
{
    throw std::logic_error("modal window shown in a test without windows");
}

QString FakeMessages::nextFile(const char *what)
{
    if (m_files.isEmpty())
        throw std::logic_error(std::string("file picker shown without a test answer: ") + what);
    return m_files.dequeue();
}

QString FakeMessages::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFile("open");
}

QString FakeMessages::saveFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFile("save");
}

QString FakeMessages::directory(QWidget *, const QString &, const QString &)
{
    return nextFile("directory");
}

} // namespace tavo::ui
