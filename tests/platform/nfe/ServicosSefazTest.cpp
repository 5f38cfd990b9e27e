// The engine's web services against the fake authority on loopback (HTTPS, mutual TLS): every
// call with each scripted status giving what the callers read, the messages the authority's
// schemas take with their signatures, the processed documents made of the exact signed bytes,
// the batch left in processing, and each network failure's category.

#include "Fixtures.h"

#include "FakeSefaz.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/ClienteSoap.h"
#include "nfe/EnderecosSefaz.h"
#include "nfe/ErroNFe.h"
#include "nfe/LeitorNFe.h"
#include "nfe/MensagensSefaz.h"
#include "nfe/ValidadorSchema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tavo::nfe;
using namespace tavo::nfe::teste;
using tavo::test::RequisicaoSefaz;
using tavo::test::FakeSefaz;

namespace {

const QString ChaveNFCe = "35261212345678000195650010000012341045213797";

// Function-local static, so one fake server is built on the first call with the tests' CA and is
// shared by every test here. Its request list keeps growing across tests, which is why tests count
// from `antes`. Tests that change its answer or mode put it back afterwards.
FakeSefaz &sefaz()
{
    static FakeSefaz s(certificados().ca);
    return s;
}

// Points the engine at the shared fake and trusts the fake's server CA. The wait defaults to 3000
// ms; the network-failure test passes 1000 so its timeout rows end sooner.
ConfiguracaoNFe configuracaoSefaz(int aguardarMs = 3000)
{
    ConfiguracaoNFe c = configuracaoTeste();
    c.enderecoServicos = sefaz().endereco();
    c.cadeiaCertificados = FakeSefaz::caServidor();
    c.aguardarMs = aguardarMs;
    c.intervaloMs = 1;
    return c;
}

QString schema(const char *arquivo)
{
    // Full path of a schema file inside the TAVO_NFE_SCHEMAS directory.
    return QDir(TAVO_NFE_SCHEMAS).filePath(QLatin1String(arquivo));
}

// The requests that came since `antes`.
QList<RequisicaoSefaz> desde(qsizetype antes)
{
    // Slicing from the count taken before a call leaves only that call's requests, whatever
    // earlier tests sent to the shared fake.
    return sefaz().requisicoes().mid(antes);
}

QByteArray semDeclaracao(const QByteArray &xml)
{
    // Drops everything up to and including "?>", then trims the newline that follows. What is left
    // is the signed document as nfeProc embeds it, right after its own single declaration.
    return xml.mid(xml.indexOf("?>") + 2).trimmed();
}

// One value per engine call that the table tests drive through chama.
enum class Chamada { Status, Enviar, Consultar, Cancelar, Substituicao, CartaCorrecao, Inutilizar, Cadastro };

// Each call gets fixed arguments. The signed document is used only by Enviar. The protocol passed
// to the event calls is the one the fake hands back, and the justifications are long enough for
// the 15 to 255 character rule checked in PedidoErradoNaoSaiEDizOMotivo.
RetornoServico chama(NfeEngineImpl &motor, Chamada c, const DocumentoAssinado &documento)
{
    switch (c) {
    case Chamada::Status: return motor.statusServico();
    // Lot number 7; the exact lot only matters in NfeProcLevaOsBytesAssinadosSemMudanca, which
    // sends its own lot.
    case Chamada::Enviar: return motor.enviar(documento, 7);
    case Chamada::Consultar: return motor.consultar(ChaveNFCe);
    case Chamada::Cancelar:
        return motor.cancelar(ChaveNFCe, "135260000000001", "Cliente desistiu da compra na entrega", 1);
    case Chamada::Substituicao: {
        // The offline document of the same sale: the key's tpEmis is 9.
        QString substituta = ChaveNFCe.left(34) + QLatin1Char('9') + ChaveNFCe.mid(35, 8);
        substituta += QString::number(digitoChave(substituta));
        return motor.cancelarPorSubstituicao(ChaveNFCe, "135260000000001", "Vendas acobertadas pela NFC-e de contingencia",
                                             substituta, 1);
    }
    case Chamada::CartaCorrecao: return motor.cartaCorrecao(ChaveNFCe, "Complemento do endereco: fundos", 1);
    case Chamada::Inutilizar:
        // Numbers 10 to 12 of series 1 in year 2026. The reversed range 12 to 10 is refused in
        // PedidoErradoNaoSaiEDizOMotivo.
        return motor.inutilizar(CnpjEmitente, 2026, 1, 10, 12, "Numeracao pulada por falha do sistema");
    // A punctuated CNPJ; ConsultaCadastroTrazIeERegimeEChaveEStatusDaConsulta passes the bare
    // digits.
    case Chamada::Cadastro: return motor.consultaCadastro("SP", "11.222.333/0001-81");
    }
    // Reached only if `c` holds a value outside the enum; the switch covers every named value.
    return {};
}

const DocumentoAssinado &documento()
{
    // The lambda runs once, with its own engine. Every later caller gets the same signed bytes, so
    // Enviar rows in different tests send identical documents.
    static DocumentoAssinado d = [] {
        NfeEngineImpl motor;
        motor.configura(configuracaoSefaz());
        NotaFiscal n = nota(Caso::NFCeNormalCpfDescontoTaxa);
        return motor.gera(n);
    }();
    return d;
}

} // namespace

