// The MF-e integrator's folder exchange against a stand-in integrator on its own thread: the
// request and its answer, the error answer, the time-out (with the request taken back), other
// answers left alone, missing folders; the error message rule; the payment validator's
// requests; a sale through the integrator to the emulator.

#include "Fixture.h"

#include "nfe/ChaveAcesso.h"
#include "sat/EmuladorSat.h"
#include "sat/ErroSat.h"
#include "sat/FakeIntegrador.h"
#include "sat/IntegradorPastas.h"
#include "sat/SatEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavo::sat;

namespace {

class PastasIntegrador : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        QDir(raiz.path()).mkpath(QStringLiteral("Input"));
        QDir(raiz.path()).mkpath(QStringLiteral("Output"));
        config.pastaEntrada = raiz.filePath(QStringLiteral("Input"));
        config.pastaSaida = raiz.filePath(QStringLiteral("Output"));
        config.tempoLimiteMs = 10000;
    }

    QStringList arquivos(const QString &pasta) const { return QDir(pasta).entryList(QDir::Files); }

    QString erroDe(const std::function<void()> &acao)
    {
        try {
            acao();
        } catch (const ErroSat &e) {
            return e.mensagem();
        }
        return {};
    }

    QTemporaryDir raiz;
    ConfiguracaoIntegrador config;
};

} // namespace

TEST_F(PastasIntegrador, PedidoERespostaPeloIdentificador)
{
    RequisicaoIntegrador recebida;
    FakeIntegrador fake(config, [&](const RequisicaoIntegrador &r) {
        recebida = r;
        return FakeIntegrador::Resposta::comRetorno(QStringLiteral("000042|08000|SAT em operação||"));
    });
    fake.start();

    // An answer of another request already in the output folder stays there.
    const QString alheia = QDir(config.pastaSaida).filePath(QStringLiteral("999-resposta.xml"));
    {
        QFile f(alheia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FakeIntegrador::xmlDaResposta(QStringLiteral("999"), QStringLiteral("outra")));
    }

    IntegradorPastas integrador(config);
    integrador.sorteioIdentificador([] { return QStringLiteral("123"); });
    const RespostaIntegrador r = integrador.envia(
        {QStringLiteral("MF-e"), QStringLiteral("ConsultarSAT"), {{QStringLiteral("numeroSessao"), QStringLiteral("42")}}});
    EXPECT_EQ(r.identificador, QStringLiteral("123"));
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(r.codigo, QStringLiteral("AP"));
    EXPECT_EQ(r.retorno, QStringLiteral("000042|08000|SAT em operação||"));
    EXPECT_EQ(recebida.componente, QStringLiteral("MF-e"));
    EXPECT_EQ(recebida.metodo, QStringLiteral("ConsultarSAT"));
    ASSERT_EQ(recebida.parametros.size(), 1);
    EXPECT_EQ(recebida.parametros[0].second, QStringLiteral("42"));
    EXPECT_TRUE(arquivos(config.pastaEntrada).isEmpty());
    EXPECT_EQ(arquivos(config.pastaSaida), QStringList{QStringLiteral("999-resposta.xml")});
}

TEST_F(PastasIntegrador, RespostaDeErro)
{
    FakeIntegrador fake(config, [](const RequisicaoIntegrador &) {
        return FakeIntegrador::Resposta::comErro(QStringLiteral("1"), QStringLiteral("Chave de acesso do validador inválida"));
    });
    fake.start();
    IntegradorPastas integrador(config);
    const RespostaIntegrador r = integrador.envia(requisicaoPagamento({}));
    EXPECT_TRUE(r.erro);
    EXPECT_EQ(r.mensagemErro, QStringLiteral("Chave de acesso do validador inválida"));
    EXPECT_EQ(fake.recebidas(), QStringList{QStringLiteral("VFP-e.EnviarPagamento")});
}

