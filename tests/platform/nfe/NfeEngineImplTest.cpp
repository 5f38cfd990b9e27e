// The engine's settings and failures: the certificate, the schemas, the QR code's state; the
// fake its callers are tested with.

#include "Fixtures.h"

#include "nfe/CertificadoA1.h"
#include "nfe/ErroNFe.h"
#include "nfe/FakeNfeEngine.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tavo;
using namespace tavo::nfe;
using namespace tavo::nfe::teste;

namespace {

// The message of the ErroNFe the call throws; empty when it throws none.
template<typename F>
QString erroDe(F &&chamada)
{
    try {
        chamada();
    } catch (const ErroNFe &e) {
        return e.mensagem();
    }
    return {};
}

} // namespace

TEST(NfeEngineImpl, CertificadoFaltandoOuComSenhaErradaDizOMotivo)
{
    const QString faltando = QDir(certificados().pasta).filePath("nao-existe.pfx");
    struct Tentativa
    {
        QString arquivo;
        QString senha;
        QString mensagem;
    };
    const Tentativa casos[] = {
        {"", "", "Configure o certificado digital."},
        {faltando, SenhaPfx, "Certificado digital não encontrado: " + faltando},
        {certificados().pfx, "errada", "Senha do certificado digital incorreta ou arquivo inválido."},
        {certificados().ca, SenhaPfx, "Senha do certificado digital incorreta ou arquivo inválido."},
    };
    for (const Tentativa &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        NfeEngineImpl motor;
        ConfiguracaoNFe cfg = configuracaoTeste();
        cfg.certificado = c.arquivo;
        cfg.senhaCertificado = c.senha;
        motor.configura(cfg);
        NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
        EXPECT_EQ(erroDe([&] { motor.gera(n); }), c.mensagem);
    }
}

TEST(NfeEngineImpl, CertificadoVencidoOuDeOutraEmpresaNaoAssina)
{
    const CertificadoA1 c = CertificadoA1::carrega(certificados().pfx, SenhaPfx);
    NfeEngineImpl motor;
    motor.configura(configuracaoTeste());
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    const QString formato = "dd/MM/yyyy HH:mm";
    struct Volta
    {
        ~Volta() { tavo::Clock::setFixed({}); }
    } volta;
    tavo::Clock::setFixed(c.validoAte().addSecs(1));
    EXPECT_EQ(erroDe([&] { motor.gera(n); }),
              "Certificado digital vencido em " + c.validoAte().toLocalTime().toString(formato) + ".");
    tavo::Clock::setFixed(c.validoDe().addSecs(-1));
    EXPECT_EQ(erroDe([&] { motor.gera(n); }),
              "Certificado digital válido somente a partir de " + c.validoDe().toLocalTime().toString(formato) + ".");
    tavo::Clock::setFixed(c.validoAte());
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), QString());

    // Another branch of the same company signs; another company does not.
    n.emitente.CNPJ = "12345678000276";
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), QString());
    n.emitente.CNPJ = "11222333000181";
    EXPECT_EQ(erroDe([&] { motor.gera(n); }),
              "O certificado digital é do CNPJ 12345678000195, não do emitente 11222333000181.");
}

TEST(NfeEngineImpl, CertificadoLidoDaPfx)
{
    const CertificadoA1 c = CertificadoA1::carrega(certificados().pfx, SenhaPfx);
    EXPECT_EQ(c.titular(), "PIZZARIA TESTE LTDA:12345678000195");
    EXPECT_EQ(c.cnpj(), "12345678000195");
    EXPECT_LT(c.validoDe(), c.validoAte());
    EXPECT_FALSE(c.der().isEmpty());
}