// Each row scripts the fake's cStat, makes one call on a fresh engine, and then checks two things.
// The first is what the caller reads: no network error, the status and its motive, the protocol
// and processed document only where the row says so, and the raw answer. The second is what went
// out: exactly one request to the right service, with the SOAP action and namespace, and a message
// valid in the request schema.
TEST(ServicosSefaz, CadaChamadaComCadaStatusDaOQueOChamadorLe)
{
    struct Caso
    {
        Chamada chamada;
        int cStat;
        const char *servico;
        const char *schemaPedido;
        bool protocolo;       // nProt comes back
        bool processado;      // the stored document is made
    };
    // A Consultar row can bring a protocol back without a processed document, while sending,
    // events and voiding make one whenever a protocol comes.
    const Caso casos[] = {
        {Chamada::Status, 107, "NFeStatusServico4", "consStatServ_v4.00.xsd", false, false},
        {Chamada::Status, 108, "NFeStatusServico4", "consStatServ_v4.00.xsd", false, false},
        {Chamada::Enviar, 100, "NFeAutorizacao4", "enviNFe_v4.00.xsd", true, true},
        {Chamada::Enviar, 150, "NFeAutorizacao4", "enviNFe_v4.00.xsd", true, true},
        {Chamada::Enviar, 110, "NFeAutorizacao4", "enviNFe_v4.00.xsd", true, true},
        {Chamada::Enviar, 204, "NFeAutorizacao4", "enviNFe_v4.00.xsd", false, false},
        {Chamada::Enviar, 206, "NFeAutorizacao4", "enviNFe_v4.00.xsd", false, false},
        {Chamada::Enviar, 539, "NFeAutorizacao4", "enviNFe_v4.00.xsd", false, false},
        {Chamada::Consultar, 100, "NFeConsultaProtocolo4", "consSitNFe_v4.00.xsd", true, false},
        {Chamada::Consultar, 101, "NFeConsultaProtocolo4", "consSitNFe_v4.00.xsd", true, false},
        {Chamada::Consultar, 217, "NFeConsultaProtocolo4", "consSitNFe_v4.00.xsd", false, false},
        {Chamada::Cancelar, 135, "NFeRecepcaoEvento4", "envEventoCancNFe_v1.00.xsd", true, true},
        {Chamada::Cancelar, 573, "NFeRecepcaoEvento4", "envEventoCancNFe_v1.00.xsd", false, false},
        {Chamada::Substituicao, 135, "NFeRecepcaoEvento4", "envEventoCancSubst_v1.00.xsd", true, true},
        {Chamada::CartaCorrecao, 135, "NFeRecepcaoEvento4", "envCCe_v1.00.xsd", true, true},
        {Chamada::Inutilizar, 102, "NFeInutilizacao4", "inutNFe_v4.00.xsd", true, true},
        {Chamada::Inutilizar, 206, "NFeInutilizacao4", "inutNFe_v4.00.xsd", false, false},
        {Chamada::Inutilizar, 256, "NFeInutilizacao4", "inutNFe_v4.00.xsd", false, false},
        {Chamada::Inutilizar, 563, "NFeInutilizacao4", "inutNFe_v4.00.xsd", false, false},
        {Chamada::Cadastro, 111, "CadConsultaCadastro4", "consCad_v2.00.xsd", false, false},
        {Chamada::Cadastro, 259, "CadConsultaCadastro4", "consCad_v2.00.xsd", false, false},
    };
    // One cached document for all Enviar rows, so the rows differ only in the scripted status.
    const DocumentoAssinado &d = documento();
    for (const Caso &c : casos) {
        // Labels any failure in the loop with the service name and the status, so the failing row
        // can be told apart.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.servico)).arg(c.cStat).toStdString());
        // A fresh engine per row keeps the state list and the configuration from carrying over
        // between rows.
        NfeEngineImpl motor;
        motor.configura(configuracaoSefaz());
        QList<EstadoServico> estados;
        motor.aoMudarEstado([&](EstadoServico e) { estados << e; });
        // Sets the cStat of the next answer; the row's call must bring that same value back in
        // r.cStat.
        sefaz().responde(c.cStat);
        // Taken before the call, so desde() returns only this row's request.
        const qsizetype antes = sefaz().requisicoes().size();

        const RetornoServico r = chama(motor, c.chamada, d);

        EXPECT_EQ(r.erroRede, ErroRede::Nenhum) << r.mensagemRede.toStdString();
        EXPECT_EQ(r.cStat, c.cStat);
        EXPECT_EQ(r.xMotivo, FakeSefaz::motivo(c.cStat));
        EXPECT_EQ(r.protocolo, c.protocolo ? "135260000000001" : "");
        // Compares the emptiness of the processed document with the row's flag, so a row marked
        // false also fails if a document appears.
        EXPECT_EQ(!r.xmlProcessado.isEmpty(), c.processado);
        EXPECT_FALSE(r.xmlRetorno.isEmpty());
        // ASSERT, not EXPECT: last() on an empty list is not allowed, so the row stops here if no
        // state change was reported.
        ASSERT_FALSE(estados.isEmpty());
        EXPECT_EQ(estados.last(), EstadoServico::Ocioso);

        const QList<RequisicaoSefaz> pedidos = desde(antes);
        // Exactly one request: none of these statuses leads to a retry or a follow-up consult.
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].servico, c.servico);
        // Maps the call to its service for the action and namespace helpers. Cancelar,
        // Substituicao and CartaCorrecao all fall to RecepcaoEvento, matching the single
        // NFeRecepcaoEvento4 service in their rows.
        const ServicoSefaz servico = c.chamada == Chamada::Status      ? ServicoSefaz::StatusServico
                                   : c.chamada == Chamada::Enviar      ? ServicoSefaz::Autorizacao
                                   : c.chamada == Chamada::Consultar   ? ServicoSefaz::ConsultaProtocolo
                                   : c.chamada == Chamada::Inutilizar  ? ServicoSefaz::Inutilizacao
                                   : c.chamada == Chamada::Cadastro    ? ServicoSefaz::ConsultaCadastro
                                                                       : ServicoSefaz::RecepcaoEvento;
        // The request field holds bytes, so the action string is turned to Latin-1 before
        // comparing.
        EXPECT_EQ(pedidos[0].acao, acaoSoap(servico).toLatin1());
        // The message inside the envelope must be wrapped in nfeDadosMsg carrying the namespace of
        // the service it goes to.
        EXPECT_TRUE(pedidos[0].envelope.contains("<nfeDadosMsg xmlns=\"" + namespaceServico(servico).toLatin1() + "\">"));
        // An empty list means the request message had no schema errors.
        EXPECT_EQ(validaContraSchema(pedidos[0].mensagem, schema(c.schemaPedido)), QStringList());
    }
}