TEST_F(PastasIntegrador, TempoEsgotadoRetiraOPedido)
{
    config.tempoLimiteMs = 300;
    const QString esperado = QStringLiteral("O Integrador não respondeu em 0.3 segundos.\nPastas: %1 e %2")
                                 .arg(config.pastaEntrada, config.pastaSaida);
    {
        // An integrator that takes the request and never answers.
        FakeIntegrador mudo(config, [](const RequisicaoIntegrador &) { return FakeIntegrador::Resposta::silencio(); });
        mudo.start();
        IntegradorPastas integrador(config);
        EXPECT_EQ(erroDe([&] { integrador.envia({QStringLiteral("MF-e"), QStringLiteral("ConsultarSAT"), {}}); }), esperado);
        mudo.para();
        EXPECT_EQ(mudo.recebidas().size(), 1);
    }
    {
        // No integrator at all: the request is taken back.
        IntegradorPastas integrador(config);
        integrador.sorteioIdentificador([] { return QStringLiteral("77"); });
        EXPECT_EQ(erroDe([&] { integrador.envia({QStringLiteral("MF-e"), QStringLiteral("ConsultarSAT"), {}}); }), esperado);
        EXPECT_TRUE(arquivos(config.pastaEntrada).isEmpty());
    }
}

TEST_F(PastasIntegrador, PastasQueFaltam)
{
    const QString falta = raiz.filePath(QStringLiteral("nao-ha"));
    ConfiguracaoIntegrador semEntrada = config;
    semEntrada.pastaEntrada = falta;
    ConfiguracaoIntegrador semSaida = config;
    semSaida.pastaSaida = falta;
    EXPECT_EQ(erroDe([&] { IntegradorPastas(semEntrada).envia({}); }),
              QStringLiteral("Pasta de entrada do Integrador não existe: ") + falta);
    EXPECT_EQ(erroDe([&] { IntegradorPastas(semSaida).envia({}); }),
              QStringLiteral("Pasta de saída do Integrador não existe: ") + falta);
}

TEST(Integrador, MensagemDeErro)
{
    const QString erro = QString::fromUtf8(
        FakeIntegrador::xmlDoErro(QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("Valor inválido")));
    const struct
    {
        QString xml;
        QString mensagem;
    } casos[] = {
        {erro, QStringLiteral("Valor inválido")},
        {QStringLiteral("<Integrador><Resposta>ok</Resposta></Integrador>"), QStringLiteral("<Integrador><Resposta>ok</Resposta></Integrador>")},
        {QStringLiteral("Erro sem Valor em XML"), QString()},
        {QStringLiteral("<Erro><Codigo>1</Codigo></Erro><!-- Valor -->"), QString()},
        {QStringLiteral("resposta qualquer"), QStringLiteral("resposta qualquer")},
        // A file with a DOCTYPE is not read: its entities never become the message.
        {QStringLiteral("<!DOCTYPE Integrador [<!ENTITY m \"Valor secreto\">]><Integrador><Erro><Valor>&m;</Valor></Erro>"
                        "</Integrador>"),
         QString()},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.xml.toStdString());
        EXPECT_EQ(mensagemDeErroMFe(caso.xml), caso.mensagem);
    }
}

TEST(Integrador, RespostaComDoctypeNaoELida)
{
    const RespostaIntegrador r = leRespostaIntegrador(
        "<?xml version=\"1.0\"?><!DOCTYPE Integrador [<!ENTITY id \"42\">]><Integrador><Identificador><Valor>&id;</Valor>"
        "</Identificador><IntegradorResposta><Codigo>AP</Codigo></IntegradorResposta></Integrador>");
    EXPECT_TRUE(r.identificador.isEmpty());
    EXPECT_TRUE(r.codigo.isEmpty());
}

