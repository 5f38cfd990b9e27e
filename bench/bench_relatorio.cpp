// Rendering a 30-line order note (an 80 mm roll layout with add-ons under lines and totals)
// into the print sink: filling the template, laying it out and splitting it into pages.

#include "report/Relatorio.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace tavo;
using namespace tavo::report;

namespace {

const char *const Nota = R"(<html><head><meta name="pagina" content="bobina"></head><body>
<p align="center"><b>{{empresa}}</b><br>{{endereco}}</p>
<p><b>PEDIDO {{numero}}</b> {{data}}<br>Cliente: {{cliente}}<br>{{rua}}</p>
<table width="100%">
{{#itens}}<tr><td>{{qtd_qtd}} {{produto}}{{#adicionais}}<br>&nbsp;+ {{nome}} {{valor}}{{/adicionais}}
{{#obs}}<br><i>{{obs}}</i>{{/obs}}</td><td align="right">{{total}}</td></tr>
{{/itens}}</table>
<p>Itens: {{conta_itens}}<br><b>Total: {{soma_itens_total}}</b></p>
{{#pagamentos}}<p>{{forma}}: {{valor}}</p>{{/pagamentos}}
</body></html>)";

void BM_NotaTrintaLinhasNoSink(benchmark::State &state)
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("Nota.html")));
    f.open(QIODevice::WriteOnly);
    f.write(Nota);
    f.close();
    Relatorio r(pasta.path(), QStringLiteral("Nota"));
    QList<Linha> itens, adicionais;
    for (qint64 i = 1; i <= 30; ++i) {
        itens.append({{"item", i},
                      {"produto", QStringLiteral("Produto número %1").arg(i)},
                      {"qtd", Currency::fromInt(i % 3 + 1)},
                      {"total", Currency::fromRaw(i * 12345)},
                      {"obs", i % 5 ? QString() : QStringLiteral("sem cebola, bem passado")}});
        if (i % 4 == 0)
            adicionais.append({{"item", i}, {"nome", QStringLiteral("Bacon")},
                               {"valor", Currency::fromInt(3)}});
    }
    r.dados().conjunto(QStringLiteral("itens"), itens);
    r.dados().detalhe(QStringLiteral("adicionais"), adicionais, QStringLiteral("itens"),
                      QStringLiteral("item"), QStringLiteral("item"));
    r.dados().conjunto(QStringLiteral("pagamentos"),
                       {{{"forma", QStringLiteral("Dinheiro")}, {"valor", Currency::fromInt(100)}}});
    r.dados().fonteVariaveis([](const QString &nome) -> std::optional<Valor> {
        return QStringLiteral("valor de ") + nome;
    });
    for (auto _ : state) {
        SinkImpressao sink;
        if (!r.imprime(sink))
            state.SkipWithError(r.erro().toStdString().c_str());
        benchmark::DoNotOptimize(sink.paginas);
    }
}
BENCHMARK(BM_NotaTrintaLinhasNoSink)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
