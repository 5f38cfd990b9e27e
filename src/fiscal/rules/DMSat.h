#pragma once

#include "AjustesSat.h"
#include "DataModule.h"
#include "db/Currency.h"
#include "sat/Integrador.h"
#include "sat/SatEngine.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavo {

namespace db {
class Query;
}

// SAT and MF-e: the engine configured from the company's settings, this computer's terminal row
// and the company row before every receipt; the device's activation code and the application's
// signature handed to the engine when it asks; the extract's printer settings; the MF-e payment
// validator's requests. Errors reach the caller as sat::ErroSat with the text for the user.
class TDMSat : public TDataModule
{
    Q_OBJECT

public:
    explicit TDMSat(QObject *parent = nullptr);
    ~TDMSat() override;

    // ---- the engine (the real one by default; the tests give theirs) ------------------------
    sat::SatEngine &Sat() { return *m_motor; }
    void setSat(std::unique_ptr<sat::SatEngine> motor);

    // ---- configuration ----------------------------------------------------------------------
    // Makes CFe and CFe/Log beside the program; reopens Dados.qryConfig on the company's row
    // ("Módulo DF-e ainda não foi configurado, impossível continuar!" without one); the device
    // model of TIPO_SAT_DLL (an unknown text keeps the model it had) and CAMINHO_SAT_DLL; the
    // identification (the open till's number, at most 999; the software house's CNPJ; the
    // issuer's registrations; the layout version; the environment), the test identification,
    // the regime of EMPRESA.CRT, the files' folders, the integrator for the MF-e model only;
    // then ConfiguraImpressoraSAT.
    void ConfiguraSAT();
    // The extract's printer from this computer's row: the roll ESC/POS printer unless
    // TIPOIMPRESSORA is '1', the printer named in PORTA then; the config and company texts.
    void ConfiguraImpressoraSAT();

    const AjustesSat &Ajustes() const { return m_ajustes; }
    const AjustesExtratoSat &Extrato() const { return m_extrato; }
    bool ImpressoraAtiva() const { return m_impressoraAtiva; }

    // What the engine is given when it asks: CODIGO_ATIVACAO and CODIGO_VINCULACAO of the
    // settings row ConfiguraSAT opened; empty when there is none.
    QString CodigoAtivacao() const;
    QString AssinaturaAC() const;

    // ---- MF-e payment validator (DMSatPagamentos.cpp) ---------------------------------------
    // The message of an integrator's error answer (sat::mensagemDeErroMFe).
    static QString GetErroMFe(const QString &AXML);
    // Asks the validator to expect a card payment on a POS terminal; throws sat::ErroSat with
    // the error answer's message. The answer itself is not kept.
    void EnviarPagamentoPOS(const QString &aChaveAcessoValidador, const QString &aEstabelecimento,
                            const QString &aSerialPOS, const QString &aCNPJ, Currency aTotalIcms,
                            Currency aTotalVenda, const QString &aOrigem);
    // Sends the status of each card payment made by TEF (FEZ_TEF 'S') of sale aVenda; the first
    // refusal stops with its message.
    void EnviarPagamentoTEF(int aVenda);
    // A request with the validator's fixed test keys; the POS serial asked through
    // PedeSerialPos; the answer shown in a message. False when the serial was not given.
    bool EnviaPagamentoTeste(const QString &aEmitente, Currency aTotalVenda, Currency aICMSBase);

    // The input box of EnviaPagamentoTeste (title, prompt, proposed text): the text, or
    // nothing when cancelled. The program's windows give one; without it the proposal is taken.
    using PedidoTexto = std::function<std::optional<QString>(const QString &, const QString &, const QString &)>;
    void setPedeTexto(PedidoTexto pede) { m_pedeTexto = std::move(pede); }
    // The integrator the validator's requests go through; the folders of MFE_INPUT/MFE_OUTPUT
    // (sat::IntegradorPastas) by default.
    using CriaIntegrador = std::function<std::unique_ptr<sat::Integrador>(const sat::ConfiguracaoIntegrador &)>;
    void setCriaIntegrador(CriaIntegrador cria) { m_criaIntegrador = std::move(cria); }

    // A column of the current row as trimmed text; empty when null or not in the row.
    static QString Coluna(db::Query &q, const char *coluna);

    // A new request key: a GUID in braces, upper-case; "" when none can be made.
    static QString NovaChaveRequisicao();
    // "ACBr-" and eight random capital letters A to Y: the test's proposed POS serial.
    static QString SerialPosDeTeste();

private:
    static bool abreConfig();
    static void abreConfigOuFalha();
    void criaPastas();
    void leTerminal(sat::ConfiguracaoSat &c, QString &modeloSatDll);
    void identifica(sat::ConfiguracaoSat &c, const QString &modeloSatDll);
    void aplicaEmpresa(sat::IdentificacaoCFe &id);
    void aplicaArquivos(sat::ConfiguracaoSat &c, bool mfe);
    std::unique_ptr<sat::DispositivoSat> criaDispositivo(const sat::ConfiguracaoSat &c) const;
    QString textoDoConfig(const char *coluna) const;
    sat::RespostaIntegrador enviaAoValidador(const sat::RequisicaoIntegrador &requisicao);
    sat::ConfiguracaoIntegrador pastasDoValidador();

    std::unique_ptr<sat::SatEngine> m_motor;
    AjustesSat m_ajustes;
    AjustesExtratoSat m_extrato;
    bool m_impressoraAtiva = false;
    PedidoTexto m_pedeTexto;
    CriaIntegrador m_criaIntegrador;
};

// What the MF-e steps say when the company's settings lack the Integrator's folders.
QString SemPastasDoIntegrador();

} // namespace tavo