TEST(Integrador, PedidosDoValidadorDePagamento)
{
    PagamentoValidador p;
    p.chaveAcessoValidador = QStringLiteral("25CFE38D-3B92-46C0-91CA-CFF751A82D3D");
    p.chaveRequisicao = QStringLiteral("{26359854-5698-1365-9856-965478231456}");
    p.estabelecimento = QStringLiteral("1");
    p.serialPos = QStringLiteral("POS-123");
    p.cnpj = QStringLiteral("11222333000181");
    p.icmsBase = tavo::sat::teste::v("10,5");
    p.valorTotalVenda = tavo::sat::teste::v("100");
    p.origemPagamento = QStringLiteral("Caixa 1");
    QString id;
    const RequisicaoIntegrador lida = leRequisicaoIntegrador(xmlDaRequisicao(QStringLiteral("9"), requisicaoPagamento(p)), &id);
    EXPECT_EQ(id, QStringLiteral("9"));
    EXPECT_EQ(lida.componente, QStringLiteral("VFP-e"));
    EXPECT_EQ(lida.metodo, QStringLiteral("EnviarPagamento"));
    const auto valor = [&](const char *nome) {
        for (const auto &[n, v] : lida.parametros)
            if (n == QLatin1String(nome))
                return v;
        return QStringLiteral("(ausente)");
    };
    EXPECT_EQ(valor("ChaveRequisicao"), p.chaveRequisicao);
    EXPECT_EQ(valor("IcmsBase"), QStringLiteral("10.50"));
    EXPECT_EQ(valor("ValorTotalVenda"), QStringLiteral("100.00"));
    EXPECT_EQ(valor("CodigoMoeda"), QStringLiteral("BRL"));
    EXPECT_EQ(valor("HabilitarMultiplosPagamentos"), QStringLiteral("true"));
    EXPECT_EQ(valor("HabilitarControleAntiFraude"), QStringLiteral("false"));
    EXPECT_EQ(valor("EmitirCupomNFCE"), QStringLiteral("false"));
    EXPECT_EQ(valor("OrigemPagamento"), QStringLiteral("Caixa 1"));

    StatusPagamentoValidador s;
    s.parcelas = 3;
    s.valorPagamento = tavo::sat::teste::v("33,33");
    const RequisicaoIntegrador status = leRequisicaoIntegrador(xmlDaRequisicao(QStringLiteral("10"), requisicaoStatusPagamento(s)), nullptr);
    EXPECT_EQ(status.metodo, QStringLiteral("EnviarStatusPagamento"));
    EXPECT_EQ(status.parametros.size(), 12);
    EXPECT_TRUE(status.parametros.contains(qMakePair(QStringLiteral("Parcelas"), QStringLiteral("3"))));
    EXPECT_TRUE(status.parametros.contains(qMakePair(QStringLiteral("ValorPagamento"), QStringLiteral("33.33"))));
}

TEST_F(PastasIntegrador, VendaPeloIntegradorAoEmulador)
{
    // The stand-in integrator hands each MF-e call to the emulator, as the real one hands it
    // to the device.
    EmuladorSat emulador;
    FakeIntegrador fake(config, [&](const RequisicaoIntegrador &r) {
        QMap<QString, QString> p;
        for (const auto &[nome, valor] : r.parametros)
            p[nome] = valor;
        const int sessao = p.value(QStringLiteral("numeroSessao")).toInt();
        QByteArray resposta;
        if (r.metodo == QLatin1String("ConsultarSAT"))
            resposta = emulador.consultarSat(sessao);
        else if (r.metodo == QLatin1String("EnviarDadosVenda"))
            resposta = emulador.enviarDadosVenda(sessao, p.value(QStringLiteral("codigoDeAtivacao")),
                                                 p.value(QStringLiteral("dadosVenda")).toUtf8());
        else
            return FakeIntegrador::Resposta::comErro(QStringLiteral("9"), QStringLiteral("Método não atendido"));
        return FakeIntegrador::Resposta::comRetorno(QString::fromUtf8(resposta));
    });
    fake.start();

    ConfiguracaoSat c;
    c.modelo = ModeloSat::Integrador;
    c.integrador = config;
    c.codigoAtivacao = QStringLiteral("12345678");
    c.identificacao = tavo::sat::teste::identificacao();
    SatEngine motor;
    motor.configura(c);
    motor.inicializar();
    EXPECT_EQ(motor.consultarSat().codigoRetorno, kSatEmOperacao);
    const RespostaSat venda = motor.enviarVenda(tavo::sat::teste::cupom());
    ASSERT_EQ(venda.codigoRetorno, kVendaAceita) << textoDoErro(venda).toStdString();
    EXPECT_TRUE(tavo::nfe::chaveValida(venda.chave));
    EXPECT_EQ(venda.valorTotal, tavo::sat::teste::v("39,00"));
    EXPECT_EQ(erroDe([&] { motor.consultarStatusOperacional(); }), QStringLiteral("Método não atendido"));
    EXPECT_EQ(fake.recebidas(),
              (QStringList{QStringLiteral("MF-e.ConsultarSAT"), QStringLiteral("MF-e.EnviarDadosVenda"),
                           QStringLiteral("MF-e.ConsultarStatusOperacional")}));
}
