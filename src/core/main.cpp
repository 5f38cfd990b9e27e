// Program entry: one copy per user, the data modules in their fixed order, then the main
// window and the event loop. Exit code 0 in every path.

#include "Dados.h"
#include "DataModule.h"
#include "FormPrincipal.h"
#include "Logo.h"
#include "ModulosDelivery.h"
#include "ModulosFiscais.h"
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
    endOnTerminationSignals();
    IdentificaPrograma();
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
    criaModulo(DadosSped, &app);
    criaModulo(DMRotinas, &app);
    criaModulo(dtmCBR, &app);
    criaModulo(DMImpressao, &app);
    criaModulo(dmNFe, &app);
    criaModulo(DMSat, &app);
    criaModulo(DmMDFe, &app);
    criaModulo(dmCTe, &app);
    criaModulo(dmPDV, &app);
    criaModulo(DMEstoque, &app);

    auto window = std::make_unique<TFormPrincipal>();
    window->FormCreate();
    if (!window->Entra())
        return 0;
    window->show();
    QApplication::exec();
    return 0;
}
