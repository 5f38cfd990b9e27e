#include "FormTraduzida.h"

#include "Abort.h"
#include "Dados.h"
#include "ui/Dialogs.h"

#include <QEvent>

#include <utility>

namespace tavo {

TFormTraduzida::TFormTraduzida(QWidget *parent) : QDialog(parent)
{
}

bool TFormTraduzida::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        traduz();
    return QDialog::event(e);
}

// An error must not cross Qt's event loop: it is shown here, once; closing the message
// activates the window again, and a second message would bring a third.
void TFormTraduzida::traduz()
{
    if (!Dados)
        return;
    try {
        Dados->vForm = this;
        Dados->GetComponentes();
        m_falhou = false;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        if (!std::exchange(m_falhou, true))
            ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
    }
}

} // namespace tavo
