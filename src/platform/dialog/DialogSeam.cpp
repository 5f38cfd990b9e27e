#include "DialogSeam.h"

#include <cstdio>

namespace tavo::ui {

namespace {

// A program without windows (the database tool) has no one to answer: the message goes to
// the error stream and nothing is chosen.
class NoScreenDialogs : public DialogHandler
{
public:
    Answer message(const MessageRequest &r) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(r.caption), qUtf8Printable(r.text));
        return Answer::None;
    }
    int exec(QDialog &) override { return 0; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString directory(QWidget *, const QString &, const QString &) override { return {}; }
};

DialogHandler *&installed()
{
    static DialogHandler *h = nullptr;
    return h;
}

DialogHandler *&screen()
{
    static DialogHandler *h = nullptr;
    return h;
}

} // namespace

DialogHandler &dialogs()
{
    static NoScreenDialogs none;
    if (installed())
        return *installed();
    return screen() ? *screen() : none;
}

void setDialogHandler(DialogHandler *handler)
{
    installed() = handler;
}

void setScreenDialogHandler(DialogHandler *handler)
{
    screen() = handler;
}

Answer showMessage(const QString &caption, const QString &text, MessageIcon icon,
                   const QList<Answer> &buttons)
{
    MessageRequest r;
    r.caption = caption;
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    return dialogs().message(r);
}

bool ask(const QString &caption, const QString &text)
{
    return showMessage(caption, text, MessageIcon::Question, {Answer::Yes, Answer::No}) == Answer::Yes;
}

} // namespace tavo::ui
