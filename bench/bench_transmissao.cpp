// One NFC-e of 30 lines sent and recorded as authorised (made, signed and validated by the real
// engine, the key stored, the authority answering 100 at once, the receipt, fiscal stock, sale
// and zero payments in one transaction, the XML file written) against the engine's make, sign
// and validate alone. Prints each benchmark, then the times and their ratio. The A1 certificate
// is made by OpenSSL in a temporary folder.

#include "FakeAutoridadeImediata.h"
#include "PastaBench.h"
#include "NotaBench.h"
#include "RatioReporter.h"
#include "DMEstoque.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "TransmissaoNFCe.h"
#include "db/Connection.h"
#include "nfe/NfeEngineImpl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <memory>
#include <optional>

using namespace tavo;
using namespace tavo::nfe;

namespace {

using namespace bench;

class FakeSaidaNFCe : public ISaidaNFCe
{
public:
    void AbrirGaveta() override {}
    void Imprimir(const NFCeParaImprimir &) override {}
};

// A shop with 30 products, this computer a terminal without drawer nor question.
std::unique_ptr<TDados> preparaBanco(const QString &arquivos)
{
    db::ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("transmissao.fdb"));
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    auto dados = std::make_unique<TDados>(programDir());
    dados->Conexao.open(p);
    Dados = dados.get();
    db::Connection &c = dados->Conexao;
    c.executeImmediate(QStringLiteral("insert into EMPRESA (CODIGO, RAZAO, CNPJ, EXIBE_ESTOQUE_FISCAL) "
                                      "values (1, 'PIZZARIA', '12345678000195', 'S')"));
    c.executeImmediate(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, PATHNFE) values (1, '%1')").arg(arquivos));
    c.executeImmediate(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, EH_CAIXA, IMPRIME, USAGAVETA) "
                                      "values ('BENCH', 'S', 'N', 'N')"));
    c.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 30) do begin "
        "insert into PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) values (:i, 'PIZZA ' || :i, 1000000); i = i + 1; end end"));
    c.commit();
    dados->nometerminal = QStringLiteral("BENCH");
    dados->TerminalCaixa = true;
    dados->Lote = 1;
    return dados;
}

// Sale and receipt `n` with its 30 lines, numbered and waiting.
void novaVenda(db::Connection &c, int n)
{
    c.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "insert into VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE) values (%1, 1, 'A', 'N'); "
        "insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) values (%1, %1, 1, 0, 'N'); "
        "insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO) values (%1, %1, '1', 1, %1, 'O'); "
        "while (i <= 30) do begin "
        "insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) values (%1 * 100 + :i, %1, :i, 1); i = i + 1; end end")
                            .arg(n));
    c.commit();
}

std::unique_ptr<TDados> dados;
QTemporaryDir arquivos;

void BM_TransmiteAutorizada(benchmark::State &state)
{
    if (!dados)
        dados = preparaBanco(arquivos.path());
    FakeAutoridadeImediata motor;
    motor.configura(configuracao());
    TDMEstoque estoque;
    FakeSaidaNFCe balcao;
    TransmissaoNFCe transmissao(*dados, motor, estoque, balcao);
    static int numero = 0;
    for (auto _ : state) {
        state.PauseTiming();
        novaVenda(dados->Conexao, ++numero);
        NotaFiscal n = nota30(numero);
        state.ResumeTiming();
        if (transmissao.TransmitirNFCe(numero, n).desfecho != DesfechoNFCe::Autorizada)
            state.SkipWithError("not authorised");
    }
}

BENCHMARK(BM_TransmiteAutorizada)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GeraAssinaValida)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms = reporter.in(1000);
    const auto envio = ms.find("BM_TransmiteAutorizada"), gera = ms.find("BM_GeraAssinaValida");
    if (envio != ms.end() && gera != ms.end())
        std::printf("NFC-e of 30 lines sent and recorded as authorised: %.2f ms; made, signed and validated alone: "
                    "%.2f ms; ratio %.2f\n",
                    envio->second, gera->second, envio->second / gera->second);
    benchmark::Shutdown();
    dados.reset();
    bench::pasta.reset();
    return 0;
}
