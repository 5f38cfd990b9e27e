// The engine over the emulator: the device ready, a sale accepted and its CF-e read back (key,
// number, serial, date, values, change, files kept), the refusals with their code and message,
// the activation code and signature asked through the callbacks, the session checked, the
// last sale cancelled.

#include "Fixture.h"

#include "nfe/ChaveAcesso.h"
#include "sat/EmuladorSat.h"
#include "sat/ErroSat.h"
#include "sat/SatEngine.h"
#include "sys/Clock.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavo::sat;
using namespace tavo::sat::teste;

namespace {

class SatEngineWithEmulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavo::Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(23, 15, 30)));
        config.modelo = ModeloSat::Emulador;
        config.codigoAtivacao = QStringLiteral("12345678");
        config.identificacao = identificacao();
        config.pastaVendas = pastas.filePath(QStringLiteral("vendas"));
        config.pastaEnvios = pastas.filePath(QStringLiteral("envios"));
        config.pastaCancelamentos = pastas.filePath(QStringLiteral("cancelamentos"));
        motor = std::make_unique<SatEngine>([this](const ConfiguracaoSat &) {
            auto e = std::make_unique<EmuladorSat>();
            emulador = e.get();
            return e;
        });
        motor->configura(config);
        motor->sorteioSessao([this] { return ++sessao; });
        motor->inicializar();
    }
    void TearDown() override { tavo::Clock::setFixed(QDateTime()); }

    QTemporaryDir pastas;
    ConfiguracaoSat config;
    std::unique_ptr<SatEngine> motor;
    EmuladorSat *emulador = nullptr;
    int sessao = 100;
};


} // namespace

TEST_F(SatEngineWithEmulator, ConsultaProntoEOcupado)
{
    const RespostaSat pronto = motor->consultarSat();
    EXPECT_EQ(pronto.codigoRetorno, kSatEmOperacao);
    EXPECT_TRUE(pronto.texto.contains("|08000|"));
    EXPECT_EQ(pronto.sessao, 101);

    emulador->emOperacao = false;
    const RespostaSat ocupado = motor->consultarSat();
    EXPECT_EQ(ocupado.codigoRetorno, 8098);
    EXPECT_FALSE(ocupado.texto.contains("8000"));

    const RespostaSat status = motor->consultarStatusOperacional();
    EXPECT_EQ(status.codigoRetorno, kStatusOperacional);
    EXPECT_EQ(status.campos.value(5), QStringLiteral("900004019"));
}

TEST_F(SatEngineWithEmulator, VendaAceitaLidaDeVolta)
{
    const RespostaSat r = motor->enviarVenda(cupom());
    ASSERT_EQ(r.codigoRetorno, kVendaAceita) << textoDoErro(r).toStdString();
    EXPECT_TRUE(tavo::nfe::chaveValida(r.chave));
    EXPECT_TRUE(r.chave.startsWith(QStringLiteral("352612") + QStringLiteral("11222333000181") + QStringLiteral("59")));
    EXPECT_EQ(r.numeroCFe, 1);
    EXPECT_EQ(r.numeroSerie, QStringLiteral("900004019"));
    EXPECT_EQ(r.dataHora, QDateTime(QDate(2026, 12, 12), QTime(23, 15, 30)));
    EXPECT_EQ(r.valorTotal, v("39,00"));
    EXPECT_EQ(r.cpfCnpj, QStringLiteral("11144477735"));
    EXPECT_FALSE(r.assinaturaQrCode.isEmpty());

    QDomDocument cfe;
    ASSERT_TRUE(cfe.setContent(r.xml));
    const QDomElement inf = cfe.documentElement().firstChildElement(QStringLiteral("infCFe"));
    EXPECT_EQ(inf.attribute(QStringLiteral("Id")), QStringLiteral("CFe") + r.chave);
    EXPECT_EQ(texto(cfe, "infCFe/ide/nCFe"), QStringLiteral("000001"));
    EXPECT_EQ(texto(cfe, "infCFe/ide/nserieSAT"), QStringLiteral("900004019"));
    EXPECT_EQ(texto(cfe, "infCFe/ide/dEmi"), QStringLiteral("20261212"));
    EXPECT_EQ(texto(cfe, "infCFe/ide/hEmi"), QStringLiteral("231530"));
    EXPECT_EQ(texto(cfe, "infCFe/ide/cDV"), r.chave.right(1));
    EXPECT_EQ(texto(cfe, "infCFe/ide/signAC"), config.identificacao.signAC);
    EXPECT_EQ(texto(cfe, "infCFe/ide/numeroCaixa"), QStringLiteral("007"));
    EXPECT_EQ(texto(cfe, "infCFe/det/prod/vProd"), QStringLiteral("37.50"));
    EXPECT_EQ(texto(cfe, "infCFe/det/prod/vItem"), QStringLiteral("36.50"));
    // 0,333 x 9,99 = 3,32667, truncated.
    EXPECT_EQ(inf.firstChildElement(QStringLiteral("det")).nextSiblingElement().firstChildElement(QStringLiteral("prod"))
                  .firstChildElement(QStringLiteral("vProd")).text(),
              QStringLiteral("3.32"));
    EXPECT_EQ(texto(cfe, "infCFe/total/ICMSTot/vProd"), QStringLiteral("40.82"));
    EXPECT_EQ(texto(cfe, "infCFe/total/ICMSTot/vDesc"), QStringLiteral("1.00"));
    EXPECT_EQ(texto(cfe, "infCFe/total/vCFe"), QStringLiteral("39.00"));
    EXPECT_EQ(texto(cfe, "infCFe/pgto/vTroco"), QStringLiteral("11.00"));

    // The CF-e kept by issuer and month; the sale data sent too.
    QFile guardado(QDir(config.pastaVendas).filePath(QStringLiteral("11222333000181/202612/AD") + r.chave + QStringLiteral(".xml")));
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardado.readAll(), r.xml);
    QFile enviado(QDir(config.pastaEnvios).filePath(QStringLiteral("11222333000181/202612/ENV000101.xml")));
    ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
    EXPECT_EQ(enviado.readAll(), motor->ultimosDadosVenda());

    // The next one takes the next number.
    const RespostaSat segunda = motor->enviarVenda(cupom());
    EXPECT_EQ(segunda.numeroCFe, 2);
    EXPECT_NE(segunda.chave, r.chave);
    EXPECT_TRUE(tavo::nfe::chaveValida(segunda.chave));
}

