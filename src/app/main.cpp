// Program entry: one copy per user, the data modules in their fixed order, then the main
// window and the event loop (IniciaPrograma guards every step of the start). Exit code 0 in
// every path.

#include "Abort.h"
#include "Dados.h"
#include "FormPrincipal.h"
#include "Inicio.h"
#include "Logo.h"
#include "SingleInstance.h"
#include "ViewMensagem.h"
#include "sys/TerminationSignals.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QFont>

#include <memory>

using namespace tavo;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::usaDialogosDaTela();
    ui::usaTextosDoQtEmPortugues();
    // SIGTERM and SIGINT end the program through its own path, with its connection: the client
    // library is told not to drop it on those signals, and, ending, a link lost all the same is
    // never waited on.
    endOnTerminationSignals([] {
        if (Dados)
            Dados->Conexao.stopReconnecting();
    });
    db::Connection::keepAttachmentsOnTerminationSignals();
    IdentificaPrograma();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    instalaViewMensagem();

    const SingleInstance instance(QStringLiteral("TavoGerenteDelivery"));
    if (!instance.refusedFolder().isEmpty()) {
        ui::showMessage(QStringLiteral("Vorne® Zizovuza"),
                        QStringLiteral("Não foi possível criar a trava que impede duas cópias do Tavo Gerente Delivery "
                                       "abertas: a pasta %1 pertence a outro usuário ou pode ser alterada por outros "
                                       "usuários. Peça ao responsável pelo computador que a deixe só para este usuário.")
                            .arg(instance.refusedFolder()),
                        ui::MessageIcon::Error);
        return 0;
    }
    if (!instance.acquired()) {
        ui::showMessage(QStringLiteral("Vorne® Zizovuza"),
                        QStringLiteral("O Tavo Gerente Delivery já está sendo executado."),
                        ui::MessageIcon::Error);
        return 0;
    }

    const std::unique_ptr<TFormPrincipal> window = IniciaPrograma(QApplication::applicationDirPath(), &app);
    if (!window)
        return 0;
    window->show();
    try {
        QApplication::exec();
    } catch (const std::exception &e) {
        // The windows' event boundaries catch their own failures; this is the last guard.
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
    }
    return 0;
}
