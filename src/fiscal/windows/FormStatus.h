#pragma once

#include "EstadoServico.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace tavo {

// The window that says which fiscal web-service step is running: no border, white, 635 × 80,
// one panel `lblstatus` filling it (bold Courier New, black, centred). Shared by the NF-e,
// CT-e and MDF-e modules; only ever hidden, never closed by the user.
class TFormStatus : public QWidget
{
    Q_OBJECT

public:
    explicit TFormStatus(QWidget *parent = nullptr);

    QLabel *lblstatus;
};

// The window from its first use to the end of the run.
extern QPointer<TFormStatus> FormStatus;

// Shows `texto` in FormStatus, creating it when missing, centred on the main window given to
// instalaJanelaStatus (else on the active window), and brings it to the front.
void MostraStatus(const QString &texto);
// Hides FormStatus if it exists.
void EscondeStatus();
// What the screen does with each engine step: Ocioso hides the window, every other step shows
// its text (textoEstado).
void MostraEstadoServico(EstadoServico estado);
// The same with the text of the document's own step (CT-e, MDF-e): a step without a text
// leaves the window as it is.
void MostraTextoEstado(EstadoServico estado, const QString &texto);

// Makes MostraEstadoServico and MostraTextoEstado the observers of the engines' steps and
// `principal` the window the status window is centred on.
void instalaJanelaStatus(QWidget *principal);

} // namespace tavo