TEST(ServicosSefaz, ConsultaCadastroTrazIeERegimeEChaveEStatusDaConsulta)
{
    NfeEngineImpl motor;
    motor.configura(configuracaoSefaz());
    sefaz().responde(111);
    // Bare digits here, where chama passes the punctuated form; both reach the fake.
    const RetornoServico r = motor.consultaCadastro("SP", "11222333000181");
    ASSERT_EQ(r.cadastros.size(), 1);
    EXPECT_EQ(r.cadastros[0].ie, "110042490114");
    EXPECT_EQ(r.cadastros[0].regime, "SIMPLES NACIONAL");
    EXPECT_EQ(r.cadastros[0].cnpj, "11222333000181");
    EXPECT_EQ(r.cadastros[0].situacao, "1");
    // The fake's raw answer must itself be valid in the answer schema, or the parsed fields above
    // would prove little.
    EXPECT_EQ(validaContraSchema(r.xmlRetorno, schema("retConsCad_v2.00.xsd")), QStringList());

    // The same engine is reused for a key consult: the key read from the answer must be the one
    // asked for.
    sefaz().responde(101);
    const RetornoServico consulta = motor.consultar(ChaveNFCe);
    EXPECT_EQ(consulta.chave, ChaveNFCe);
    EXPECT_EQ(validaContraSchema(consulta.xmlRetorno, schema("retConsSitNFe_v4.00.xsd")), QStringList());
}

TEST(ServicosSefaz, NfeProcLevaOsBytesAssinadosSemMudanca)
{
    NfeEngineImpl motor;
    motor.configura(configuracaoSefaz());
    // A different case from the cached document, so this test signs its own bytes.
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    const DocumentoAssinado d = motor.gera(n);
    sefaz().responde(100);
    const qsizetype antes = sefaz().requisicoes().size();
    // Lot 123 is chosen so that it can be found in the sent message below.
    const RetornoServico r = motor.enviar(d, 123);

    ASSERT_EQ(r.cStat, 100);
    EXPECT_EQ(r.chave, d.chave);
    // The signed document without its declaration, as it must appear both in the sent lot and in
    // nfeProc.
    const QByteArray assinado = semDeclaracao(d.xml);
    EXPECT_TRUE(desde(antes).at(0).mensagem.contains(assinado));
    // The lot number and the synchronous flag must come right before the document, with nothing in
    // between.
    EXPECT_TRUE(desde(antes).at(0).mensagem.contains("<idLote>123</idLote><indSinc>1</indSinc>"));
    // The processed document is declaration, nfeProc root, the signed bytes unchanged, and then
    // protNFe, with no whitespace anywhere in between; any re-serialization would fail this.
    EXPECT_TRUE(r.xmlProcessado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                           + assinado + "<protNFe"));
    EXPECT_EQ(validaContraSchema(r.xmlProcessado, schema("procNFe_v4.00.xsd")), QStringList());
    QByteArray saida;
    // The signature still verifies once the document sits inside nfeProc, which holds only if its
    // bytes were not touched.
    EXPECT_TRUE(xmlsecVerifica(r.xmlProcessado, &saida)) << saida.toStdString();
    // Reading the processed document back gives the status, the protocol and the key.
    const NotaLida lida = leXmlNFe(r.xmlProcessado);
    EXPECT_EQ(lida.cStat, 100);
    EXPECT_EQ(lida.protocolo, "135260000000001");
    EXPECT_EQ(lida.nota.chave, d.chave);
}

