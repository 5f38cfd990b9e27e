// A SAT receipt on a real database with the software emulator: the steps table (device not
// ready twice or once, a refusal, accepted), the row and the sale written once, the extract
// printed only after the commit, and nothing written when a step fails.

#include "EmissaoCFe.h"

#include "ErroNFCe.h"
#include "ModuloTest.h"
#include "NFCeFixture.h"
#include "NumeracaoNFCe.h"
#include "constantes/AplicativoFiscal.h"
#include "dialog/FakeMessages.h"
#include "sat/EmuladorSat.h"
#include "sat/SatEngine.h"
#include "db/Query.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavo::test {
namespace {

using namespace nfce;

// An emulator whose first `ocupadas` status queries answer busy, and whose sale answer can
// be one the engine cannot read.
class FakeEmuladorOcupado : public sat::EmuladorSat
{
public:
    int ocupadas = 0;
    bool ilegivel = false;
    QByteArray consultarSat(int sessao) override
    {
        emOperacao = ocupadas-- <= 0;
        return EmuladorSat::consultarSat(sessao);
    }
    QByteArray enviarDadosVenda(int sessao, const QString &codigo, const QByteArray &dados) override
    {
        const QByteArray r = EmuladorSat::enviarDadosVenda(sessao, codigo, dados);
        return ilegivel ? QByteArray("lixo") : r;
    }
};

class FakeExtratoCFe : public IExtratoCFe
{
public:
    QList<QByteArray> impressos;
    std::function<void()> aoImprimir;
    void ImprimirExtrato(const QByteArray &xml) override
    {
        impressos << xml;
        if (aoImprimir)
            aoImprimir();
    }
};

class EmissaoCFeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(20, 30, 15)));
        criaCadastros(conn);
        conn.executeScript(QStringLiteral(R"(
INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (1, 'DINHEIRO', 'D');
INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (2, 'CREDITO', 'C');
)"));
        criaVenda(conn, 1, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}}, "3,00", "1,00", "5,00");
        sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES "
                           "(1, 1, 1, 20, 'N')"));
        sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES "
                           "(2, 1, 2, 10, 'N')"));
        sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES "
                           "(3, 1, 2, 0, 'N')"));
        TEntradaNumeracao e = TEntradaNumeracao::doTerminal(conn, 1, QStringLiteral("CAIXA01"));
        e.tipoAplicativo = Texto(AplicativoFiscal::Sat);
        nfce = NumerarNFCe(conn, e).codigo;
        conn.commit();
        dados->idCaixa = 3;
        dados->Lote = 12;

        sat::ConfiguracaoSat c;
        c.modelo = sat::ModeloSat::Emulador;
        c.codigoAtivacao = QStringLiteral("12345678");
        c.identificacao.cnpjSoftwareHouse = QStringLiteral("16716114000172");
        c.identificacao.signAC = QStringLiteral("ASSINATURA");
        c.identificacao.cnpjEmitente = QStringLiteral("12345678000195");
        c.identificacao.ieEmitente = QStringLiteral("111222333444");
        motor.configura(c);
        emissao.emplace(*dados, motor, extrato);
    }
    void TearDown() override
    {
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    // NFCE_MASTER and VENDAS_MASTER as committed, and how many payment rows are left.
    QString estado()
    {
        db::Query q(conn);
        q.setSql(QStringLiteral(
            "SELECT M.SITUACAO, M.MODELO, M.SAT_NUMERO_CFE, M.SAT_NUMERO_SERIE, M.DATA_EMISSAO, M.HORA_SAIDA, "
            "M.PROTOCOLO, V.SITUACAO AS SV, V.FLAG_NFCE, V.LOTE, V.NECF, (SELECT COUNT(*) FROM VENDAS_FPG) AS FPG "
            "FROM NFCE_MASTER M JOIN VENDAS_MASTER V ON V.CODIGO = M.FK_VENDA WHERE M.CODIGO = :C"));
        q.paramByName(QStringLiteral("C")).setAsInteger(nfce);
        q.open();
        QStringList campos;
        for (int i = 0; i < q.fieldCount(); ++i)
            campos << q.field(i).asString().trimmed();
        return campos.join(QLatin1Char('|'));
    }

    QStringList vendasRecebidas() const
    {
        return emulador ? emulador->chamadas.filter(QStringLiteral("EnviarDadosVenda")) : QStringList();
    }

    FakeEmuladorOcupado *emulador = nullptr;
    int ocupadas = 0;
    bool ilegivel = false;
    std::optional<sat::EmuladorSat::Recusa> recusa;
    sat::SatEngine motor{[this](const sat::ConfiguracaoSat &) {
        auto e = std::make_unique<FakeEmuladorOcupado>();
        e->ocupadas = ocupadas;
        e->recusarProximaVenda = recusa;
        e->ilegivel = ilegivel;
        emulador = e.get();
        return e;
    }};
    FakeExtratoCFe extrato;
    ui::FakeMessages mensagens;
    std::optional<TEmissaoCFe> emissao;
    int nfce = 0;
};

const char *const Aberta = "O|59|||12/12/2026|||||||3";