TEST(NfeEngineImpl, DocumentoForaDoSchemaNaoSaiEDizOCampo)
{
    NfeEngineImpl motor;
    motor.configura(configuracaoTeste());
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    n.det[0].prod.NCM = "123";
    const QString erro = erroDe([&] { motor.gera(n); });
    EXPECT_EQ(erro, "Falha na validação dos dados da nota:\nCampo NCM (item 1): valor \"123\" fora do formato do leiaute.");

    // A recipient name of one letter, a wrong ICMS code, a missing item: each refused.
    n = nota(Caso::NFCeNormalCpfDescontoTaxa);
    n.det[0].icms.cst = "45";
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), "CST/CSOSN de ICMS não aceito: 45");
    n = nota(Caso::NFCeNormalCpfDescontoTaxa);
    n.det.clear();
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), "O documento fiscal não tem itens.");
}

TEST(NfeEngineImpl, PastaDeSchemasErradaEEstadoSemQrCode)
{
    NfeEngineImpl motor;
    ConfiguracaoNFe cfg = configuracaoTeste();
    cfg.pastaSchemas = QDir(certificados().pasta).filePath("schemas");
    motor.configura(cfg);
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    EXPECT_EQ(erroDe([&] { motor.gera(n); }),
              "Schema não encontrado: " + QDir(cfg.pastaSchemas).filePath("nfe_v4.00.xsd"));
    // Without validation the same settings make the document.
    cfg.validarSchema = false;
    motor.configura(cfg);
    EXPECT_FALSE(motor.gera(n).xml.isEmpty());

    // No folder in the settings: the schemas beside the program.
    cfg = configuracaoTeste();
    cfg.pastaSchemas.clear();
    motor.configura(cfg);
    EXPECT_FALSE(motor.gera(n).xml.isEmpty());
    n.det[0].prod.NCM = "1";
    EXPECT_TRUE(erroDe([&] { motor.gera(n); }).contains("NCM"));
    n = nota(Caso::NFCeSimplesSemDestinatario);

    cfg = configuracaoTeste();
    cfg.uf = "XX";
    motor.configura(cfg);
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), "UF sem endereço de consulta da NFC-e: XX");

    cfg = configuracaoTeste();
    cfg.csc.clear();
    motor.configura(cfg);
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), "Informe o CSC e o seu identificador para o QR Code da NFC-e.");
    // The caller's place for the setting follows on its own line.
    cfg.ondeAjustar.csc = "No painel da loja.";
    motor.configura(cfg);
    EXPECT_EQ(erroDe([&] { motor.gera(n); }),
              "Informe o CSC e o seu identificador para o QR Code da NFC-e.\nNo painel da loja.");
}

TEST(NfeEngineImpl, AmbienteETipoDeEmissaoVemDaConfiguracao)
{
    NfeEngineImpl motor;
    ConfiguracaoNFe cfg = configuracaoTeste();
    cfg.tipoEmissao = TipoEmissao::ContingenciaOffline;
    motor.configura(cfg);
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    n.ide.tpAmb = Ambiente::Producao;
    // Offline without a justification is refused before anything is made.
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), "Informe a justificativa da contingência (mínimo de 15 caracteres).");
    n.ide.xJust = "Problema de conexão Internet";
    // Without the contingency's start the emission's is written; the schema takes the document.
    const DocumentoAssinado d = motor.gera(n);
    EXPECT_EQ(valorXml(d.xml, "tpAmb"), "2");
    EXPECT_EQ(valorXml(d.xml, "tpEmis"), "9");
    EXPECT_EQ(valorXml(d.xml, "dhCont"), valorXml(d.xml, "dhEmi"));
    EXPECT_EQ(motor.valida(d.xml), QStringList());
    EXPECT_EQ(n.ide.tpEmis, TipoEmissao::ContingenciaOffline);
}

TEST(NfeEngineImpl, AmbienteDoAjusteSoZeroOuUm)
{
    EXPECT_EQ(ambienteDoAjuste(0), Ambiente::Producao);
    EXPECT_EQ(ambienteDoAjuste(1), Ambiente::Homologacao);
    for (int codigo : {-1, 2, 9})
        EXPECT_FALSE(ambienteDoAjuste(codigo)) << codigo;
}