TEST(ServicosSefaz, EventosEInutilizacaoValidamNosSchemasEAssinaturasConferem)
{
    NfeEngineImpl motor;
    // One engine serves all rows and the final correction letter, so calls of different kinds
    // share one configuration.
    motor.configura(configuracaoSefaz());
    struct Caso
    {
        Chamada chamada;
        int cStat;
        const char *elemento;
        const char *schemaPedido;
        const char *schemaProcessado;
        const char *cortado;    // the signed element, as stored inside the processed document
    };
    const Caso casos[] = {
        {Chamada::Cancelar, 135, "infEvento", "envEventoCancNFe_v1.00.xsd", "procEventoCancNFe_v1.00.xsd", "evento"},
        {Chamada::Substituicao, 135, "infEvento", "envEventoCancSubst_v1.00.xsd", "procEventoCancSubst_v1.00.xsd", "evento"},
        {Chamada::CartaCorrecao, 135, "infEvento", "envCCe_v1.00.xsd", "procCCeNFe_v1.00.xsd", "evento"},
        {Chamada::Inutilizar, 102, "infInut", "inutNFe_v4.00.xsd", "procInutNFe_v4.00.xsd", "inutNFe"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.schemaPedido);
        sefaz().responde(c.cStat);
        const qsizetype antes = sefaz().requisicoes().size();
        // documento() is passed only because chama takes it; no event or voiding call uses it.
        const RetornoServico r = chama(motor, c.chamada, documento());
        const QByteArray pedido = desde(antes).at(0).mensagem;
        EXPECT_EQ(validaContraSchema(pedido, schema(c.schemaPedido)), QStringList());
        QByteArray saida;
        // The request's signature is checked naming the signed element, infEvento or infInut, of
        // that row.
        EXPECT_TRUE(xmlsecVerifica(pedido, &saida, c.elemento)) << saida.toStdString();
        EXPECT_EQ(validaContraSchema(r.xmlProcessado, schema(c.schemaProcessado)), QStringList());
        EXPECT_TRUE(xmlsecVerifica(r.xmlProcessado, &saida, c.elemento)) << saida.toStdString();
        // What went out signed is what is stored, byte for byte.
        const QByteArray abre = '<' + QByteArray(c.cortado) + ' ', fecha = "</" + QByteArray(c.cortado) + '>';
        // The closing tag is searched from the opening one, so the slice ends at the first close
        // after it.
        const qsizetype i = r.xmlProcessado.indexOf(abre), f = r.xmlProcessado.indexOf(fecha, i);
        ASSERT_GE(i, 0);
        // The slice runs from the opening tag through the end of the closing tag; the sent message
        // must contain it byte for byte.
        EXPECT_TRUE(pedido.contains(r.xmlProcessado.mid(i, f + fecha.size() - i)));
    }
    sefaz().responde(135);
    const qsizetype antes = sefaz().requisicoes().size();
    // Sequence 2 on the same key, checked only for how it is written.
    motor.cartaCorrecao(ChaveNFCe, "Complemento do endereco: fundos", 2);
    const QByteArray carta = desde(antes).at(0).mensagem;
    // The sequence is written as two digits, "02", at the end of the event Id, right after the
    // key.
    EXPECT_TRUE(carta.contains("Id=\"ID110110" + ChaveNFCe.toLatin1() + "02\""));
    // The fixed conditions-of-use text goes in xCondUso exactly as CondicoesCartaCorrecao holds
    // it.
    EXPECT_TRUE(carta.contains(QByteArray("<xCondUso>") + CondicoesCartaCorrecao + "</xCondUso>"));
}

