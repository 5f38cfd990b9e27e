#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// The handler in force; the real one when none was installed.
DialogHandler &dialogs();
// Installs a handler (tests); nullptr returns to the real one. Not owned.
void setDialogHandler(DialogHandler *handler);

// The program's own message box draws the requests that carry a kind; the rest, and all of
// them until it is set, go to the platform box.
using MessagePresenter = std::function<Answer(const MessageRequest &)>;
void setMessagePresenter(MessagePresenter presenter);

// Shortcuts over dialogs().
Answer showMessage(const QString &caption, const QString &text,
                   MessageIcon icon = MessageIcon::Information,
                   const QList<Answer> &buttons = {Answer::Ok});
// Yes/No question; true on Yes.
bool ask(const QString &caption, const QString &text);
// Places the window (preparaJanela) and shows it modally through the installed handler.
int execModal(QDialog &dialog);

// Every window the program opens over another: centred on the window it belongs to (`sobre`'s
// window, else its parent's, else the active window, else the screen), kept inside that screen, with no
// minimise or maximise button. Run before the window is first shown, so the window system is
// told where the window is before it exists (a frameless window placed after that is drawn in
// one place while its lists drop down in another). A window already shown is left alone.
void preparaJanela(QWidget &janela, const QWidget *sobre = nullptr);

} // namespace tavo::ui
