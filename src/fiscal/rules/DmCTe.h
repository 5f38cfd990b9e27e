#pragma once

#include "AjustesCTe.h"
#include "DataModule.h"
#include "cte/CteEngine.h"

#include <memory>

namespace tavo {

// The transport document (CT-e): its engine and its A4 printout configured from the company's
// fiscal settings, the engine's steps shown in the status window. No screen issues a CT-e yet:
// the module stands ready.
class TdmCTe : public TDataModule
{
    Q_OBJECT

public:
    explicit TdmCTe(QObject *parent = nullptr);
    ~TdmCTe() override;

    cte::CteEngine &Motor() { return *m_motor; }
    void setMotor(std::unique_ptr<cte::CteEngine> motor);

    // Configures the engine and the printout from the row open in Dados.qryConfig, whichever
    // company's it is (it is not reopened), and the config row's footer. Throws "Configure os
    // parâmetros para emissão do NFe/NFCe!" when no row is open, nfe::ErroNFe for an AMBIENTE
    // other than 0 or 1 or settings the engine refuses (the engine keeps the ones before).
    void ConfiguraCTe();
    const AjustesCTe &Ajustes() const { return m_ajustes; }

private:
    std::unique_ptr<cte::CteEngine> m_motor;
    AjustesCTe m_ajustes;
};

} // namespace tavo
