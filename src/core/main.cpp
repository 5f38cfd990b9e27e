// Program entry: one copy per user, the data modules in their fixed order, then the main
// window and the event loop. Exit code 0 in every path.

#include "Abort.h"
#include "Dados.h"
#include "FormPrincipal.h"
#include "ModulosDelivery.h"
#include "ModulosFiscais.h"
#include "SingleInstance.h"
#include "ViewMensagem.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QFont>

#include <memory>

using namespace tavo;

namespace {

// A module whose creation fails is reported and the next one is created; its global still
// points at a usable object.
template <class Module>
void createModule(Module *&global, QObject *owner)
{
    global = new Module(owner);
    try {
        global->DataModuleCreate();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ui::showMessage(QStringLiteral("TAVO DELIVERY"), QString::fromUtf8(e.what()), ui::MessageIcon::Error);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVO DELIVERY"));
    QApplication::setApplicationDisplayName(QStringLiteral("TAVO DELIVERY"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    instalaViewMensagem();

    const SingleInstance instance(QStringLiteral("TavoGerenteDelivery"));
    if (!instance.acquired()) {
        ui::showMessage(QStringLiteral("Vorne® Zizovuza"),
                        QStringLiteral("O Tavo Gerente Delivery já está sendo executado."),
                        ui::MessageIcon::Error);
        return 0;
    }

    Dados = new TDados(QApplication::applicationDirPath(), &app);
    if (!Dados->DataModuleCreate())
        return 0;
    createModule(DadosSped, &app);
    createModule(DMRotinas, &app);
    createModule(dtmCBR, &app);
    createModule(DMImpressao, &app);
    createModule(dmNFe, &app);
    createModule(DMSat, &app);
    createModule(DmMDFe, &app);
    createModule(dmCTe, &app);
    createModule(dmPDV, &app);
    createModule(DMEstoque, &app);

    auto window = std::make_unique<TFormPrincipal>();
    window->show();
    QApplication::exec();
    return 0;
}
