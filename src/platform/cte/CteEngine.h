#pragma once

#include "cte/AvisoDeEstado.h"
#include "dfe/PastaArquivos.h"
#include "nfe/NfeEngine.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tavo::cte {

// The CT-e layout versions of the settings' VERSAO_CTE: 0 is 2.00, 1 is 3.00; any other code
// nothing (the caller keeps the version it had).
enum class VersaoCTe { V200, V300 };
std::optional<VersaoCTe> versaoCteDoAjuste(int codigo);
QString textoDaVersao(VersaoCTe versao);   // "2.00", "3.00"

// The settings of the transport document (CT-e) engine, from the company's fiscal settings row
// (the caller reads and converts them; the engine knows no table).
struct ConfiguracaoCTe
{
    VersaoCTe versao = VersaoCTe::V300;
    nfe::Ambiente ambiente = nfe::Ambiente::Producao;
    QString uf;
    QString certificado;               // the A1 certificate's PFX file
    QString senhaCertificado;          // secret: never logged
    QString numeroSerieCertificado;    // read and shown, not used on this system
    int versaoTls = 5;                 // the setting's ordinal; TLS 1.2 and up in use
    // Files
    bool literalNosNomes = true;
    bool pelaEmissao = true;           // files under the emission date
    dfe::SeparacaoPastas separacao;    // by CNPJ and by month
    QString pastaEventos;
    QString pastaSalvar;               // set from pastaEnviadas for the day (pastaDoDia)
    QString pastaEnviadas;
    QString pastaSchemas;
    QString pastaInutilizacao;
    QString pastaPdf;
    // Web services
    int aguardarMs = 15;
    bool ajustarAguardar = true;
    int intervaloMs = 5;
    int tentativas = 15;
    bool visualizarMensagens = false;
    bool salvarSoap = false;
    // Printout
    QString logomarca;
    QString textoSistema;              // "EMPRESA | FONE1 FONE2"
    QString site;
};

// The status window's text for a CT-e step ("Enviando dados do CTe...", …); empty for Ocioso
// and for the steps the CT-e has no text for (correction letter, event).
QString textoDoEstadoCTe(nfe::EstadoServico estado);

// The CT-e engine (CteEngineImpl.h). For now configuration only: it keeps the settings and tells its status hook
// of each step once the web services come.
class CteEngine : public AvisoDeEstado
{
public:
    virtual ~CteEngine() = default;

    // Takes the settings; throws nfe::ErroNFe with the text for the user when one cannot be used.
    virtual void configura(const ConfiguracaoCTe &configuracao) = 0;
    virtual const ConfiguracaoCTe &configuracao() const = 0;
    // The folder of the issued documents of one day for an issuer: pastaEnviadas spread as the
    // settings ask.
    QString pastaDoDia(const QString &cnpj, const QDate &data) const;
};

} // namespace tavo::cte
