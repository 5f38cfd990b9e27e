#include "Inicio.h"

#include "Abort.h"
#include "AvisoConexao.h"
#include "ConsultaCadastro.h"
#include "Dados.h"
#include "DataModule.h"
#include "FormPrincipal.h"
#include "FormStatus.h"
#include "ModulosDelivery.h"
#include "ModulosFiscais.h"
#include "PassosNFCeJanela.h"
#include "ui/Dialogs.h"

namespace tavo {

std::unique_ptr<TFormPrincipal> IniciaPrograma(const QString &pastaPrograma, QObject *dono)
{
    try {
        Dados = new TDados(pastaPrograma, dono);
        if (!Dados->DataModuleCreate())
            return nullptr;
        instalaAvisoReconexao(Dados->Conexao);
        criaModulo(DadosSped, dono);
        criaModulo(DMRotinas, dono);
        criaModulo(dtmCBR, dono);
        criaModulo(DMImpressao, dono);
        criaModulo(dmNFe, dono);
        if (dmNFe)
            setConsultaCadastro(&dmNFe->ConsultaCadastro());
        criaModulo(DMSat, dono);
        criaModulo(DmMDFe, dono);
        criaModulo(dmCTe, dono);
        criaModulo(dmPDV, dono);
        criaModulo(DMEstoque, dono);

        static TPassosNFCePrograma passos;
        instalaPassosNFCe(&passos);

        auto janela = std::make_unique<TFormPrincipal>();
        janela->FormCreate();
        instalaJanelaStatus(janela.get());
        if (!janela->Entra())
            return nullptr;
        return janela;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma,
                        QStringLiteral("O programa não pôde ser iniciado.\n") + TextoDoErro(e),
                        ui::MessageIcon::Error);
    } catch (...) {
        ui::showMessage(ui::TituloPrograma,
                        QStringLiteral("O programa não pôde ser iniciado por um erro inesperado."),
                        ui::MessageIcon::Error);
    }
    return nullptr;
}

} // namespace tavo
