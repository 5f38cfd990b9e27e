#pragma once

#include "cte/AvisoDeEstado.h"
#include "dfe/PastaArquivos.h"
#include "nfe/NfeEngine.h"

#include <QString>

#include <optional>

namespace tavo::cte {

// The MDF-e layout versions of the settings' MDFE_VERSAO: 0 is 1.00, 1 is 3.00; any other code
// nothing (the caller keeps the version it had).
enum class VersaoMDFe { V100, V300 };
std::optional<VersaoMDFe> versaoMdfeDoAjuste(int codigo);
QString textoDaVersao(VersaoMDFe versao);  // "1.00", "3.00"

// The settings of the cargo manifest (MDF-e) engine, from the company's fiscal settings row
// (the caller reads and converts them; the engine knows no table).
struct ConfiguracaoMDFe
{
    VersaoMDFe versao = VersaoMDFe::V300;
    nfe::Ambiente ambiente = nfe::Ambiente::Producao;
    nfe::TipoEmissao tipoEmissao = nfe::TipoEmissao::Normal;
    QString uf;
    QString certificado;               // the A1 certificate's PFX file
    QString senhaCertificado;          // secret: never logged
    QString numeroSerieCertificado;    // read and shown, not used on this system
    int versaoTls = 5;
    // Files
    bool literalNosNomes = false;
    bool pelaEmissao = true;
    dfe::SeparacaoPastas separacao;
    bool salvarArquivos = true;
    bool salvarGeral = true;
    QString pastaMdfe;
    QString pastaEventos;
    QString pastaSalvar;
    QString pastaSchemas;
    QString pastaPdf;
    // Web services
    int aguardarMs = 60;
    bool ajustarAguardar = false;
    int intervaloMs = 5;
    int tentativas = 1000;
    bool visualizarMensagens = false;
    bool salvarSoap = false;
    QString proxyHost;                 // cleared by the module: no proxy
    QString proxyPorta;
    QString proxyUsuario;
    QString proxySenha;
    // Printout
    QString logomarca;
    bool mostrarPreview = true;
    QString textoSistema;              // "RAZAO | FONE"
    QString site;
};

// The status window's text for an MDF-e step ("Enviando dados do MDFe...", "Enviando Evento de
// MDFe...", …); empty for Ocioso and for the steps the MDF-e has no text for (cancellation,
// voiding, registry, e-mail, correction letter).
QString textoDoEstadoMDFe(nfe::EstadoServico estado);

// The MDF-e engine. For now configuration only, like the CT-e's.
class MdfeEngine : public AvisoDeEstado
{
public:
    virtual ~MdfeEngine() = default;

    // Takes the settings; throws nfe::ErroNFe with the text for the user when one cannot be used.
    virtual void configura(const ConfiguracaoMDFe &configuracao) = 0;
    virtual const ConfiguracaoMDFe &configuracao() const = 0;
    // The folder of the manifests of one day for an issuer: pastaMdfe spread as the settings ask.
    QString pastaDoDia(const QString &cnpj, const QDate &data) const;
};

} // namespace tavo::cte
