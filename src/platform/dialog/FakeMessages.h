#pragma once

#include "DialogSeam.h"

#include <QQueue>

namespace tavo::ui {

// A dialog handler for tests without windows: answers come from a queue, every message is
// recorded, file pickers take queued names. A modal window is an error here (the tests with
// windows use FakeDialogs, which runs a script for it), and so is a file picker without
// an answer: a forgotten answer fails the test instead of hanging it.
class FakeMessages : public DialogHandler
{
public:
    FakeMessages() { setDialogHandler(this); }
    ~FakeMessages() override { setDialogHandler(nullptr); }
    FakeMessages(const FakeMessages &) = delete;
    FakeMessages &operator=(const FakeMessages &) = delete;

    void queueAnswer(Answer a) { m_answers.enqueue(a); }
    // Answer given when the queue is empty: the first button of the request when None.
    void setDefaultAnswer(Answer a) { m_default = a; }
    void queueFileName(const QString &path) { m_files.enqueue(path); }

    const QList<MessageRequest> &messages() const { return m_messages; }
    QStringList texts() const;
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
    QQueue<QString> m_files;
    QList<MessageRequest> m_messages;
};

} // namespace tavo::ui
