/*
 * Sets up the CT-e module. The constructor installs the default engine through setMotor, which
 * routes every engine's state changes to the status window with CT-e texts. ConfiguraCTe turns the
 * open config row and the parameter row's footer into settings, dated today, and applies them to
 * that engine.
 */
#include "DmCTe.h"

#include "Dados.h"
#include "EmpresaFiscal.h"
#include "EstadoServico.h"
#include "ImpressaoFiscal.h"
#include "cte/CteEngineImpl.h"
#include "nfe/ErroNFe.h"
#include "sys/Clock.h"

namespace tavo {

TdmCTe::TdmCTe(QObject *parent) : TDataModule(QStringLiteral("dmCTe"), parent)
{
    setMotor(std::make_unique<cte::CteEngineImpl>());
}

TdmCTe::~TdmCTe() = default;

void TdmCTe::setMotor(std::unique_ptr<cte::CteEngine> motor)
{
    m_motor = std::move(motor);
    m_motor->aoMudarEstado([](nfe::EstadoServico e) { AvisaEstadoServico(e, cte::textoDoEstadoCTe(e)); });
}

void TdmCTe::ConfiguraCTe()
{
    db::Query &config = Dados->qryConfig;
    if (!config.isActive() || config.isEmpty())
        throw nfe::ErroNFe(SemAjustesFiscais());
    db::Query &p = Dados->qryParametro;
    if (!p.isActive())
        p.open();
    TextosEmitente emitente;
    emitente.cnpj = CampoDaEmpresa("CNPJ");
    emitente.textoSistema = TextoSistema(db::textOf(p, "EMPRESA"), db::textOf(p, "FONE1"), db::textOf(p, "FONE2"));
    emitente.site = db::textOf(p, "SITE");
    AjustesCTe ajustes = LeAjustesCTe(config, emitente, Clock::today(), m_motor->configuracao().versao);
    // The engine is configured before the settings are stored, so a refused configuration throws
    // and Ajustes() keeps the previous settings.
    m_motor->configura(ajustes.motor);
    m_ajustes = std::move(ajustes);
}

} // namespace tavo
