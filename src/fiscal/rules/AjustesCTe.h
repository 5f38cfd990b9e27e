#pragma once

#include "cte/CteEngine.h"
#include "cte/MdfeEngine.h"

#include <QDate>
#include <QString>

namespace tavo {

namespace db {
class Query;
}

// The A4 printout of a transport document (DACTE) or of a cargo manifest (DAMDFE): what it is
// configured with. Nothing prints it yet; the record is kept for the printout that will.
struct ImpressoDFeA4
{
    QString pastaPdf;
    QString logomarca;
    QString textoSistema;              // the footer naming the system
    QString site;
    bool expandirLogo = false;
    bool retrato = true;
    bool papelA4 = true;
    bool mostrarStatus = false;        // its own status window: the program's is used instead
    bool imprimeHoraSaida = false;
    bool mostrarDialogo = true;        // the printer dialog
    bool mostrarPreview = false;
    // The manifest's extra data.
    bool imprimeValorTotal = false;
    bool imprimeDocumentos = false;
    bool mostrarMunicipioDescarregamento = false;
};

// The library choices stored in the settings row (TIPO_EMISSAO, CRYPTLIB, HTTPLIB, XMLSIGN):
// read and kept, never used; this system has one stack, OpenSSL, xmlsec and libcurl.
struct BibliotecasDFe
{
    int assinatura = 4;
    int criptografia = 3;
    int http = 2;
    int xml = 4;
};

struct AjustesCTe
{
    cte::ConfiguracaoCTe motor;
    BibliotecasDFe bibliotecas;
    ImpressoDFeA4 dacte;
};

struct AjustesMDFe
{
    cte::ConfiguracaoMDFe motor;
    BibliotecasDFe bibliotecas;
    ImpressoDFeA4 damdfe;
};

// What the company rows give the printouts' footers.
struct TextosEmitente
{
    QString cnpj;                      // the issuer's, for the folder of the day's documents
    QString textoSistema;
    QString site;
};

// The CT-e settings of the current row of `config` (VENDAS_PARAMETROS). The layout version of
// VERSAO_CTE (0 2.00, 1 3.00); another code keeps `versaoAtual`. The saving folder is the
// issued documents' folder of `hoje` for the issuer, by CNPJ and month. Throws nfe::ErroNFe
// for an AMBIENTE other than 0 or 1.
AjustesCTe LeAjustesCTe(db::Query &config, const TextosEmitente &emitente, const QDate &hoje,
                        cte::VersaoCTe versaoAtual);

// The MDF-e settings of the current row of `config`. MDFE_VERSAO: 0 1.00, 1 3.00, another code
// keeps `versaoAtual`. Throws nfe::ErroNFe for an AMBIENTE other than 0 or 1.
AjustesMDFe LeAjustesMDFe(db::Query &config, const TextosEmitente &emitente, cte::VersaoMDFe versaoAtual);

} // namespace tavo
