#pragma once

#include "AjustesNFe.h"
#include "ConsultaCadastro.h"
#include "DataModule.h"
#include "EmailFiscal.h"
#include "ImpressaoFiscal.h"
#include "ImpressoraTerminal.h"
#include "db/Currency.h"
#include "escpos/EscPos.h"
#include "mail/Mailer.h"
#include "nfe/NfeEngine.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavo {

// NF-e and NFC-e: the engine configured from the company's settings, the printouts, the
// reprint, events, voiding, the taxpayer registry and e-mail; and this terminal's roll printer
// with its cash drawer, which the payment opens. Errors reach the caller as exceptions whose
// text is for the user (nfe::ErroNFe, ErroImpressora, mail::ErroEmail).
class TdmNFe : public TDataModule
{
    Q_OBJECT

public:
    explicit TdmNFe(QObject *parent = nullptr);
    ~TdmNFe() override;

    // ---- the parts it drives (the real ones by default; the tests give theirs) ---------
    nfe::NfeEngine &Motor() { return *m_motor; }
    void setMotor(std::unique_ptr<nfe::NfeEngine> motor);
    ImpressaoFiscal &Impressao() { return *m_impressao; }
    void setImpressao(std::unique_ptr<ImpressaoFiscal> impressao);
    using CriaMailer = CriadorMailer;
    void setCriaMailer(CriaMailer cria) { m_criaMailer = std::move(cria); }

    // ---- configuration ----------------------------------------------------------------------
    // Reopens Dados.qryConfig on the company's row and configures the engine for Tipo "NFe" or
    // "NFCe". Throws "Configure os parâmetros para emissão do NFe/NFCe!" when the company has no
    // row, and nfe::ErroNFe for an AMBIENTE other than 0 or 1 or another Tipo.
    void ConfiguraNFe(const QString &Tipo);
    // What the last ConfiguraNFe read (the integrator of Ceará is kept here for the SAT module).
    const AjustesNFe &Ajustes() const { return m_ajustes; }

    // ---- printouts ---------------------------------------------------------------------------
    // The roll printout becomes current, from this computer's VENDAS_TERMINAIS row, the config
    // row's texts and the company's logo and PDF folder; the roll printer is configured and
    // active when the row has a PORTA (nothing is printed). Tipo is not used. An unknown
    // PAGINA_CODIGO is refused (ErroImpressora) and leaves the printer inactive.
    void ImpressoraBobina(const QString &Tipo);
    // The A4 printout of the NF-e (PDF folder PATHPDF_NFE) or of the NFC-e (PATHPDF) becomes
    // current, with the config row's texts and the logo.
    void ImpressoraA4NFe(const QString &Tipo = {});
    void ImpressoraA4NFCe(const QString &Tipo = {});
    const AjustesImpresso &Impresso() const { return m_impresso; }

    bool ImpressoraAtiva() const { return m_impressoraAtiva; }
    const escpos::Configuracao &Configuracao() const { return m_impresso.impressora; }
    const QString &Porta() const { return m_impresso.porta; }
    int Baud() const { return m_impresso.baud; }
    // Pulses drawer `gaveta` (1 or 2) of the roll printer. Throws ErroImpressora when the
    // printer cannot be reached; does nothing when it is inactive or prints plain text (a
    // printer without commands has no drawer pulse).
    void AbrirGaveta(int gaveta = 1);

