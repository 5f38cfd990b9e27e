#pragma once

#include "AjustesCTe.h"
#include "DataModule.h"
#include "cte/MdfeEngine.h"

#include <memory>

namespace tavo {

// The cargo manifest (MDF-e): its engine and its A4 printout configured from the company's
// fiscal settings, the engine's steps shown in the status window. No screen issues a manifest
// yet: the module stands ready.
class TDmMDFe : public TDataModule
{
    Q_OBJECT

public:
    explicit TDmMDFe(QObject *parent = nullptr);
    ~TDmMDFe() override;

    cte::MdfeEngine &Motor() { return *m_motor; }
    void setMotor(std::unique_ptr<cte::MdfeEngine> motor);

    // Reopens Dados.qryConfig on the company's row and configures the engine and the printout,
    // with the company's name, telephone and site in the footer. Throws "Configure os
    // parâmetros para emissão do NFe/NFCe!" when the company has no row, nfe::ErroNFe for an
    // AMBIENTE other than 0 or 1 or settings the engine refuses (the engine keeps the ones
    // before).
    void ConfiguraMDFe();
    const AjustesMDFe &Ajustes() const { return m_ajustes; }

private:
    std::unique_ptr<cte::MdfeEngine> m_motor;
    AjustesMDFe m_ajustes;
};

} // namespace tavo