TEST(ServicosSefaz, LoteEmProcessamentoConsultaORecibo)
{
    // The same scripted processing answer with two retry limits. Five attempts end authorized; one
    // attempt gives up while the lot is still being processed.
    for (int tentativas : {5, 1}) {
        SCOPED_TRACE(tentativas);
        NfeEngineImpl motor;
        ConfiguracaoNFe cfg = configuracaoSefaz();
        cfg.tentativas = tentativas;
        motor.configura(cfg);
        QList<EstadoServico> estados;
        motor.aoMudarEstado([&](EstadoServico e) { estados << e; });
        // How the limits play out is shown by the expectations below: five attempts finish after
        // three receipt consults with cStat 100, and one attempt stops after a single consult with
        // 105.
        sefaz().responde(103, 2);
        const qsizetype antes = sefaz().requisicoes().size();
        const RetornoServico r = motor.enviar(documento(), 1);

        QList<QByteArray> servicos;
        // Collects the order of services, and checks every receipt consult against its schema on
        // the way.
        for (const RequisicaoSefaz &p : desde(antes)) {
            servicos << p.servico;
            if (p.servico == "NFeRetAutorizacao4") {
                EXPECT_EQ(validaContraSchema(p.mensagem, schema("consReciNFe_v4.00.xsd")), QStringList());
            }
        }
        // The receipt is returned in both cases, so a caller can consult it later when processing
        // is not finished.
        EXPECT_EQ(r.recibo, "351000000000001");
        if (tentativas == 5) {
            EXPECT_EQ(r.cStat, 100);
            EXPECT_EQ(r.protocolo, "135260000000001");
            EXPECT_FALSE(r.xmlProcessado.isEmpty());
            EXPECT_EQ(servicos, QList<QByteArray>({"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeRetAutorizacao4",
                                                   "NFeRetAutorizacao4"}));
            // One ConsultandoRecibo per receipt consult, between Recebendo and the final Ocioso.
            EXPECT_EQ(estados, QList<EstadoServico>({EstadoServico::Enviando, EstadoServico::Recebendo,
                                                     EstadoServico::ConsultandoRecibo, EstadoServico::ConsultandoRecibo,
                                                     EstadoServico::ConsultandoRecibo, EstadoServico::Ocioso}));
        } else {
            // Still in processing: the receipt goes back for a later consult, nothing stored.
            EXPECT_EQ(r.cStat, 105);
            EXPECT_TRUE(r.xmlProcessado.isEmpty());
            // One send and one receipt consult, matching the single attempt.
            EXPECT_EQ(servicos.size(), 2);
        }
    }
}

TEST(ServicosSefaz, FalhasDeRedeDizemACategoriaSemFingirResposta)
{
    // A port nobody listens on, and a name the resolver refuses without asking anyone (a label
    // longer than 63 characters never leaves the machine), as the server's or the proxy's.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed struct leaves port 0, so bind takes a free loopback port and getsockname reads it
    // back. The socket is closed without listening, so connections to that port are refused.
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof end;
    bind(s, reinterpret_cast<sockaddr *>(&end), sizeof end);
    getsockname(s, reinterpret_cast<sockaddr *>(&end), &tamanho);
    close(s);
    const QString fechada = QStringLiteral("https://127.0.0.1:%1").arg(ntohs(end.sin_port));
    const QString semNome = QStringLiteral("https://%1.invalid").arg(QString(64, QLatin1Char('a')));

    struct Caso
    {
        FakeSefaz::Modo modo;
        QString endereco;     // empty: the fake's
        ErroRede erro;
        // Expected start of the message; startsWith allows added detail, such as the fault text
        // after the colon in the FalhaSoap row.
        QString inicio;
        QString proxy = {};
    };
    // The last row keeps the fake's address but sets the unresolvable host as proxy, so the name
    // failure reported is the proxy's.
    const Caso casos[] = {
        {FakeSefaz::Modo::SemResposta, {}, ErroRede::TempoSocketEsgotado, "Tempo esgotado aguardando a resposta da SEFAZ."},
        {FakeSefaz::Modo::SemTls, {}, ErroRede::TempoEsgotado, "Tempo esgotado ao conectar ao servidor da SEFAZ."},
        {FakeSefaz::Modo::Derruba, {}, ErroRede::Outro, "Falha na comunicação com a SEFAZ."},
        {FakeSefaz::Modo::FalhaSoap, {}, ErroRede::Outro, "A SEFAZ recusou a mensagem: Servidor indisponivel"},
        {FakeSefaz::Modo::Responde, fechada, ErroRede::ConexaoRecusada, "O servidor da SEFAZ recusou a conexão."},
        {FakeSefaz::Modo::Responde, semNome, ErroRede::NomeNaoResolvido, "Endereço do servidor da SEFAZ não encontrado."},
        {FakeSefaz::Modo::Responde, {}, ErroRede::NomeNaoResolvido, "Endereço do servidor da SEFAZ não encontrado.",
         semNome.mid(8)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toStdString());
        NfeEngineImpl motor;
        ConfiguracaoNFe cfg = configuracaoSefaz(1000);
        if (!c.endereco.isEmpty())
            cfg.enderecoServicos = c.endereco;
        cfg.proxyHost = c.proxy;
        // A port is set only when a proxy host is; otherwise both stay empty.
        cfg.proxyPorta = c.proxy.isEmpty() ? QString() : "3128";
        motor.configura(cfg);
        QList<EstadoServico> estados;
        motor.aoMudarEstado([&](EstadoServico e) { estados << e; });
        // A successful status is scripted, so any row that faked a reply would show up in the
        // cStat and protocol checks.
        sefaz().responde(100);
        sefaz().modo(c.modo);
        const RetornoServico r = motor.enviar(documento(), 1);
        // The normal mode is restored right after the call and before any check, so later rows and
        // tests see a working fake.
        sefaz().modo(FakeSefaz::Modo::Responde);
        EXPECT_EQ(r.erroRede, c.erro);
        EXPECT_TRUE(r.mensagemRede.startsWith(c.inicio)) << r.mensagemRede.toStdString();
        // cStat 0 means no answer was taken as a reply from the authority.
        EXPECT_EQ(r.cStat, 0);
        EXPECT_TRUE(r.xmlProcessado.isEmpty());
        EXPECT_TRUE(r.protocolo.isEmpty());
        EXPECT_EQ(estados.last(), EstadoServico::Ocioso);
    }
}

