// A sale of 30 lines to its signed NFC-e: the receipt numbered (its row and lines rewritten,
// committed), the document built from the rows and made by the real engine (key, XML,
// signature, QR code, schema validation), against the engine's making of the same document
// alone. Prints each benchmark, then the times and their ratio. The numbering after the first
// run reuses the sale's row, as an F6 after a stop does. The A1 certificate is made by OpenSSL
// in a temporary folder.

#include "NotaBench.h"
#include "PastaBench.h"
#include "RatioReporter.h"
#include "DemoDatabase.h"
#include "MontagemNFCe.h"
#include "NumeracaoNFCe.h"
#include "db/Connection.h"
#include "nfe/NfeEngineImpl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tavo;

namespace {

db::Connection conexao;

nfe::ConfiguracaoNFe configuracao()
{
    nfe::ConfiguracaoNFe c;
    c.uf = "SP";
    c.idCsc = "1";
    c.csc = "0123456789ABCDEF0123456789ABCDEF";
    c.certificado = bench::certificado();
    c.senhaCertificado = bench::Senha;
    c.pastaSchemas = TAVO_NFE_SCHEMAS;
    return c;
}

void preparaBanco()
{
    db::ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("nfce.fdb"));
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    conexao.open(p);
    conexao.executeScript(QStringLiteral(R"(
DELETE FROM EMPRESA;
INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, IE, CRT, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, UF, CEP, ID_UF,
  EXIBE_ESTOQUE_FISCAL) VALUES (1, 'PIZZARIA BENCH LTDA', '12345678000195', '123456789110', 1, 'RUA DAS ACACIAS', '120',
  'CENTRO', 3550308, 'SAO PAULO', 'SP', '01001000', 35, 'N');
DELETE FROM VENDAS_PARAMETROS;
INSERT INTO VENDAS_PARAMETROS (EMPRESA, AMBIENTE, TIPO_APLICATIVO) VALUES (1, 1, 'N');
INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, NUMERACAO_INICIAL) VALUES ('BENCH', '1', 1);
INSERT INTO IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) VALUES ('21069090', '4.20', '13.45', '18.00', '0');
INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_ENTREGA, TOTAL, TROCO)
  VALUES (1, 1, 1377.00, 10.00, 2.00, 8.00, 1377.00, 0);
)"));
    for (int i = 1; i <= 30; ++i) {
        conexao.executeImmediate(QStringLiteral(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, NCM, CFOP, CSTICMS, CSOSN, CSTS, ALIQ_PIS, ALIQ_COF) "
            "VALUES (%1, 'PIZZA CALABRESA %1', 'UN', '21069090', '5102', '000', '102', '01', 0.65, 3)").arg(i));
        conexao.executeImmediate(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, "
                                                "PRECO, VALOR_ITEM, TOTAL) VALUES (%1, 1, %1, %1, 1, 45.90, 45.90, 45.90)")
                                     .arg(i));
    }
    conexao.commit();
}

TEntradaMontagem entrada(int nfce)
{
    TEntradaMontagem e;
    e.nfce = nfce;
    e.pagamento.formas = {{1, "DINHEIRO", "D", *Currency::parse(u"1.377,00")}};
    e.pagamento.troco = *Currency::parse(u"23,00");
    return e;
}

void BM_VendaANFCeAssinada(benchmark::State &state)
{
    nfe::NfeEngineImpl motor;
    motor.configura(configuracao());
    for (auto _ : state) {
        const TNFCeNumerada r = NumerarNFCe(conexao, TEntradaNumeracao::doTerminal(conexao, 1, QStringLiteral("BENCH")));
        TNFCeMontada m = MontarNFCe(conexao, entrada(r.codigo));
        benchmark::DoNotOptimize(GerarNFCe(motor, m).xml.constData());
    }
}

void BM_SoMotor(benchmark::State &state)
{
    nfe::NfeEngineImpl motor;
    motor.configura(configuracao());
    const TNFCeNumerada r = NumerarNFCe(conexao, TEntradaNumeracao::doTerminal(conexao, 1, QStringLiteral("BENCH")));
    const TNFCeMontada modelo = MontarNFCe(conexao, entrada(r.codigo));
    for (auto _ : state) {
        nfe::NotaFiscal n = modelo.nota;
        benchmark::DoNotOptimize(motor.gera(n).xml.constData());
    }
}

BENCHMARK(BM_VendaANFCeAssinada)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SoMotor)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    preparaBanco();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms = reporter.in(1000);
    const auto todo = ms.find("BM_VendaANFCeAssinada"), motor = ms.find("BM_SoMotor");
    if (todo != ms.end() && motor != ms.end())
        std::printf("Sale of 30 lines numbered, built and signed: %.2f ms; the engine alone: %.2f ms; ratio %.2f\n",
                    todo->second, motor->second, todo->second / motor->second);
    benchmark::Shutdown();
    conexao.close();
    bench::pasta.reset();
    return 0;
}