    // ---- documents stored as XML (DmNFeDocumentos.cpp) ---------------------------------------
    // Prints the document again: the NF-e on A4; the NFC-e on A4 when the terminal's
    // TIPOIMPRESSORA is '1', else on the roll. Situacao '3'/'C' stamps it cancelled; '2'/'T'
    // on A4 also saves its PDF. TRIBF, TRIBM, TRIBE: federal, municipal, state tax totals.
    void ImprimirNFe(const QString &XML, const QString &Situacao, const QString &Tipo, Currency TRIBF,
                     Currency TRIBM, Currency TRIBE);
    // Consults the document; only an authorised one (100) is written to its master row
    // (SITUACAO '2' for an NF-e, 'T' for an NFC-e, FLAG 'N'), saved and its PDF made. Throws
    // "Status:\n<cStat>-<reason>" otherwise.
    bool RecuperaNFe(int Codigo, const QString &XML, Currency TRIB_FED, Currency TRIB_EST, Currency TRIB_MUN,
                     const QString &Tipo);
    // Sends the cancellation event and, when the authority then reports the document cancelled
    // (101), writes Situacao to its master row. Failures throw "Erro:\n" and the reason.
    bool CancelaNFe(const QString &XML, const QString &Justificativa, int Codigo, const QString &Tipo,
                    const QString &Situacao);
    // Sends a correction letter for the key Chave and prints it. CNPJ is the issuer's: an
    // individual's CPF (EMPRESA.TIPO "FÍSICA") as "000" and its 11 digits.
    bool CartaCorrecao(const QString &Chave, const QString &CNPJ, int Sequencia, const QString &Texto,
                       const QString &Tipo);
    // Voids the numbers nInicial to nFinal: True when voided (102) or already voided or asked
    // (256, 563); False for another status the authority does not refuse; throws
    // "<cStat>|<reason>" for a refusal.
    bool Inutilizar(const QString &Justificativa, const QString &CNPJ, const QString &Ano, const QString &Modelo,
                    const QString &Serie, int nInicial, int nFinal, const QString &Tipo);
    // Asks the taxpayer registry of aUF about a CPF or CNPJ; while Dados.qryPessoas is being
    // edited, writes its IE (digits) and REGIME_TRIBUTARIO ("NORMAL"/"SIMPLES"). The
    // registry's reason text, or "" for a blank argument or any failure: it never throws.
    QString ConsultaIE(const QString &aDocumento, const QString &aUF);
    // Mails the XML and its PDF to `email` (or to the company's address when empty), from the
    // settings' account. Nothing when the company has no e-mail.
    void EnviarEmal(const QString &email, const QString &Numero, const QString &XML, const QString &Cliente);

    // The registry consult as the customer record asks for it (see ConsultaCadastro.h).
    IConsultaCadastro &ConsultaCadastro();

    // The session's company (EMPRESA.CODIGO); 0 when there is none.
    qint64 codigoEmpresa() const;

private:
    class Consulta;

    bool abreConfig();
    void configuraImpresso(TipoImpresso tipo, const char *colunaPdf);
    void configuraBobina();
    void avisaBibliotecas() const;
    static void registra(const QString &linha);  // to the day's log; never throws
    struct RespostaCadastro
    {
        QString motivo;                                 // the registry's reason text
        std::optional<CadastroContribuinte> cadastro;   // its first entry, when it answered one
    };
    RespostaCadastro consultaCadastro(const QString &documento, const QString &uf);
    void salvaXml(const QString &chave, const QByteArray &xml);
    void atualizaNFe(int codigo, const QString &chave, const QString &protocolo, const QString &xml,
                     const QString &situacao);
    void atualizaNFCe(int codigo, const QString &chave, const QString &protocolo, const QString &xml,
                      const QString &situacao);
    void gravaMestre(const QString &sql, int codigo, const QString &chave, const QString &protocolo,
                     const QString &xml, const QString &situacao);

    std::unique_ptr<nfe::NfeEngine> m_motor;
    std::unique_ptr<ImpressaoFiscal> m_impressao;
    std::unique_ptr<Consulta> m_consulta;
    CriaMailer m_criaMailer;
    AjustesNFe m_ajustes;
    AjustesImpresso m_impresso;
    bool m_impressoraAtiva = false;
};

// The author's CNPJ of an event: the digits of `cnpj`, an individual's CPF (tipoEmpresa
// "FÍSICA") preceded by "000" so it fills the fourteen places.
QString CnpjDoAutor(const QString &cnpj, const QString &tipoEmpresa);

} // namespace tavo