TEST(ServicosSefaz, SemCertificadoDoClienteAConexaoERecusada)
{
    sefaz().responde(107);
    const qsizetype antes = sefaz().requisicoes().size();
    const int recusados = sefaz().handshakesRecusados();
    // The server's CA is trusted but no client certificate is set, so the fake refuses the
    // handshake.
    ConexaoSoap conexao;
    conexao.cadeiaCertificados = FakeSefaz::caServidor();
    conexao.aguardarMs = 2000;
    const RespostaSoap r = postaSoap(sefaz().endereco() + "/NFeStatusServico4", ServicoSefaz::StatusServico,
                                     pedidoStatus(Ambiente::Homologacao, "SP"), conexao);
    EXPECT_EQ(r.erro, ErroRede::Outro);
    EXPECT_TRUE(r.retorno.isEmpty());
    // The count of requests is unchanged: nothing reached the service.
    EXPECT_EQ(sefaz().requisicoes().size(), antes);
    // The count of refused handshakes grows by exactly one.
    EXPECT_EQ(sefaz().handshakesRecusados(recusados + 1), recusados + 1);

    // The same call with the certificate goes through; a server of an unknown authority does not.
    const CertificadoA1 cert = CertificadoA1::carrega(certificados().pfx, SenhaPfx);
    // The connection points at the local certificate, which stays in scope for every call below.
    conexao.certificado = &cert;
    const RespostaSoap ok = postaSoap(sefaz().endereco() + "/NFeStatusServico4", ServicoSefaz::StatusServico,
                                      pedidoStatus(Ambiente::Homologacao, "SP"), conexao);
    EXPECT_EQ(ok.erro, ErroRede::Nenhum) << ok.mensagem.toStdString();
    EXPECT_EQ(leRetorno(ServicoSefaz::StatusServico, ok.retorno).cStat, 107);
    // The tests' CA in place of the fake server's CA: the server certificate is not verified, and
    // the call fails with Outro.
    conexao.cadeiaCertificados = certificados().ca;
    EXPECT_EQ(postaSoap(sefaz().endereco() + "/NFeStatusServico4", ServicoSefaz::StatusServico,
                        pedidoStatus(Ambiente::Homologacao, "SP"), conexao).erro,
              ErroRede::Outro);
}

TEST(ServicosSefaz, CodigosDoCurlNasCategorias)
{
    // `conectado` splits the timeout code. Before a connection it is TempoEsgotado; after one it
    // is TempoSocketEsgotado. TLS and peer-verification failures stay in Outro.
    const struct
    {
        CURLcode codigo;
        bool conectado;
        ErroRede erro;
    } casos[] = {
        {CURLE_OK, true, ErroRede::Nenhum},
        {CURLE_COULDNT_RESOLVE_HOST, false, ErroRede::NomeNaoResolvido},
        {CURLE_COULDNT_RESOLVE_PROXY, false, ErroRede::NomeNaoResolvido},
        {CURLE_COULDNT_CONNECT, false, ErroRede::ConexaoRecusada},
        {CURLE_OPERATION_TIMEDOUT, false, ErroRede::TempoEsgotado},
        {CURLE_OPERATION_TIMEDOUT, true, ErroRede::TempoSocketEsgotado},
        {CURLE_SSL_CONNECT_ERROR, false, ErroRede::Outro},
        {CURLE_PEER_FAILED_VERIFICATION, false, ErroRede::Outro},
        {CURLE_GOT_NOTHING, true, ErroRede::Outro},
        {CURLE_RECV_ERROR, true, ErroRede::Outro},
    };
    for (const auto &c : casos)
        EXPECT_EQ(erroRedeDoCurl(c.codigo, c.conectado), c.erro) << c.codigo;
}

