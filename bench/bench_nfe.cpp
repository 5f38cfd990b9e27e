// One NFC-e of 30 lines made whole (key, XML, signature, QR code, schema validation) against
// the signature of the same document alone (reading its bytes, signing, writing them). Prints
// each benchmark, then the times and their ratio. The A1 certificate is made by OpenSSL in a
// temporary folder.

#include "NotaBench.h"
#include "RatioReporter.h"
#include "nfe/AssinaturaXml.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/NfeEngineImpl.h"
#include "nfe/XmlNFe.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <optional>

using namespace tavo;
using namespace tavo::nfe;

namespace {

using namespace bench;

void BM_GeraAssinaValida(benchmark::State &state)
{
    NfeEngineImpl motor;
    motor.configura(configuracao());
    const NotaFiscal modelo = nota30();
    qsizetype tamanho = 0;
    for (auto _ : state) {
        NotaFiscal n = modelo;
        const DocumentoAssinado d = motor.gera(n);
        tamanho = d.xml.size();
    }
    state.counters["bytes"] = double(tamanho);
}

void BM_SoAssinatura(benchmark::State &state)
{
    const CertificadoA1 cert = CertificadoA1::carrega(certificado(), Senha);
    NotaFiscal n = nota30();
    preencheChave(n);
    const QByteArray xml = geraXmlNFe(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(assinaXml(xml, "infNFe", cert).constData());
}

BENCHMARK(BM_GeraAssinaValida)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SoAssinatura)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms = reporter.in(1000);
    const auto todo = ms.find("BM_GeraAssinaValida"), assina = ms.find("BM_SoAssinatura");
    if (todo != ms.end() && assina != ms.end())
        std::printf("NFC-e of 30 lines made, signed and validated: %.2f ms; signing alone: %.2f ms; ratio %.2f\n",
                    todo->second, assina->second, todo->second / assina->second);
    benchmark::Shutdown();
    bench::pasta.reset();
    return 0;
}
