// F6 of the NFC-e window without the window: the emission driver with the program's own steps
// (the module configured from the company's settings, the fiscal stock gate, the numbering of a
// 30-line sale, the document built, made, signed and validated by the real engine, sent to an
// authority answering 100 at once, the outcome recorded and committed, the XML file written and
// the DANFCe printed on a roll printer writing into a file), against the engine's make, sign
// and validate of a 30-line NFC-e alone. Prints each benchmark, then the times and their ratio.

#include "FakeAutoridadeImediata.h"
#include "PastaBench.h"
#include "NotaBench.h"
#include "RatioReporter.h"
#include "DMEstoque.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "DmNFe.h"
#include "EmissaoNFCe.h"
#include "ModulosFiscais.h"
#include "MontagemNFCe.h"
#include "PassosNFCeJanela.h"
#include "db/Connection.h"
#include "dialog/FakeMessages.h"
#include "sys/Machine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace tavo;
using namespace tavo::nfe;

namespace {

using namespace bench;

// A shop of 30 products with fiscal stock, its NFC-e settings on the bench certificate, and
// this computer a cash terminal of series 1 whose roll printer is a file.
std::unique_ptr<TDados> preparaBanco(const QString &arquivos)
{
    db::ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("emissao.fdb"));
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    auto dados = std::make_unique<TDados>(programDir());
    dados->Conexao.open(p);
    Dados = dados.get();
    db::Connection &c = dados->Conexao;
    c.executeScript(QStringLiteral(R"(
DELETE FROM EMPRESA;
INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, IE, CRT, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, UF, CEP, ID_UF,
  EXIBE_ESTOQUE_FISCAL) VALUES (1, 'PIZZARIA BENCH LTDA', '12345678000195', '123456789110', 1, 'RUA DAS ACACIAS', '120',
  'CENTRO', 3550308, 'SAO PAULO', 'SP', '01001000', 35, 'S');
DELETE FROM VENDAS_PARAMETROS;
INSERT INTO IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) VALUES ('21069090', '4.20', '13.45', '18.00', '0');
INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) VALUES (1, 'DINHEIRO', 'D', 'S');
)"));
    c.executeImmediate(QStringLiteral(
        "INSERT INTO VENDAS_PARAMETROS (EMPRESA, AMBIENTE, TIPO_APLICATIVO, VERSAODF, UF, IDTOKEN, TOKEN, "
        "CAMINHO_CERTIFICADO, SENHACERTIFICADO, PATHSCHEMAS, PATHNFE) VALUES (1, 1, 'N', 3, 'SP', '1', "
        "'0123456789ABCDEF0123456789ABCDEF', '%1', '%2', '%3', '%4')")
                           .arg(certificado(), QString::fromLatin1(Senha), QStringLiteral(TAVO_NFE_SCHEMAS),
                                QDir(arquivos).filePath(QStringLiteral("enviadas"))));
    c.executeImmediate(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, SERIE, NUMERACAO_INICIAL, "
                                      "TIPOIMPRESSORA, MODELO, PORTA, IMPRIME, USAGAVETA) VALUES ('BENCH', 'S', '1', 1, "
                                      "'2', 'EPSON', '%1', 'N', 'N')")
                           .arg(QDir(arquivos).filePath(QStringLiteral("bobina.prn"))));
    c.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 30) do begin "
        "INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, NCM, CFOP, CSTICMS, CSOSN, CSTS, ALIQ_PIS, ALIQ_COF, QTD_FISCAL) "
        "VALUES (:i, 'PIZZA CALABRESA ' || :i, 'UN', '21069090', '5102', '000', '102', '01', 0.65, 3, 1000000); "
        "i = i + 1; end end"));
    c.commit();
    Machine::setComputerName(QStringLiteral("BENCH"));
    dados->nometerminal = QStringLiteral("BENCH");
    dados->TerminalCaixa = true;
    dados->Lote = 1;
    return dados;
}

// Sale `n`: 30 lines of 45,90, paid with 1.400,00 in cash.
void novaVenda(db::Connection &c, int n)
{
    c.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_ENTREGA, "
        "TOTAL, TROCO) VALUES (%1, 1, 'A', 'N', 1377, 0, 0, 0, 1377, 23); "
        "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (%1, %1, 1, 1377, 'N'); "
        "while (i <= 30) do begin "
        "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL) "
        "VALUES (%1 * 100 + :i, %1, :i, :i, 1, 45.90, 45.90, 45.90); i = i + 1; end end")
                           .arg(n));
    c.commit();
}

std::unique_ptr<TDados> dados;
std::unique_ptr<TdmNFe> modulo;
std::unique_ptr<TDMEstoque> estoque;
TPassosNFCePrograma passos;
QTemporaryDir arquivos;
ui::FakeMessages *mensagens = nullptr;

void BM_F6AteAutorizada(benchmark::State &state)
{
    if (!dados) {
        dados = preparaBanco(arquivos.path());
        modulo = std::make_unique<TdmNFe>();
        modulo->setMotor(std::make_unique<FakeAutoridadeImediata>());
        estoque = std::make_unique<TDMEstoque>();
        dmNFe = modulo.get();
        DMEstoque = estoque.get();
        instalaPassosNFCe(&passos);
    }
    static int venda = 0;
    for (auto _ : state) {
        state.PauseTiming();
        novaVenda(dados->Conexao, ++venda);
        const TPagamentoNFCe pagamento = pagamentoDaVenda(dados->Conexao, venda);
        state.ResumeTiming();
        TEmissaoNFCe emissao(*dados, passosNFCe());
        if (emissao.Emite(venda, {}, pagamento) != TEmissaoNFCe::Resultado::Emitida || !mensagens->texts().isEmpty()) {
            state.SkipWithError(("not authorised: " + mensagens->texts().join(u'\n')).toStdString().c_str());
            break;
        }
    }
}

BENCHMARK(BM_F6AteAutorizada)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GeraAssinaValida)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ui::FakeMessages caixa;  // a message would be a failure: none may wait for a click
    mensagens = &caixa;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms = reporter.in(1000);
    const auto f6 = ms.find("BM_F6AteAutorizada"), gera = ms.find("BM_GeraAssinaValida");
    if (f6 != ms.end() && gera != ms.end())
        std::printf("F6 to the authorised NFC-e of 30 lines committed (and printed): %.2f ms; made, signed and "
                    "validated alone: %.2f ms; ratio %.2f\n",
                    f6->second, gera->second, f6->second / gera->second);
    benchmark::Shutdown();
    instalaPassosNFCe(nullptr);
    dmNFe = nullptr;
    DMEstoque = nullptr;
    modulo.reset();
    estoque.reset();
    dados.reset();
    bench::pasta.reset();
    return 0;
}
