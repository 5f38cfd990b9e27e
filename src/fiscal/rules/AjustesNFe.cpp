#include "AjustesNFe.h"

#include "EmpresaFiscal.h"

#include "db/Query.h"
#include "ini/IniFile.h"
#include "nfe/ErroNFe.h"
#include "nfe/QrCodeNFCe.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace tavo {

namespace {

db::Field &campo(db::Query &q, const char *nome) { return q.fieldByName(QLatin1String(nome)); }

QString texto(db::Query &q, const char *nome)
{
    db::Field &f = campo(q, nome);
    return f.isNull() ? QString() : f.asString().trimmed();
}

bool sim(db::Query &q, const char *nome) { return texto(q, nome) == QLatin1String("S"); }

// A number column, or a text column holding a number (the settings window writes some
// quoted); empty when null, blank or not a number.
std::optional<qint64> numero(db::Query &q, const char *nome)
{
    bool ok = false;
    const qint64 n = texto(q, nome).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

int numeroOu(db::Query &q, const char *nome, int padrao) { return int(numero(q, nome).value_or(padrao)); }

// The stored folder of the schemas is used only when it holds them: a folder of the original
// installation ("C:\...") must not stop every document, and the schemas beside the program are
// the ones this engine was written for.
QString pastaSchemasUsada(const QString &ajuste)
{
    if (ajuste.isEmpty() || !QFileInfo::exists(QDir(ajuste).filePath(QStringLiteral("nfe_v4.00.xsd"))))
        return {};
    return ajuste;
}

void aplicaEsperas(db::Query &q, nfe::ConfiguracaoNFe &m)
{
    if (const auto aguardar = numero(q, "AGUARDAR"))
        m.aguardarMs = EsperaEmMs(*aguardar);
    if (const auto tentativas = numero(q, "TENTATIVAS"))
        m.tentativas = int(*tentativas);
    if (const auto intervalo = numero(q, "INTERVALO"))
        m.intervaloMs = EsperaEmMs(*intervalo);
}

void aplicaCertificado(db::Query &q, nfe::ConfiguracaoNFe &m)
{
    if (const QString senha = texto(q, "SENHACERTIFICADO"); !senha.isEmpty())
        m.senhaCertificado = senha;
    if (const QString arquivo = texto(q, "CAMINHO_CERTIFICADO"); !arquivo.isEmpty())
        m.certificado = arquivo;
    if (const QString serie = texto(q, "NUMEROSERIECERTFICADO"); !serie.isEmpty())
        m.numeroSerieCertificado = serie;
}

void aplicaPastas(db::Query &q, bool nfce, AjustesNFe &a)
{
    a.motor.pastaSalvar = texto(q, nfce ? "PATHSALVAR" : "PATHSALVARNFE");
    a.pastaSchemasAjuste = texto(q, nfce ? "PATHSCHEMAS" : "PATHSCHEMAS_NFE");
    a.motor.pastaSchemas = pastaSchemasUsada(a.pastaSchemasAjuste);
    a.pastaEnviadas = texto(q, nfce ? "PATHNFE" : "PATHENVIADA_NFE");
    a.pastaInutilizacao = texto(q, nfce ? "PATHINUTI" : "PATHINUTI_NFE");
    a.pastaEventos = texto(q, nfce ? "PATHEVENTO" : "PATHEVENTO_NFE");
}

} // namespace

nfe::Ambiente AmbienteDosAjustes(db::Query &q)
{
    const qint64 codigo = numero(q, "AMBIENTE").value_or(1);
    const std::optional<nfe::Ambiente> ambiente = nfe::ambienteDoAjuste(int(codigo));
    if (!ambiente)
        throw nfe::ErroNFe(QStringLiteral("Ambiente inválido nos parâmetros fiscais (AMBIENTE = %1).\n"
                                          "Use 0 para produção ou 1 para homologação.\n%2")
                               .arg(QString::number(codigo), NaRetaguarda(QStringLiteral("AMBIENTE"))));
    return *ambiente;
}

int EsperaEmMs(qint64 valor)
{
    return int(valor < 1000 ? valor * 1000 : valor);
}

QString CadeiaCertificadosSefaz(const QString &configPath)
{
    return IniFile(configPath).readString(QStringLiteral("SEFAZ"), QStringLiteral("CADEIA_CERTIFICADOS")).trimmed();
}

AjustesNFe LeAjustesNFe(db::Query &q, const QString &tipo)
{
    const bool nfce = tipo == QLatin1String("NFCe");
    if (!nfce && tipo != QLatin1String("NFe"))
        throw nfe::ErroNFe(QStringLiteral("Tipo de documento fiscal desconhecido: \"%1\".").arg(tipo));

    AjustesNFe a;
    nfe::ConfiguracaoNFe &m = a.motor;
    if (const QString formato = texto(q, "FORMATOALERTA"); !formato.isEmpty())
        a.formatoAlerta = formato;
    m.tipoEmissao = nfe::TipoEmissao::Normal;
    m.modelo = nfe::Modelo::NFe;
    if (nfce) {
        m.modelo = nfe::Modelo::NFCe;
        m.versaoQrCode = nfe::versaoQrCodeDoAjuste(numeroOu(q, "VERSAOQRCODE", 2));
        m.idCsc = texto(q, "IDTOKEN");
        m.csc = texto(q, "TOKEN");
    }

    a.bibliotecaAssinatura = numeroOu(q, "TIPO_EMISSAO", 4);
    a.bibliotecaCriptografia = numeroOu(q, "CRYPTLIB", 3);
    a.bibliotecaHttp = numeroOu(q, "HTTPLIB", 2);
    a.bibliotecaXml = numeroOu(q, "XMLSIGN", 4);
    m.versaoTls = numeroOu(q, "SSL_TIPO", 5);

    aplicaCertificado(q, m);

    m.uf = texto(q, "UF").toUpper();
    m.ondeAjustar = {NaRetaguarda(QStringLiteral("CAMINHO_CERTIFICADO e SENHACERTIFICADO")),
                     NaRetaguarda(QStringLiteral("TOKEN e IDTOKEN")), NaRetaguarda(QStringLiteral("UF"))};
    m.ambiente = AmbienteDosAjustes(q);
    a.mostrarMensagens = sim(q, "VISUALIZAR");
    m.salvarSoap = sim(q, "SALVARSOAP");
    a.ajustarAguardar = sim(q, "AJUSTARAUTO");
    aplicaEsperas(q, m);
    m.proxyHost = texto(q, "PROXY_HOST");
    m.proxyPorta = texto(q, "PROXY_PORTA");
    m.proxyUsuario = texto(q, "PROXY_USUARIO");
    m.proxySenha = texto(q, "PROXY_SENHA");

    a.usaIntegrador = m.uf == QLatin1String("CE");

    a.literal = sim(q, "LITERAL");
    aplicaPastas(q, nfce, a);
    return a;
}

} // namespace tavo
