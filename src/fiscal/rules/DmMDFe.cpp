/*
 * Sets up the MDF-e module the same way. setMotor routes state changes to the status window with
 * MDF-e texts. ConfiguraMDFe reopens the company's config row, builds the footer from the
 * company's own name, telephone and site, and applies the settings to the engine.
 */
#include "DmMDFe.h"

#include "Dados.h"
#include "EmpresaFiscal.h"
#include "EstadoServico.h"
#include "cte/MdfeEngineImpl.h"
#include "nfe/ErroNFe.h"

namespace tavo {

TDmMDFe::TDmMDFe(QObject *parent) : TDataModule(QStringLiteral("DmMDFe"), parent)
{
    setMotor(std::make_unique<cte::MdfeEngineImpl>());
}

TDmMDFe::~TDmMDFe() = default;

void TDmMDFe::setMotor(std::unique_ptr<cte::MdfeEngine> motor)
{
    m_motor = std::move(motor);
    m_motor->aoMudarEstado([](nfe::EstadoServico e) { AvisaEstadoServico(e, cte::textoDoEstadoMDFe(e)); });
}

void TDmMDFe::ConfiguraMDFe()
{
    if (!AbreAjustesDaEmpresa())
        throw nfe::ErroNFe(SemAjustesFiscais());
    TextosEmitente emitente;
    emitente.cnpj = CampoDaEmpresa("CNPJ");
    emitente.textoSistema = CampoDaEmpresa("RAZAO") + QStringLiteral(" | ") + CampoDaEmpresa("FONE");
    emitente.site = CampoDaEmpresa("SITE");
    AjustesMDFe ajustes = LeAjustesMDFe(Dados->qryConfig, emitente, m_motor->configuracao().versao);
    // Applied before storing, so a refusal throws and leaves Ajustes() as it was.
    m_motor->configura(ajustes.motor);
    m_ajustes = std::move(ajustes);
}

} // namespace tavo
