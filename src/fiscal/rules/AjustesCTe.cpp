#include "AjustesCTe.h"

#include "AjustesNFe.h"
#include "db/Query.h"

#include <optional>

namespace tavo {

namespace {

// The column as stored, and trimmed: some folders are taken one way, some the other.
QString bruto(db::Query &q, const char *coluna) { return db::textOf(q, coluna); }
QString aparado(db::Query &q, const char *coluna) { return bruto(q, coluna).trimmed(); }

// A number column, or a text column holding a number; nothing when null, blank or not one.
std::optional<int> numero(db::Query &q, const char *coluna)
{
    bool ok = false;
    const int n = aparado(q, coluna).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

BibliotecasDFe leBibliotecas(db::Query &q)
{
    BibliotecasDFe b;
    b.assinatura = numero(q, "TIPO_EMISSAO").value_or(b.assinatura);
    b.criptografia = numero(q, "CRYPTLIB").value_or(b.criptografia);
    b.http = numero(q, "HTTPLIB").value_or(b.http);
    b.xml = numero(q, "XMLSIGN").value_or(b.xml);
    return b;
}

// What both engines take alike: TLS, the certificate (set even when empty), the state, the
// environment and whether the component's messages are shown.
template <class Configuracao>
void leComuns(db::Query &q, Configuracao &m)
{
    m.versaoTls = numero(q, "SSL_TIPO").value_or(m.versaoTls);
    m.numeroSerieCertificado = aparado(q, "NUMEROSERIECERTFICADO");
    m.senhaCertificado = bruto(q, "SENHACERTIFICADO");
    m.certificado = aparado(q, "CAMINHO_CERTIFICADO");
    m.uf = aparado(q, "UF").toUpper();
    m.ambiente = AmbienteDosAjustes(q);
    m.visualizarMensagens = aparado(q, "VISUALIZAR") == QLatin1String("S");
    m.salvarSoap = false;
}

ImpressoDFeA4 leImpresso(db::Query &q, const char *colunaPdf, const TextosEmitente &emitente)
{
    ImpressoDFeA4 i;
    i.pastaPdf = bruto(q, colunaPdf);
    i.logomarca = bruto(q, "LOGOMARCA");
    i.textoSistema = emitente.textoSistema;
    i.site = emitente.site;
    return i;
}

} // namespace

AjustesCTe LeAjustesCTe(db::Query &q, const TextosEmitente &emitente, const QDate &hoje, cte::VersaoCTe versaoAtual)
{
    AjustesCTe a;
    cte::ConfiguracaoCTe &m = a.motor;
    a.bibliotecas = leBibliotecas(q);
    leComuns(q, m);

    m.literalNosNomes = true;
    m.pelaEmissao = true;
    m.separacao = dfe::SeparacaoPastas{true, true};
    m.pastaEventos = aparado(q, "PATH_EVENTO_CTE");
    m.pastaEnviadas = aparado(q, "PATH_ENVIADAS_CTE");
    m.pastaSchemas = bruto(q, "PATH_SCHEMA_CTE");
    m.pastaInutilizacao = bruto(q, "PATH_INU_CTE");
    const std::optional<int> codigo = numero(q, "VERSAO_CTE");
    m.versao = cte::versaoCteDoAjuste(codigo.value_or(-1)).value_or(versaoAtual);
    // The saving folder is the day's folder of the issued documents (PATH_SALVAR_CTE is read
    // by the original only to be replaced by it).
    m.pastaSalvar = dfe::pastaArquivos(m.pastaEnviadas, emitente.cnpj, hoje, m.separacao);

    m.aguardarMs = 15;
    m.ajustarAguardar = true;
    m.intervaloMs = 5;
    m.tentativas = 15;

    a.dacte = leImpresso(q, "PATH_PDF_CTE", emitente);
    m.pastaPdf = a.dacte.pastaPdf;
    m.logomarca = a.dacte.logomarca;
    m.textoSistema = a.dacte.textoSistema;
    m.site = a.dacte.site;
    return a;
}

AjustesMDFe LeAjustesMDFe(db::Query &q, const TextosEmitente &emitente, cte::VersaoMDFe versaoAtual)
{
    AjustesMDFe a;
    cte::ConfiguracaoMDFe &m = a.motor;
    a.bibliotecas = leBibliotecas(q);
    leComuns(q, m);

    m.literalNosNomes = false;
    m.pelaEmissao = true;
    m.separacao = dfe::SeparacaoPastas{true, true};  // by CNPJ from creation, by month here
    m.pastaMdfe = bruto(q, "MDFE_PATH_MDFE");
    m.pastaEventos = bruto(q, "MDFE_PATH_EVENTO");
    m.pastaSalvar = bruto(q, "MDFE_PATH_SALVAR");  // as stored, the last value it is given
    m.pastaSchemas = aparado(q, "MDFE_PATH_SCHEMA");
    m.salvarArquivos = true;
    m.tipoEmissao = nfe::TipoEmissao::Normal;
    m.salvarGeral = true;
    const std::optional<int> codigo = numero(q, "MDFE_VERSAO");
    m.versao = cte::versaoMdfeDoAjuste(codigo.value_or(-1)).value_or(versaoAtual);

    m.aguardarMs = 60;
    m.ajustarAguardar = false;
    m.intervaloMs = 5;
    m.tentativas = 1000;
    m.proxyHost.clear();
    m.proxyPorta.clear();
    m.proxyUsuario.clear();
    m.proxySenha.clear();

    a.damdfe = leImpresso(q, "MDFE_PATH_PDF", emitente);
    a.damdfe.mostrarPreview = true;
    a.damdfe.imprimeValorTotal = true;
    a.damdfe.imprimeDocumentos = true;
    a.damdfe.mostrarMunicipioDescarregamento = false;
    m.logomarca = a.damdfe.logomarca;
    m.mostrarPreview = a.damdfe.mostrarPreview;
    m.textoSistema = a.damdfe.textoSistema;
    m.site = a.damdfe.site;
    m.pastaPdf = a.damdfe.pastaPdf;
    return a;
}

} // namespace tavo
