#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace tavo::ui {

// The program's name, the caption of its messages.
inline const QString TituloPrograma = QStringLiteral("TAVO DELIVERY");

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class Answer { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct MessageRequest
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    QList<Answer> buttons{Answer::Ok};
    // For the program's own message box: its kind ("OK", "AVISO", "ERRO", "QUESTAO") and
    // icon file; the platform box ignores them.
    QString kind;
    QString iconFile;
};

// Every message box, question, file picker and modal window of the program passes through
// the installed handler, so a test can answer them in advance and no test waits on a person.
// This side of the seam needs no widgets: the rules (the data module's messages) ask through
// it, and the windows' library gives the handler that draws on the screen.
class DialogHandler
{
public:
    virtual ~DialogHandler() = default;
    virtual Answer message(const MessageRequest &request) = 0;
    // Shows a modal window and returns its result (QDialog::Accepted or Rejected, or the
    // value the window set with done()).
    virtual int exec(QDialog &dialog) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString directory(QWidget *parent, const QString &caption, const QString &dir) = 0;
};

// The handler in force: the one installed (tests), else the screen's, else, in a program
// without windows, one that writes each message to the error stream and answers None.
DialogHandler &dialogs();
// Installs a handler (tests); nullptr returns to the screen's. Not owned.
void setDialogHandler(DialogHandler *handler);
// The handler that draws on the screen (the windows' library sets it at start). Not owned.
void setScreenDialogHandler(DialogHandler *handler);

// Shortcuts over dialogs().
Answer showMessage(const QString &caption, const QString &text,
                   MessageIcon icon = MessageIcon::Information,
                   const QList<Answer> &buttons = {Answer::Ok});
// Yes/No question; true on Yes.
bool ask(const QString &caption, const QString &text);

} // namespace tavo::ui
