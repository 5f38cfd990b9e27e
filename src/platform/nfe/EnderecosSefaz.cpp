#include "nfe/EnderecosSefaz.h"

#include <array>
#include <iterator>

namespace tavo::nfe {

namespace {

// One authority: its hosts by environment and the path of each service on them (the order of
// ServicoSefaz, without the registry), and its registry consult when it offers one (its own
// addresses: some authorities keep it on another host). The national portal's lists of layout
// 4.00; when a state moves to another authority, this table is what changes.
struct Autoridade
{
    const char *producao;
    const char *homologacao;
    std::array<const char *, 6> caminhos;
    const char *cadastroProducao = nullptr;
    const char *cadastroHomologacao = nullptr;
};

constexpr std::array<const char *, 6> CaminhosRs = {
    "/ws/NfeStatusServico/NfeStatusServico4.asmx", "/ws/NfeAutorizacao/NFeAutorizacao4.asmx",
    "/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx", "/ws/NfeConsulta/NfeConsulta4.asmx",
    "/ws/recepcaoevento/recepcaoevento4.asmx", "/ws/nfeinutilizacao/nfeinutilizacao4.asmx"};

// The services named as in the WSDL under a common prefix ("/nfe/services/NFeAutorizacao4").
#define TAVO_SERVICOS(prefixo)                                                                      \
    {prefixo "NFeStatusServico4", prefixo "NFeAutorizacao4", prefixo "NFeRetAutorizacao4",         \
     prefixo "NFeConsultaProtocolo4", prefixo "NFeRecepcaoEvento4", prefixo "NFeInutilizacao4"}
// The older names some authorities kept ("NfeConsulta4", "RecepcaoEvento4").
#define TAVO_SERVICOS_ANTIGOS(prefixo)                                                              \
    {prefixo "NfeStatusServico4", prefixo "NfeAutorizacao4", prefixo "NfeRetAutorizacao4",         \
     prefixo "NfeConsulta4", prefixo "RecepcaoEvento4", prefixo "NfeInutilizacao4"}

// NF-e (model 55)
const Autoridade NfeAM{"https://nfe.sefaz.am.gov.br", "https://homnfe.sefaz.am.gov.br",
                       TAVO_SERVICOS_ANTIGOS("/services2/services/")};
const Autoridade NfeBA{"https://nfe.sefaz.ba.gov.br", "https://hnfe.sefaz.ba.gov.br",
                       {"/webservices/NFeStatusServico4/NFeStatusServico4.asmx",
                        "/webservices/NFeAutorizacao4/NFeAutorizacao4.asmx",
                        "/webservices/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx",
                        "/webservices/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx",
                        "/webservices/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx",
                        "/webservices/NFeInutilizacao4/NFeInutilizacao4.asmx"},
                       "https://nfe.sefaz.ba.gov.br/webservices/CadConsultaCadastro4/CadConsultaCadastro4.asmx",
                       "https://hnfe.sefaz.ba.gov.br/webservices/CadConsultaCadastro4/CadConsultaCadastro4.asmx"};
const Autoridade NfeGO{"https://nfe.sefaz.go.gov.br", "https://homolog.sefaz.go.gov.br",
                       TAVO_SERVICOS("/nfe/services/"),
                       "https://nfe.sefaz.go.gov.br/nfe/services/CadConsultaCadastro4",
                       "https://homolog.sefaz.go.gov.br/nfe/services/CadConsultaCadastro4"};
const Autoridade NfeMG{"https://nfe.fazenda.mg.gov.br", "https://hnfe.fazenda.mg.gov.br",
                       TAVO_SERVICOS("/nfe2/services/"),
                       "https://nfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4",
                       "https://hnfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4"};
const Autoridade NfeMS{"https://nfe.sefaz.ms.gov.br", "https://hom.nfe.sefaz.ms.gov.br", TAVO_SERVICOS("/ws/"),
                       "https://nfe.sefaz.ms.gov.br/ws/CadConsultaCadastro4",
                       "https://hom.nfe.sefaz.ms.gov.br/ws/CadConsultaCadastro4"};
const Autoridade NfeMT{"https://nfe.sefaz.mt.gov.br", "https://homologacao.sefaz.mt.gov.br",
                       TAVO_SERVICOS_ANTIGOS("/nfews/v2/services/"),
                       "https://nfe.sefaz.mt.gov.br/nfews/v2/services/CadConsultaCadastro4",
                       "https://homologacao.sefaz.mt.gov.br/nfews/v2/services/CadConsultaCadastro4"};
const Autoridade NfePE{"https://nfe.sefaz.pe.gov.br", "https://nfehomolog.sefaz.pe.gov.br",
                       TAVO_SERVICOS("/nfe-service/services/"),
                       "https://nfe.sefaz.pe.gov.br/nfe-service/services/CadConsultaCadastro4",
                       "https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/CadConsultaCadastro4"};
const Autoridade NfePR{"https://nfe.sefa.pr.gov.br", "https://homologacao.nfe.sefa.pr.gov.br", TAVO_SERVICOS("/nfe/"),
                       "https://nfe.sefa.pr.gov.br/nfe/CadConsultaCadastro4",
                       "https://homologacao.nfe.sefa.pr.gov.br/nfe/CadConsultaCadastro4"};
const Autoridade NfeRS{"https://nfe.sefazrs.rs.gov.br", "https://nfe-homologacao.sefazrs.rs.gov.br", CaminhosRs,
                       "https://cad.sefazrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx",
                       "https://cad-homologacao.sefazrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx"};
const Autoridade NfeSP{"https://nfe.fazenda.sp.gov.br", "https://homologacao.nfe.fazenda.sp.gov.br",
                       {"/ws/nfestatusservico4.asmx", "/ws/nfeautorizacao4.asmx", "/ws/nferetautorizacao4.asmx",
                        "/ws/nfeconsultaprotocolo4.asmx", "/ws/nferecepcaoevento4.asmx", "/ws/nfeinutilizacao4.asmx"},
                       "https://nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx",
                       "https://homologacao.nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx"};
const Autoridade NfeSVRS{"https://nfe.svrs.rs.gov.br", "https://nfe-homologacao.svrs.rs.gov.br", CaminhosRs,
                         "https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx",
                         "https://cad-homologacao.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx"};
const Autoridade NfeSVAN{"https://www.sefazvirtual.fazenda.gov.br", "https://hom.sefazvirtual.fazenda.gov.br",
                         {"/NFeStatusServico4/NFeStatusServico4.asmx", "/NFeAutorizacao4/NFeAutorizacao4.asmx",
                          "/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx",
                          "/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx",
                          "/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx", "/NFeInutilizacao4/NFeInutilizacao4.asmx"}};

// NFC-e (model 65)
const Autoridade NFCeAM{"https://nfce.sefaz.am.gov.br", "https://homnfce.sefaz.am.gov.br",
                        TAVO_SERVICOS_ANTIGOS("/nfce-services/services/")};
const Autoridade NFCeMG{"https://nfce.fazenda.mg.gov.br", "https://hnfce.fazenda.mg.gov.br",
                        TAVO_SERVICOS("/nfce/services/")};
const Autoridade NFCeMS{"https://nfce.sefaz.ms.gov.br", "https://hom.nfce.sefaz.ms.gov.br", TAVO_SERVICOS("/ws/")};
const Autoridade NFCeMT{"https://nfce.sefaz.mt.gov.br", "https://homologacao.sefaz.mt.gov.br",
                        TAVO_SERVICOS_ANTIGOS("/nfcews/services/")};
const Autoridade NFCePR{"https://nfce.sefa.pr.gov.br", "https://homologacao.nfce.sefa.pr.gov.br",
                        TAVO_SERVICOS("/nfce/")};
const Autoridade NFCeRS{"https://nfce.sefazrs.rs.gov.br", "https://nfce-homologacao.sefazrs.rs.gov.br", CaminhosRs};
const Autoridade NFCeSP{"https://nfce.fazenda.sp.gov.br", "https://homologacao.nfce.fazenda.sp.gov.br",
                        {"/ws/NFeStatusServico4.asmx", "/ws/NFeAutorizacao4.asmx", "/ws/NFeRetAutorizacao4.asmx",
                         "/ws/NFeConsultaProtocolo4.asmx", "/ws/NFeRecepcaoEvento4.asmx", "/ws/NFeInutilizacao4.asmx"}};
const Autoridade NFCeSVRS{"https://nfce.svrs.rs.gov.br", "https://nfce-homologacao.svrs.rs.gov.br", CaminhosRs};

#undef TAVO_SERVICOS
#undef TAVO_SERVICOS_ANTIGOS

// Each state: its IBGE code, the authority of its NF-e and of its NFC-e, and whether the
// virtual authority answers its registry consult (the states that gave it that service).
struct Estado
{
    const char *uf;
    int codigo;
    const Autoridade *nfe;
    const Autoridade *nfce;
    bool cadastroNaVirtual = false;
};

const Estado Estados[] = {
    {"AC", 12, &NfeSVRS, &NFCeSVRS, true}, {"AL", 27, &NfeSVRS, &NFCeSVRS},
    {"AM", 13, &NfeAM, &NFCeAM},           {"AP", 16, &NfeSVRS, &NFCeSVRS},
    {"BA", 29, &NfeBA, &NfeBA},            {"CE", 23, &NfeSVRS, &NFCeSVRS},
    {"DF", 53, &NfeSVRS, &NFCeSVRS},       {"ES", 32, &NfeSVRS, &NFCeSVRS},
    {"GO", 52, &NfeGO, &NfeGO},            {"MA", 21, &NfeSVAN, &NFCeSVRS},
    {"MG", 31, &NfeMG, &NFCeMG},           {"MS", 50, &NfeMS, &NFCeMS},
    {"MT", 51, &NfeMT, &NFCeMT},           {"PA", 15, &NfeSVRS, &NFCeSVRS},
    {"PB", 25, &NfeSVRS, &NFCeSVRS, true}, {"PE", 26, &NfePE, &NFCeSVRS},
    {"PI", 22, &NfeSVRS, &NFCeSVRS},       {"PR", 41, &NfePR, &NFCePR},
    {"RJ", 33, &NfeSVRS, &NFCeSVRS},       {"RN", 24, &NfeSVRS, &NFCeSVRS, true},
    {"RO", 11, &NfeSVRS, &NFCeSVRS},       {"RR", 14, &NfeSVRS, &NFCeSVRS},
    {"RS", 43, &NfeRS, &NFCeRS},           {"SC", 42, &NfeSVRS, &NFCeSVRS, true},
    {"SE", 28, &NfeSVRS, &NFCeSVRS},       {"SP", 35, &NfeSP, &NFCeSP},
    {"TO", 17, &NfeSVRS, &NFCeSVRS},
};

const Estado *estado(const QString &uf)
{
    const QByteArray u = uf.trimmed().toUpper().toLatin1();
    for (const Estado &e : Estados)
        if (u == e.uf)
            return &e;
    return nullptr;
}

struct Nomes
{
    const char *servico;
    const char *operacao;
};

// The services in the order of ServicoSefaz.
constexpr Nomes NomesServicos[] = {
    {"NFeStatusServico4", "nfeStatusServicoNF"},
    {"NFeAutorizacao4", "nfeAutorizacaoLote"},
    {"NFeRetAutorizacao4", "nfeRetAutorizacaoLote"},
    {"NFeConsultaProtocolo4", "nfeConsultaNF"},
    {"NFeRecepcaoEvento4", "nfeRecepcaoEvento"},
    {"NFeInutilizacao4", "nfeInutilizacaoNF"},
    {"CadConsultaCadastro4", "consultaCadastro"},
};
static_assert(std::size(NomesServicos) == std::size_t(ServicoSefaz::ConsultaCadastro) + 1);

} // namespace

QString nomeServico(ServicoSefaz servico)
{
    return QString::fromLatin1(NomesServicos[int(servico)].servico);
}

QString namespaceServico(ServicoSefaz servico)
{
    return QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + nomeServico(servico);
}

QString acaoSoap(ServicoSefaz servico)
{
    return namespaceServico(servico) + QLatin1Char('/') + QLatin1String(NomesServicos[int(servico)].operacao);
}

QString enderecoServico(ServicoSefaz servico, Modelo modelo, const QString &uf, Ambiente ambiente)
{
    const Estado *e = estado(uf);
    if (!e)
        return {};
    const bool producao = ambiente == Ambiente::Producao;
    if (servico == ServicoSefaz::ConsultaCadastro) {
        const Autoridade *a = e->nfe == &NfeSVRS && !e->cadastroNaVirtual ? nullptr : e->nfe;
        const char *url = a ? (producao ? a->cadastroProducao : a->cadastroHomologacao) : nullptr;
        return url ? QString::fromLatin1(url) : QString();
    }
    const Autoridade *a = modelo == Modelo::NFCe ? e->nfce : e->nfe;
    return QString::fromLatin1(producao ? a->producao : a->homologacao)
        + QLatin1String(a->caminhos[std::size_t(servico)]);
}

int codigoUf(const QString &uf)
{
    const Estado *e = estado(uf);
    return e ? e->codigo : 0;
}

} // namespace tavo::nfe
