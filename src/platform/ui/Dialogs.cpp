#include "Dialogs.h"

#include "ImpressorasDoSistema.h"
#include "KeyPreview.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>

#include <algorithm>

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

// A short notice would make the box narrower than its title, which the window manager then cuts
// in the middle ("TAV…ERY"): the box is made as wide as its title needs.
void cabeTitulo(QMessageBox &box, const QString &titulo)
{
    const int largura = LarguraDoTitulo(box, titulo);
    if (auto *grade = qobject_cast<QGridLayout *>(box.layout()))
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grade->rowCount(), 0,
                       1, grade->columnCount());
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
        cabeTitulo(box, r.caption);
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

} // namespace

int LarguraDoTitulo(const QWidget &janela, const QString &titulo)
{
    QFont fonte = janela.font();
    fonte.setBold(true);
    return QFontMetrics(fonte).horizontalAdvance(titulo) + EspacoBarraTitulo;
}

void usaDialogosDaTela()
{
    static RealDialogs real;
    setScreenDialogHandler(&real);
    usaImpressorasDoSistema();
    EscFechaAListaPrimeiro();
}

bool usaTextosDoQtEmPortugues()
{
    auto *app = QCoreApplication::instance();
    if (!app || app->findChild<QTranslator *>(QStringLiteral("textosDoQt")))
        return app != nullptr;
    auto *textos = new QTranslator(app);
    textos->setObjectName(QStringLiteral("textosDoQt"));
    if (!textos->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete textos;
        return false;
    }
    return QCoreApplication::installTranslator(textos);
}

void setMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
}

int execModal(QDialog &dialog)
{
    preparaJanela(dialog);
    return dialogs().exec(dialog);
}

namespace {

// The frame the window system will draw around the window, which is not known before it is
// shown: the one around its base is the best guess, else that of another framed window on
// screen; none for a frameless window.
QMargins molduraProvavel(const QWidget &janela, const QWidget *base)
{
    if (janela.windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QWidget *modelo = base;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (modelo)
            break;
        if (w != &janela && w->isVisible() && !(w->windowFlags() & Qt::FramelessWindowHint))
            modelo = w;
    }
    if (!modelo)
        return {};
    const QRect f = modelo->frameGeometry(), g = modelo->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

} // namespace

void cabeNaArea(QWidget &janela, const QSize &cabe)
{
    if (cabe.isEmpty())
        return;
    janela.setMaximumSize(janela.maximumSize().boundedTo(cabe));
    janela.setMinimumSize(janela.minimumSize().boundedTo(cabe));
    if (janela.width() > cabe.width() || janela.height() > cabe.height())
        janela.resize(janela.size().boundedTo(cabe));
}

void preparaJanela(QWidget &janela, const QWidget *sobre)
{
    if (janela.isVisible())
        return;
    const Qt::WindowFlags botoes = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    if (janela.windowFlags() & botoes) {
        // Stated in full, so the toolkit does not add its default buttons back.
        janela.setWindowFlags((janela.windowFlags() & ~botoes) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    const QWidget *base = sobre                  ? sobre->window()
                          : janela.parentWidget() ? janela.parentWidget()->window()
                                                  : QApplication::activeWindow();
    if (base == &janela || (base && !base->isVisible()))
        base = nullptr;
    if (!janela.testAttribute(Qt::WA_Resized))
        janela.adjustSize();
    const QMargins moldura = molduraProvavel(janela, base);
    const QScreen *tela = base ? base->screen() : QGuiApplication::primaryScreen();
    const QRect area = tela ? tela->availableGeometry() : QRect();
    // A window designed for a larger screen is held to this one, frame included; its layout
    // shrinks what stretches (a grid, a list) to what is left.
    if (area.isValid())
        cabeNaArea(janela, area.size().shrunkBy(moldura));
    const QSize tamanho = janela.size().grownBy(moldura);
    const QRect alvo = base ? base->frameGeometry() : area;
    QPoint canto = alvo.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2);
    if (area.isValid()) {
        canto.setX(std::max(area.left(), std::min(canto.x(), area.right() + 1 - tamanho.width())));
        canto.setY(std::max(area.top(), std::min(canto.y(), area.bottom() + 1 - tamanho.height())));
    }
    janela.move(canto);  // before the first show: the frame's corner
}

} // namespace tavo::ui
