#pragma once

#include "nfe/NfeEngine.h"

#include <QString>

namespace tavo {

namespace db {
class Query;
}

// What the company's VENDAS_PARAMETROS row makes of the NF-e / NFC-e engine for one kind of
// document: the engine's own settings, and what this module keeps beside them (the folders
// the engine has no field for, the options of the original component, the integrator).
struct AjustesNFe
{
    nfe::ConfiguracaoNFe motor;

    // The original's library choices as stored (TIPO_EMISSAO, CRYPTLIB, HTTPLIB, XMLSIGN):
    // read and kept, never used; this system always signs and sends with OpenSSL, xmlsec and
    // libcurl.
    int bibliotecaAssinatura = 4;
    int bibliotecaCriptografia = 3;
    int bibliotecaHttp = 2;
    int bibliotecaXml = 4;

    QString formatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    bool mostrarMensagens = false;   // VISUALIZAR
    bool ajustarAguardar = false;    // AJUSTARAUTO
    bool literal = false;            // LITERAL: a literal in the saved files' names

    // Folders of the document's kind (PATHNFE… for the NFC-e, PATHENVIADA_NFE… for the NF-e);
    // pastaSalvar and pastaSchemas are in `motor`.
    QString pastaEnviadas;
    QString pastaInutilizacao;
    QString pastaEventos;
    QString pastaSchemasAjuste;      // the schemas' folder as stored, even when not used

    // The MF-e integrator, attached in Ceará only.
    bool usaIntegrador = false;
    int esperaIntegradorS = 30;
};

// The wait of AGUARDAR and INTERVALO: below 1000 a number of seconds, from 1000 on
// milliseconds.
int EsperaEmMs(qint64 valor);

// The environment of the current row's AMBIENTE, for every document the row configures: 0
// production, 1 (and empty) homologation; throws nfe::ErroNFe for any other value.
nfe::Ambiente AmbienteDosAjustes(db::Query &config);

// The settings of the current row of `config` (VENDAS_PARAMETROS) for `tipo` ("NFe" or
// "NFCe"), over the engine's defaults. Empty AGUARDAR, TENTATIVAS or INTERVALO keep the
// default; certificate columns count only when not empty. Throws nfe::ErroNFe for a `tipo`
// that is neither, and for an AMBIENTE that is neither 0 (production) nor 1 (homologation).
AjustesNFe LeAjustesNFe(db::Query &config, const QString &tipo);

// The certificate authorities this computer trusts for the authority's servers besides the
// system's: the file or folder of Config.ini [SEFAZ] CADEIA_CERTIFICADOS (a state may present a
// chain the system's bundle does not hold); empty when not given.
QString CadeiaCertificadosSefaz(const QString &configPath);

} // namespace tavo