TEST_F(SatEngineWithEmulator, RecusasTemCodigoEMensagem)
{
    struct Caso
    {
        const char *nome;
        std::function<void(ConfiguracaoSat &, CupomCFe &, EmuladorSat &)> prepara;
        int codigoRetorno;
        QString texto;
    };
    const Caso casos[] = {
        {"código de ativação", [](ConfiguracaoSat &c, CupomCFe &, EmuladorSat &) { c.codigoAtivacao = QStringLiteral("00000000"); },
         6001, QStringLiteral("6001 - Código de ativação inválido.")},
        {"pagamento curto", [](ConfiguracaoSat &, CupomCFe &cupom, EmuladorSat &) { cupom.pagamentos.removeLast(); },
         6010, QStringLiteral("1999 - Erro de validação do conteúdo: pagamentos (30.00) menores que o total (39.00).")},
        {"emitente sem CNPJ", [](ConfiguracaoSat &c, CupomCFe &, EmuladorSat &) { c.identificacao.cnpjEmitente.clear(); },
         6010, QStringLiteral("1999 - Erro de validação do conteúdo: identificação incompleta.")},
        {"recusa do roteiro",
         [](ConfiguracaoSat &, CupomCFe &, EmuladorSat &e) {
             e.recusarProximaVenda = EmuladorSat::Recusa{6098, 1234, QStringLiteral("SAT em processamento.")};
         },
         6098, QStringLiteral("1234 - SAT em processamento.")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ConfiguracaoSat c = config;
        CupomCFe venda = cupom();
        caso.prepara(c, venda, *emulador);
        motor->configura(c);
        const RespostaSat r = motor->enviarVenda(venda);
        EXPECT_EQ(r.codigoRetorno, caso.codigoRetorno);
        EXPECT_EQ(textoDoErro(r), caso.texto);
        EXPECT_TRUE(r.chave.isEmpty());
        EXPECT_TRUE(r.xml.isEmpty());
    }
    EXPECT_TRUE(emulador->ultimaChave().isEmpty());
    EXPECT_FALSE(QDir(config.pastaVendas).exists());
}

TEST_F(SatEngineWithEmulator, CodigoEAssinaturaPedidosPorCallback)
{
    ConfiguracaoSat c = config;
    c.codigoAtivacao.clear();
    c.identificacao.signAC.clear();
    motor->configura(c);
    EXPECT_THROW(motor->enviarVenda(cupom()), ErroSat);   // nobody to ask

    int pedidosCodigo = 0;
    int pedidosAssinatura = 0;
    motor->aoPedirCodigoAtivacao([&] { ++pedidosCodigo; return QStringLiteral("12345678"); });
    motor->aoPedirAssinatura([&] { ++pedidosAssinatura; return QStringLiteral("ASSINATURA DO CALLBACK"); });
    const RespostaSat r = motor->enviarVenda(cupom());
    EXPECT_EQ(r.codigoRetorno, kVendaAceita);
    EXPECT_EQ(pedidosCodigo, 1);
    EXPECT_EQ(pedidosAssinatura, 1);
    EXPECT_TRUE(motor->ultimosDadosVenda().contains("<signAC>ASSINATURA DO CALLBACK</signAC>"));
}

TEST_F(SatEngineWithEmulator, CancelaSoAUltima)
{
    const RespostaSat venda = motor->enviarVenda(cupom());
    ASSERT_EQ(venda.codigoRetorno, kVendaAceita);

    const RespostaSat outra = motor->cancelarUltimaVenda(QStringLiteral("35261211222333000181599000040190000991234568"));
    EXPECT_EQ(outra.codigoRetorno, 7007);

    const RespostaSat r = motor->cancelarUltimaVenda(QStringLiteral("CFe") + venda.chave);
    ASSERT_EQ(r.codigoRetorno, kCancelamentoAceito) << textoDoErro(r).toStdString();
    EXPECT_TRUE(tavo::nfe::chaveValida(r.chave));
    EXPECT_EQ(r.numeroCFe, 2);
    EXPECT_EQ(r.valorTotal, v("39,00"));
    QDomDocument canc;
    ASSERT_TRUE(canc.setContent(r.xml));
    EXPECT_EQ(canc.documentElement().tagName(), QStringLiteral("CFeCanc"));
    EXPECT_EQ(canc.documentElement().firstChildElement(QStringLiteral("infCFe")).attribute(QStringLiteral("chCanc")),
              QStringLiteral("CFe") + venda.chave);
    EXPECT_TRUE(QFile::exists(QDir(config.pastaCancelamentos)
                                  .filePath(QStringLiteral("11222333000181/202612/ADC") + r.chave + QStringLiteral(".xml"))));
    // Nothing left to cancel.
    EXPECT_EQ(motor->cancelarUltimaVenda(venda.chave).codigoRetorno, 7007);
}

namespace {

// A device that answers another session than the one it was given.
class FakeDispositivoSat : public DispositivoSat
{
public:
    QByteArray consultarSat(int sessao) override { return QByteArray::number(sessao + 1) + "|08000|SAT em operação||"; }
    QByteArray consultarStatusOperacional(int, const QString &) override { return {}; }
    QByteArray enviarDadosVenda(int, const QString &, const QByteArray &) override { return {}; }
    QByteArray cancelarUltimaVenda(int, const QString &, const QString &, const QByteArray &) override { return {}; }
};

} // namespace

TEST(SatEngine, SessaoDaRespostaConferida)
{
    SatEngine motor([](const ConfiguracaoSat &) { return std::make_unique<FakeDispositivoSat>(); });
    motor.sorteioSessao([] { return 5; });
    motor.inicializar();
    try {
        motor.consultarSat();
        FAIL() << "aceitou a sessão trocada";
    } catch (const ErroSat &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O SAT respondeu à sessão 6 quando a sessão enviada foi 5."));
    }
}

TEST(SatEngine, ModeloDoNomeEDispositivoDoModelo)
{
    EXPECT_EQ(modeloSatDoNome(QStringLiteral("satNenhum")), ModeloSat::Nenhum);
    EXPECT_EQ(modeloSatDoNome(QStringLiteral("satDinamico_cdecl")), ModeloSat::Biblioteca);
    EXPECT_EQ(modeloSatDoNome(QStringLiteral("satDinamico_stdcall")), ModeloSat::Biblioteca);
    EXPECT_EQ(modeloSatDoNome(QStringLiteral("mfe_Integrador_XML")), ModeloSat::Integrador);
    EXPECT_EQ(modeloSatDoNome(QStringLiteral("satEmulador")), ModeloSat::Emulador);
    EXPECT_EQ(modeloSatDoNome(QStringLiteral("satqualquer")), std::nullopt);

    SatEngine motor;
    EXPECT_THROW(motor.inicializar(), ErroSat);   // no model
    ConfiguracaoSat c;
    c.modelo = ModeloSat::Emulador;
    c.codigoAtivacao = QStringLiteral("12345678");
    motor.configura(c);
    motor.inicializar();
    EXPECT_EQ(motor.consultarSat().codigoRetorno, kSatEmOperacao);
    c.modelo = ModeloSat::Biblioteca;
    motor.configura(c);
    EXPECT_FALSE(motor.inicializado());   // another model: the device made before is gone
}