TEST(NfeEngineImpl, TextoDeCadaEstadoDoServico)
{
    const std::pair<EstadoServico, const char *> casos[] = {
        {EstadoServico::Ocioso, ""},
        {EstadoServico::StatusServico, "Verificando Status do servico..."},
        {EstadoServico::Enviando, "Enviando dados da NFe..."},
        {EstadoServico::Recebendo, "Recebendo dados da NFe..."},
        {EstadoServico::Consultando, "Consultando NFe..."},
        {EstadoServico::Cancelando, "Enviando cancelamento de NFe..."},
        {EstadoServico::Inutilizando, "Enviando pedido de Inutilização..."},
        {EstadoServico::ConsultandoRecibo, "Consultando Recibo de Lote..."},
        {EstadoServico::ConsultandoCadastro, "Consultando Cadastro..."},
        {EstadoServico::EnviandoEmail, "Enviando Email..."},
        {EstadoServico::CartaCorrecao, "Enviando Carta de Correção..."},
        {EstadoServico::Evento, "Enviando Evento..."},
    };
    for (const auto &[estado, texto] : casos)
        EXPECT_EQ(textoDoEstado(estado), QString::fromUtf8(texto));
}

TEST(NfeEngineImpl, SoOLeiaute400EEscrito)
{
    NfeEngineImpl motor;
    ConfiguracaoNFe cfg = configuracaoTeste();
    cfg.versaoLeiaute = "3.10";
    motor.configura(cfg);
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    EXPECT_EQ(erroDe([&] { motor.gera(n); }), "Versão do leiaute da NF-e não suportada: 3.10");
}

TEST(FakeNfeEngine, RespondeOQueFoiRoteirizadoERegistraAsChamadas)
{
    FakeNfeEngine motor;
    motor.configura(configuracaoTeste());
    QList<EstadoServico> estados;
    motor.aoMudarEstado([&](EstadoServico e) { estados << e; });
    RetornoServico autorizada;
    autorizada.cStat = 100;
    autorizada.xMotivo = "Autorizado o uso da NF-e";
    autorizada.protocolo = "135260000000001";
    RetornoServico semRede;
    semRede.erroRede = ErroRede::TempoEsgotado;
    semRede.mensagemRede = "Timeout was reached";
    motor.respostas = {autorizada, semRede};

    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    const DocumentoAssinado d = motor.gera(n);
    EXPECT_EQ(d.chave, n.chave);
    EXPECT_EQ(valorXml(d.xml, "cNF"), n.ide.cNF);
    const RetornoServico r1 = motor.enviar(d, 1);
    const RetornoServico r2 = motor.consultar(d.chave);
    const RetornoServico r3 = motor.statusServico();
    EXPECT_EQ(r1.cStat, 100);
    EXPECT_EQ(r1.protocolo, "135260000000001");
    EXPECT_EQ(r2.erroRede, ErroRede::TempoEsgotado);
    EXPECT_EQ(r3.cStat, 0);
    EXPECT_EQ(r3.xMotivo, "sem resposta");
    EXPECT_TRUE(d.qrCode.startsWith("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
                                    "ConsultaQRCode.aspx?p=" + d.chave + "|2|2|1|")) << d.qrCode.toStdString();
    EXPECT_EQ(motor.chamadas, QStringList({"gera(" + d.chave + ")", "enviar(" + d.chave + ",1)",
                                           "consultar(" + d.chave + ")", "statusServico()"}));
    EXPECT_EQ(estados, QList<EstadoServico>({EstadoServico::Enviando, EstadoServico::Ocioso,
                                             EstadoServico::Consultando, EstadoServico::Ocioso,
                                             EstadoServico::StatusServico, EstadoServico::Ocioso}));
    EXPECT_FALSE(motor.chamadas.join(' ').contains(configuracaoTeste().csc));
}
