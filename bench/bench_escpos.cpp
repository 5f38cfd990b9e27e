// The bytes of a 30-line tagged receipt (header, items with accented names, totals, lines,
// bold, centre and the cut) for an Epson-family printer in CP860, and the same text on a
// plain-text printer. Prints each benchmark, then the time per receipt and its size.

#include "RatioReporter.h"
#include "escpos/EscPos.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace tavo::escpos;

namespace {

QString recibo()
{
    QStringList linhas;
    linhas << QStringLiteral("<ce><n>PIZZARIA SÃO JOÃO</n></ce>")
           << QStringLiteral("<ce>Rua das Acácias, 120 - Centro</ce>")
           << QStringLiteral("</linha_dupla>")
           << QStringLiteral("<n>PEDIDO Nº 1234</n>      12/12/2026 20:15");
    for (int i = 1; i <= 20; ++i)
        linhas << QStringLiteral("%1 PIZZA CALABRESA C/ CEBOLA   1 x 45,90").arg(i, 2, 10, QLatin1Char('0'));
    linhas << QStringLiteral("</linha_simples>")
           << QStringLiteral("<n>TOTAL                          918,00</n>")
           << QStringLiteral("Pagamento: CARTÃO DE CRÉDITO")
           << QStringLiteral("Observação: sem cebola, troco p/ 1000")
           << QStringLiteral("<ce>OBRIGADO PELA PREFERÊNCIA!</ce>")
           << QStringLiteral("</corte>");
    return linhas.join(QLatin1Char('\n'));
}

Configuracao configuracao(Protocolo protocolo)
{
    Configuracao c;
    c.protocolo = protocolo;
    c.colunas = 42;
    return c;
}

void BM_Recibo(benchmark::State &state, Protocolo protocolo)
{
    const QString texto = recibo();
    const EscPosWriter w(configuracao(protocolo));
    qsizetype tamanho = 0;
    for (auto _ : state) {
        const QByteArray b = w.documento(texto);
        tamanho = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    state.counters["bytes"] = double(tamanho);
}

BENCHMARK_CAPTURE(BM_Recibo, epson, Protocolo::EscPosEpson)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_Recibo, texto, Protocolo::Texto)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const QString texto = recibo();
    for (const auto &[nome, protocolo, legenda] :
         {std::tuple{"BM_Recibo/epson", Protocolo::EscPosEpson, "Epson family, CP860"},
          std::tuple{"BM_Recibo/texto", Protocolo::Texto, "plain text, CP860"}}) {
        const auto it = reporter.seconds.find(nome);
        if (it == reporter.seconds.end())
            continue;
        std::printf("30-line tagged receipt, %s: %.1f us, %lld bytes\n", legenda, it->second * 1e6,
                    static_cast<long long>(EscPosWriter(configuracao(protocolo)).documento(texto).size()));
    }
    benchmark::Shutdown();
    return 0;
}