TEST(ServicosSefaz, EnderecosPorEstadoModeloEAmbiente)
{
    struct Caso
    {
        ServicoSefaz servico;
        Modelo modelo;
        const char *uf;
        Ambiente ambiente;
        const char *url;
    };
    // Lowercase "sp" is accepted. MA's document services go to shared hosts. RJ and MA have no
    // registry consult, and an unknown state such as "XX" has no address at all; both give an
    // empty string.
    const Caso casos[] = {
        {ServicoSefaz::Autorizacao, Modelo::NFCe, "SP", Ambiente::Producao, "https://nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx"},
        {ServicoSefaz::Autorizacao, Modelo::NFe, "sp", Ambiente::Homologacao, "https://homologacao.nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx"},
        {ServicoSefaz::StatusServico, Modelo::NFe, "MA", Ambiente::Producao, "https://www.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx"},
        {ServicoSefaz::RecepcaoEvento, Modelo::NFCe, "MA", Ambiente::Producao, "https://nfce.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx"},
        {ServicoSefaz::Inutilizacao, Modelo::NFCe, "PE", Ambiente::Homologacao, "https://nfce-homologacao.svrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx"},
        {ServicoSefaz::ConsultaProtocolo, Modelo::NFe, "MG", Ambiente::Producao, "https://nfe.fazenda.mg.gov.br/nfe2/services/NFeConsultaProtocolo4"},
        {ServicoSefaz::ConsultaCadastro, Modelo::NFCe, "RS", Ambiente::Producao, "https://cad.sefazrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx"},
        {ServicoSefaz::ConsultaCadastro, Modelo::NFe, "SC", Ambiente::Producao, "https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx"},
        {ServicoSefaz::ConsultaCadastro, Modelo::NFe, "RJ", Ambiente::Producao, ""},
        {ServicoSefaz::ConsultaCadastro, Modelo::NFe, "MA", Ambiente::Producao, ""},
        {ServicoSefaz::Autorizacao, Modelo::NFCe, "XX", Ambiente::Producao, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(enderecoServico(c.servico, c.modelo, c.uf, c.ambiente), QString::fromLatin1(c.url)) << c.uf;

    // Every state has every document service, in both models and environments.
    const QStringList ufs = QString("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO").split(' ');
    for (const QString &uf : ufs) {
        EXPECT_GT(codigoUf(uf), 10) << uf.toStdString();
        for (Modelo m : {Modelo::NFe, Modelo::NFCe})
            for (Ambiente a : {Ambiente::Producao, Ambiente::Homologacao})
                for (int s = 0; s < int(ServicoSefaz::ConsultaCadastro); ++s)
                    EXPECT_TRUE(enderecoServico(ServicoSefaz(s), m, uf, a).startsWith("https://")) << uf.toStdString() << s;
    }
    EXPECT_EQ(codigoUf("SP"), 35);
    // An empty state code gives 0.
    EXPECT_EQ(codigoUf(""), 0);
    EXPECT_EQ(acaoSoap(ServicoSefaz::Autorizacao), "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote");
}

TEST(ServicosSefaz, PedidoErradoNaoSaiEDizOMotivo)
{
    NfeEngineImpl motor;
    ConfiguracaoNFe cfg = configuracaoSefaz();
    motor.configura(cfg);
    QList<EstadoServico> estados;
    motor.aoMudarEstado([&](EstadoServico e) { estados << e; });
    // Count taken before the bad calls; it must still hold after them.
    const qsizetype antes = sefaz().requisicoes().size();
    struct Caso
    {
        std::function<void()> chamada;
        QString mensagem;
    };
    const Caso casos[] = {
        {[&] { motor.cancelar(ChaveNFCe, "135260000000001", "Desistiu", 1); },
         "A justificativa do cancelamento deve ter de 15 a 255 caracteres."},
        {[&] { motor.cancelar(ChaveNFCe.left(43) + "0", "135260000000001", "Cliente desistiu da compra", 1); },
         "Chave de acesso inválida: " + ChaveNFCe.left(43) + "0"},
        {[&] { motor.cancelar(ChaveNFCe, "", "Cliente desistiu da compra", 1); }, "Protocolo de autorização inválido: "},
        {[&] { motor.cartaCorrecao(ChaveNFCe, "Complemento do endereco", 21); },
         "Sequência da carta de correção inválida: 21 (de 1 a 20)."},
        {[&] { motor.inutilizar(CnpjEmitente, 2026, 1, 12, 10, "Numeracao pulada por falha"); },
         "Faixa de numeração inválida: série 1, de 12 a 10."},
        {[&] { motor.consultaCadastro("SP", " "); }, "Informe o CNPJ, CPF ou inscrição estadual da consulta."},
    };
    for (const Caso &c : casos) {
        try {
            c.chamada();
            // Reached only if the call returned instead of throwing.
            ADD_FAILURE() << "sent: " << c.mensagem.toStdString();
        } catch (const ErroNFe &e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
    }
    // None of the refused calls reached the fake.
    EXPECT_EQ(sefaz().requisicoes().size(), antes);

    // Without the test address: a state without the registry consult, and no state at all.
    cfg.enderecoServicos.clear();
    motor.configura(cfg);
    estados.clear();
    try {
        motor.consultaCadastro("RJ", "11222333000181");
        ADD_FAILURE();
    } catch (const ErroNFe &e) {
        EXPECT_EQ(e.mensagem(), "A SEFAZ de RJ não oferece a consulta de cadastro.");
    }
    // The state still goes to ConsultandoCadastro and back to Ocioso, even though the call throws
    // for lack of an address.
    EXPECT_EQ(estados, QList<EstadoServico>({EstadoServico::ConsultandoCadastro, EstadoServico::Ocioso}));
    // With no state configured, even the status call refuses before sending.
    cfg.uf.clear();
    motor.configura(cfg);
    try {
        motor.statusServico();
        ADD_FAILURE();
    } catch (const ErroNFe &e) {
        EXPECT_EQ(e.mensagem(), "Informe a UF do emitente nas configurações fiscais.");
    }
}

// An answer that declares entities would grow without limit into the message shown: any
// DOCTYPE is refused, and the answer decides nothing.
TEST(ServicosSefaz, RespostaComDoctypeERecusada)
{
    NfeEngineImpl motor;
    motor.configura(configuracaoSefaz());
    // Nested entities: a is 2 characters, b is ten a's (20), and c is ten b's (200). Each further
    // level would multiply the size by ten.
    sefaz().antesDoEnvelope("<!DOCTYPE soap:Envelope [<!ENTITY a \"ha\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>");
    // The body uses &c; in xMotivo, so "haha" would show up only if the entities were expanded.
    sefaz().respondeCom([](const RequisicaoSefaz &) {
        return QByteArray("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "<cStat>107</cStat><xMotivo>&c;</xMotivo></retConsStatServ>");
    });
    const RetornoServico r = motor.statusServico();
    // The prefix and the default answer are put back right after the call, before any check.
    sefaz().antesDoEnvelope({});
    sefaz().responde(107);
    EXPECT_EQ(r.cStat, 0);
    EXPECT_FALSE(r.xMotivo.contains("haha"));
    EXPECT_EQ(r.erroRede, ErroRede::Outro);
    EXPECT_TRUE(r.mensagemRede.contains("DOCTYPE")) << r.mensagemRede.toStdString();
}

TEST(ServicosSefaz, RespostaSemStatusNaoDecideESoapGuardadoQuandoPedido)
{
    QTemporaryDir pasta;
    NfeEngineImpl motor;
    ConfiguracaoNFe cfg = configuracaoSefaz();
    // Saving turned on, into a subfolder of a temporary directory that is removed when the test
    // ends.
    cfg.salvarSoap = true;
    cfg.pastaSalvar = QDir(pasta.path()).filePath("soap");
    motor.configura(cfg);
    sefaz().respondeCom([](const RequisicaoSefaz &) {
        return QByteArray("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "</retConsStatServ>");
    });
    const RetornoServico r = motor.statusServico();
    // The default scripted answer is restored for later tests.
    sefaz().responde(107);
    EXPECT_EQ(r.erroRede, ErroRede::Outro);
    // Without cStat the answer is reported as a failure, not as a status.
    EXPECT_EQ(r.mensagemRede, "Resposta da SEFAZ sem o status (cStat).");

    // Sorted by name; the answer's file comes first when both names share their start, since "r"
    // sorts before "s".
    const QStringList arquivos = QDir(cfg.pastaSalvar).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_TRUE(arquivos[0].endsWith("-NFeStatusServico4-ret-soap.xml"));
    EXPECT_TRUE(arquivos[1].endsWith("-NFeStatusServico4-soap.xml"));
    QFile enviado(QDir(cfg.pastaSalvar).filePath(arquivos[1]));
    ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
    const QByteArray envelope = enviado.readAll();
    EXPECT_TRUE(envelope.contains("<consStatServ"));
    // The saved envelope must not contain the certificate password.
    EXPECT_FALSE(envelope.contains(SenhaPfx));
}

TEST(ServicosSefaz, FakeSefazComCertificadosProprios)
{
    // What the program's other tests use: the fake's own authority issues their A1.
    FakeSefaz propria;
    NfeEngineImpl motor;
    ConfiguracaoNFe cfg = configuracaoSefaz();
    cfg.enderecoServicos = propria.endereco();
    // A certificate for this CNPJ and password, issued by this fake's own authority.
    cfg.certificado = FakeSefaz::emiteA1("11222333000181", "senha");
    cfg.senhaCertificado = "senha";
    motor.configura(cfg);
    EXPECT_EQ(motor.certificado().cnpj(), "11222333000181");
    const RetornoServico r = motor.statusServico();
    EXPECT_EQ(r.erroRede, ErroRede::Nenhum) << r.mensagemRede.toStdString();
    EXPECT_EQ(r.cStat, 107);
    // Exactly one request reached this fake and none other.
    EXPECT_EQ(propria.requisicoes().size(), 1);

    // The tests' authority of this folder is not the fake's: refused in the handshake.
    cfg.certificado = certificados().pfx;
    cfg.senhaCertificado = SenhaPfx;
    motor.configura(cfg);
    EXPECT_EQ(motor.statusServico().erroRede, ErroRede::Outro);
    // The refused handshake is counted on this fake.
    EXPECT_EQ(propria.handshakesRecusados(1), 1);
}