TEST_F(EmissaoCFeTest, PassosDoCupom)
{
    struct Caso
    {
        const char *nome;
        int ocupadas;                 // status queries answered busy
        bool recusa;                  // the device refuses the sale
        bool ilegivel;                // its answer cannot be read
        const char *erro;             // a part of the message; empty: issued
        int vendas;                   // sales the device received
        const char *estado;
    };
    const Caso casos[] = {
        {"ocupado duas vezes", 2, false, false, "|08098|SAT em processamento. Tente novamente.", 0, Aberta},
        {"recusado", 0, true, false, "1234 - Rejeição: valor inválido", 1, Aberta},
        {"resposta ilegível", 0, false, true, "Ocorreu o seguinte erro ao tentar enviar o CF-e:\nResposta do SAT inválida: \"lixo\"", 1, Aberta},
        {"ocupado uma vez", 1, false, false, "", 1, "T|59|1|900004019|12/12/2026|20:30:15||F|S|12|100|2"},
    };
    for (const Caso &c : casos) {
        ocupadas = c.ocupadas;
        ilegivel = c.ilegivel;
        recusa.reset();
        if (c.recusa)
            recusa = sat::EmuladorSat::Recusa{6010, 1234, QStringLiteral("Rejeição: valor inválido")};
        extrato.impressos.clear();
        QString erro;
        try {
            EXPECT_TRUE(emissao->EmitirCFe(nfce));
        } catch (const ErroNFCe &e) {
            erro = e.mensagem();
        }
        EXPECT_TRUE(*c.erro ? erro.contains(QString::fromUtf8(c.erro)) : erro.isEmpty())
            << c.nome << " gave " << erro.toStdString();
        // The status query's answer is never shown as the sale's.
        EXPECT_FALSE(erro.contains(QLatin1String("8000 - "))) << c.nome;
        EXPECT_EQ(vendasRecebidas().size(), c.vendas) << c.nome;
        EXPECT_EQ(estado(), QLatin1String(c.estado)) << c.nome;
        EXPECT_EQ(extrato.impressos.size(), *c.erro ? 0 : 1) << c.nome;
    }
}

TEST_F(EmissaoCFeTest, AceitoGravadoUmaVezAntesDoExtrato)
{
    QString gravadoAoImprimir;
    extrato.aoImprimir = [&] { gravadoAoImprimir = estado().left(1); };
    ASSERT_TRUE(emissao->EmitirCFe(nfce));
    // The printer saw the receipt already committed (read by the test's own connection).
    EXPECT_EQ(gravadoAoImprimir, "T");
    ASSERT_EQ(extrato.impressos.size(), 1);

    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT CHAVE, XML FROM NFCE_MASTER WHERE CODIGO = :C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(nfce);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asString(), emulador->ultimaChave());
    EXPECT_EQ(q.fieldByName(QStringLiteral("XML")).asString().toUtf8(), extrato.impressos[0]);
    EXPECT_TRUE(extrato.impressos[0].contains("<vCFe>30.00</vCFe>")) << extrato.impressos[0].toStdString();
    // SAT receipts move no fiscal stock.
    EXPECT_EQ(coluna(QStringLiteral("SELECT SUM(QTD_FISCAL) FROM PRODUTO")), QStringList{"200"});

    // Never sent twice: F6 again on an issued receipt stops before the device.
    const QString erro = nfce::erroDe([&] { emissao->EmitirCFe(nfce); });
    EXPECT_EQ(erro, "O cupom fiscal 100 desta venda já foi emitido e não será enviado de novo.");
    EXPECT_EQ(vendasRecebidas().size(), 1);
}

TEST_F(EmissaoCFeTest, FalhaDaImpressoraNaoDesfazOCupom)
{
    extrato.aoImprimir = [] { throw std::runtime_error("IMPRESSORA SEM PAPEL"); };
    EXPECT_TRUE(emissao->EmitirCFe(nfce));
    EXPECT_EQ(estado().left(1), "T");
    EXPECT_EQ(mensagens.texts(), QStringList{"O CF-e 1 foi emitido e gravado, mas o extrato não foi impresso:\n"
                                             "IMPRESSORA SEM PAPEL"});
}

TEST_F(EmissaoCFeTest, NadaGravadoQuandoOutroTerminalJaEmitiu)
{
    // The device accepted, but another terminal recorded the receipt meanwhile: this one
    // writes nothing over it and leaves the sale alone.
    sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'T', CHAVE = 'OUTRA'"));
    sat::RespostaSat aceita;
    aceita.chave = QStringLiteral("35261212345678000195590009000040190000011234567");
    aceita.xml = "<CFe/>";
    aceita.dataHora = Clock::now();
    const QString erro = nfce::erroDe([&] { emissao->GravarCFe(nfce, aceita); });
    EXPECT_EQ(erro, "O cupom fiscal 100 desta venda já foi emitido e não será enviado de novo.");
    EXPECT_EQ(estado(), "T|59|||12/12/2026|||||||3");
    EXPECT_EQ(coluna(QStringLiteral("SELECT CHAVE FROM NFCE_MASTER")), QStringList{"OUTRA"});
}

} // namespace
} // namespace tavo::test
