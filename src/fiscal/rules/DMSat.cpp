/*
 * Prepares the SAT/MF-e engine before a receipt from three sources: Dados.qryConfig on the
 * company's row, this computer's VENDAS_TERMINAIS row, and the company and parameter rows.
 * ConfiguraSAT creates the log folder, opens the settings row and starts from the engine's current
 * configuration. It fills in the identification and the file folders, hands the result to the
 * engine, and then reads the extract's printer through ConfiguraImpressoraSAT. The engine's
 * activation-code and signature callbacks read qryConfig when the engine calls them, so they
 * follow whatever row is open at that moment. m_ajustes records what was applied and is rolled
 * back when identification or folders are refused.
 */
#include "DMSat.h"

#include "Dados.h"
#include "EmpresaFiscal.h"
#include "ImpressoraTerminal.h"
#include "Mascaras.h"
#include "constantes/TipoImpressora.h"
#include "sat/EmuladorSat.h"
#include "sat/ErroSat.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"

#include <QDir>

namespace tavo {

namespace {

// Shorthand for TDMSat::Coluna, so the helpers below read trimmed text that is empty for a null or
// absent column.
QString texto(db::Query &q, const char *coluna) { return TDMSat::Coluna(q, coluna); }

// Opens a closed query and moves to the first row when there is one, so callers read fields of
// that row; an empty result comes back open with no row.
db::Query &linha(db::Query &q)
{
    if (!q.isActive())
        q.open();
    if (!q.isEmpty())
        q.first();
    return q;
}

} // namespace

// Dados.qryConfig on the company's row; false when it has none. A row being edited (the
// settings window) is left as it is.
bool TDMSat::abreConfig()
{
    db::Query &c = Dados->qryConfig;
    // Closing the query here would throw away the pending edit.
    if (c.isEditing())
        return true;
    db::Query &e = linha(Dados->qryEmpresa);
    c.close();
    // When the company query is empty, ID 0 is bound, and the result depends on whether a settings
    // row with that ID exists.
    c.paramByName(QStringLiteral("ID")).setAsInteger(e.isEmpty() ? 0 : e.fieldByName(QStringLiteral("CODIGO")).asInteger());
    c.open();
    return !c.isEmpty();
}

namespace {

// The SAT columns of this computer's VENDAS_TERMINAIS row.
struct TerminalSat
{
    QString tipoSatDll, caminhoSatDll, modeloSatDll;
};

// With no terminal name, or no row of that name, every field stays empty, and ConfiguraSAT then
// passes an empty library path to the engine.
TerminalSat leTerminalSat()
{
    TerminalSat t;
    if (Dados->nometerminal.isEmpty())
        return t;
    db::Query q(Dados->Conexao);
    q.setSql(QStringLiteral("select TIPO_SAT_DLL, CAMINHO_SAT_DLL, MODELO_SAT_DLL from VENDAS_TERMINAIS "
                            "where NOME = :nome"));
    q.paramByName(QStringLiteral("nome")).setAsString(Dados->nometerminal);
    q.open();
    if (!q.isEmpty())
        t = {texto(q, "TIPO_SAT_DLL"), texto(q, "CAMINHO_SAT_DLL"), texto(q, "MODELO_SAT_DLL")};
    q.close();
    return t;
}

QString pastaCFe() { return QDir(Dados->programDir()).filePath(QStringLiteral("CFe")); }

// Today's date in yyyyMMdd form gives one printer log file per day inside CFe/Log.
QString logDaImpressora()
{
    return QDir(pastaCFe()).filePath(QStringLiteral("Log/POSPRINTER_%1.TXT")
                                         .arg(Clock::today().toString(QStringLiteral("yyyyMMdd"))));
}

} // namespace

TDMSat::TDMSat(QObject *parent) : TDataModule(QStringLiteral("DMSat"), parent)
{
    // The engine's device factory calls back into criaDispositivo, so the emulator can be handed
    // this module's activation code.
    setSat(std::make_unique<sat::SatEngine>(
        [this](const sat::ConfiguracaoSat &c) { return criaDispositivo(c); }));
}

TDMSat::~TDMSat() = default;

// Every engine, including one supplied after construction, gets both callbacks. They capture this
// and read the settings row when called, not when registered.
void TDMSat::setSat(std::unique_ptr<sat::SatEngine> motor)
{
    m_motor = std::move(motor);
    m_motor->aoPedirCodigoAtivacao([this] { return CodigoAtivacao(); });
    m_motor->aoPedirAssinatura([this] { return AssinaturaAC(); });
}

// The emulator takes the settings' activation code, so development runs as a device would.
std::unique_ptr<sat::DispositivoSat> TDMSat::criaDispositivo(const sat::ConfiguracaoSat &c) const
{
    // Every model except the emulator is built by the library's factory from the configuration
    // alone.
    if (c.modelo != sat::ModeloSat::Emulador)
        return sat::criaDispositivo(c);
    sat::EmuladorSat::Dados dados;
    dados.codigoAtivacao = CodigoAtivacao();
    // The emulator's cRegTrib is the numeric value of the regime already chosen in the
    // identification.
    dados.cRegTrib = int(c.identificacao.regime);
    return std::make_unique<sat::EmuladorSat>(dados);
}

QString TDMSat::Coluna(db::Query &q, const char *coluna)
{
    db::Field *f = q.findField(QLatin1String(coluna));
    // findField gives null for a column the query lacks, so an absent name yields empty text like
    // a null value does.
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

QString TDMSat::textoDoConfig(const char *coluna) const
{
    db::Query &c = Dados->qryConfig;
    // Reads whatever row qryConfig is on; a caller that needs the company's row must open it
    // first, as ConfiguraSAT does through abreConfigOuFalha.
    if (!c.isActive() || c.isEmpty())
        return {};
    return texto(c, coluna);
}

QString TDMSat::CodigoAtivacao() const { return textoDoConfig("CODIGO_ATIVACAO"); }

QString TDMSat::AssinaturaAC() const { return textoDoConfig("CODIGO_VINCULACAO"); }

void TDMSat::criaPastas()
{
    const QString log = QDir(pastaCFe()).filePath(QStringLiteral("Log"));
    if (!criaPastaPrivada(log))
        throw sat::ErroSat(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(log)));
    // The paths are stored only after the folder exists, so a failure to create it leaves
    // m_ajustes unchanged.
    m_ajustes.pastaCFe = pastaCFe();
    m_ajustes.logImpressora = logDaImpressora();
}

void TDMSat::abreConfigOuFalha()
{
    if (!abreConfig())
        throw sat::ErroSat(QStringLiteral("Módulo DF-e ainda não foi configurado, impossível continuar!"));
}

void TDMSat::ConfiguraSAT()
{
    criaPastas();
    abreConfigOuFalha();

    // Starts from the engine's current configuration, so any field not set below keeps its
    // previous value.
    sat::ConfiguracaoSat c = m_motor->configuracao();
    const TerminalSat terminal = leTerminalSat();
    if (const auto modelo = sat::modeloSatDoNome(terminal.tipoSatDll))
        c.modelo = *modelo;
    c.biblioteca = terminal.caminhoSatDll;

    // A refused configuration leaves the engine and what the module reported as they were.
    const AjustesSat anterior = m_ajustes;
    try {
        identifica(c, terminal.modeloSatDll);
        // Only the Integrador model requires the MF-e input and output folders.
        aplicaArquivos(c, c.modelo == sat::ModeloSat::Integrador);
    } catch (...) {
        m_ajustes = anterior;
        throw;
    }
    // The engine is configured only after both steps succeed, so a throw from either never reaches
    // it.
    m_motor->configura(c);
    m_ajustes.motor = c;
    ConfiguraImpressoraSAT();
}

void TDMSat::identifica(sat::ConfiguracaoSat &c, const QString &modeloSatDll)
{
    // numeroCaixa has three digits: a larger code would be cut or refused by the device.
    const int caixa = Dados->idCaixa;
    // A till code of 1000, or any negative code, throws before anything is written into the
    // identification; 0 to 999 are accepted.
    if (caixa < 0 || caixa > 999)
        throw sat::ErroSat(QStringLiteral("O código do caixa aberto (%1) não cabe no CF-e, que aceita caixas "
                                          "até 999.\nNão é possível emitir o CF-e por este caixa.")
                               .arg(caixa));
    sat::IdentificacaoCFe &id = c.identificacao;
    id.numeroCaixa = caixa;
    id.cnpjSoftwareHouse = ExtrairDigitos(texto(linha(Dados->qryParametro), "CNPJ"));
    aplicaEmpresa(id);
    // These two ISSQN values are fixed for every receipt rather than read from the settings.
    id.cRegTribISSQN = 1;
    id.ratearISSQN = true;
    db::Query &config = Dados->qryConfig;
    id.versaoDadosEnt = VersaoDadosCFe(texto(config, "CFE_VERSAO"));
    // Any AMBIENTE other than "0", including a null or empty column, selects homologation.
    c.homologacao = texto(config, "AMBIENTE") != QLatin1String("0");
    m_ajustes.identificacaoTeste = UsaIdentificacaoTeste(c.homologacao, texto(config, "TIPO_APLICATIVO"), modeloSatDll);
    // Applied last, so whatever the test identification sets overrides the company values filled
    // in above.
    if (m_ajustes.identificacaoTeste)
        AplicaIdentificacaoTeste(id);
}

void TDMSat::aplicaEmpresa(sat::IdentificacaoCFe &id)
{
    db::Query &e = linha(Dados->qryEmpresa);
    id.cnpjEmitente = ExtrairDigitos(texto(e, "CNPJ"));
    id.ieEmitente = ExtrairDigitos(texto(e, "IE"));
    id.imEmitente = ExtrairDigitos(texto(e, "IM"));
    // An unrecognised CRT leaves the regime from the engine's previous configuration.
    if (const auto regime = RegimeDoCrt(texto(e, "CRT")))
        id.regime = *regime;
}

void TDMSat::aplicaArquivos(sat::ConfiguracaoSat &c, bool mfe)
{
    db::Query &config = Dados->qryConfig;
    m_ajustes.arquivoSchema = texto(config, "PASTA_CFE_SCHEMA");
    c.pastaSchema = m_ajustes.arquivoSchema;
    c.pastaVendas = texto(config, "PASTA_CFE_VENDA");
    c.pastaCancelamentos = texto(config, "PASTA_CFE_CANCELAMENTO");
    c.pastaEnvios = texto(config, "PASTA_CFE_ENVIO");
    // The validator's folders are recorded for every model but given to the engine only for MF-e.
    // Other models get empty folders.
    m_ajustes.validador = {texto(config, "MFE_INPUT"), texto(config, "MFE_OUTPUT"), 10000};
    c.integrador = mfe ? m_ajustes.validador : sat::ConfiguracaoIntegrador{QString(), QString(), 10000};
    // m_ajustes has already been changed at this point; ConfiguraSAT restores it when this throws.
    if (mfe && (c.integrador.pastaEntrada.isEmpty() || c.integrador.pastaSaida.isEmpty()))
        throw sat::ErroSat(SemPastasDoIntegrador());
}

void TDMSat::ConfiguraImpressoraSAT()
{
    const ImpressoraTerminal t = ImpressoraTerminal::Le();
    AjustesExtratoSat e;
    // Cleared first, so an exception while reading the terminal leaves the printer inactive.
    m_impressoraAtiva = false;
    // Every printer type other than A4 is treated as a roll printer driven by ESC/POS.
    e.bobina = TipoImpressoraDe(t.tipo.trimmed()) != TipoImpressora::A4;
    if (e.bobina) {
        // Empty spacing columns take the defaults (no extra spacing, 5 lines) instead of failing.
        e.escpos = t.Configuracao();
        e.escpos.pagina = escpos::PaginaCodigo::Cp860;
        e.escpos.qrModulo = 4;
        e.porta = t.PortaEscPos();
        e.baud = t.Baud();
        // Each margin uses 0 as the fallback passed to DecimalOuPadrao.
        e.margemDireita = DecimalOuPadrao(t.margemDireita, 0);
        e.margemEsquerda = DecimalOuPadrao(t.margemEsquerda, 0);
        e.margemInferior = DecimalOuPadrao(t.margemInferior, 0);
        e.margemSuperior = DecimalOuPadrao(t.margemSuperior, 0);
        e.arquivoLog = logDaImpressora();
    } else {
        e.impressora = t.porta.trimmed();
    }
    e.textoSistema = texto(linha(Dados->qryParametro), "EMPRESA");
    e.logomarca = textoDoConfig("LOGOMARCA");
    db::Query &empresa = linha(Dados->qryEmpresa);
    e.site = texto(empresa, "SITE");
    e.email = texto(empresa, "EMAIL");
    // The extract settings are replaced as a whole, so fields from a previous roll configuration
    // do not linger after a switch to A4.
    m_extrato = std::move(e);
    // Active only for a roll printer with a port; an A4 printer, or a roll printer with an empty
    // port, leaves it false.
    m_impressoraAtiva = m_extrato.bobina && !m_extrato.porta.isEmpty();
}

// Shared by aplicaArquivos and pastasDoValidador, so the receipt and the payment validator report
// missing folders with the same text.
QString SemPastasDoIntegrador()
{
    return QStringLiteral("Informe as pastas de entrada e de saída do Integrador MF-e nos parâmetros fiscais.\n")
        + NaRetaguarda(QStringLiteral("MFE_INPUT e MFE_OUTPUT"));
}

} // namespace tavo
