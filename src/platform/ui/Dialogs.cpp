#include "Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace tavo::ui {

namespace {

QMessageBox::StandardButton standardButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::None: break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon standardIcon(MessageIcon i)
{
    switch (i) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

MessagePresenter &presenter()
{
    static MessagePresenter p;
    return p;
}

class RealDialogs : public DialogHandler
{
public:
    Answer message(const MessageRequest &r) override
    {
        // The program's own box draws the messages that carry its kind; plain notices (the
        // connection failure, the second copy) stay the platform's box.
        if (presenter() && !r.kind.isEmpty())
            return presenter()(r);
        QMessageBox box(standardIcon(r.icon), r.caption, r.text);
        for (Answer a : r.buttons)
            box.addButton(standardButton(a));
        const int clicked = box.exec();
        for (Answer a : r.buttons)
            if (standardButton(a) == clicked)
                return a;
        return Answer::None;
    }
    int exec(QDialog &dialog) override { return dialog.exec(); }
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString directory(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
};

DialogHandler *&installed()
{
    static DialogHandler *h = nullptr;
    return h;
}

} // namespace

DialogHandler &dialogs()
{
    static RealDialogs real;
    return installed() ? *installed() : real;
}

void setDialogHandler(DialogHandler *handler)
{
    installed() = handler;
}

void setMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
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

int execModal(QDialog &dialog)
{
    return dialogs().exec(dialog);
}

} // namespace tavo::ui
