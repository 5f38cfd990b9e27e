// Renders the till summary (A4 and roll), the till receipt and the identified-sales report
// (summary and detailed) from the demo database to PDF files in the folder given as argument
// (scripts/relatorios-caixa turns them into pictures). The summary is the demo attendant's
// batch, counted with the cash the summary shows.

#include "ParametrosRelatorio.h"
#include "ResumoCaixa.h"

#include "SessaoDemo.h"
#include "report/Relatorio.h"
#include "sys/Clock.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>

using namespace tavo;

namespace {

bool exporta(report::Relatorio &r, const QDir &pasta, const char *arquivo)
{
    const QString caminho = pasta.filePath(QLatin1String(arquivo));
    if (!r.exportaPdf(caminho)) {
        std::fprintf(stderr, "%s: %s\n", arquivo, qPrintable(r.erro()));
        return false;
    }
    std::printf("%s\n", qPrintable(caminho));
    return true;
}

bool exportaTudo(const QDir &pasta)
{
    test::PastaPrograma programa;
    test::SessaoDemo sessao(programa.path());
    TDados &d = sessao.dados();
    // The demo's paid orders were received by the attendant (user 5) in batch 0.
    d.idCaixa = 3;
    d.vConta = QStringLiteral("CAIXA 02 - DELIVERY");
    TResumo resumo(d, 0, 5);
    resumo.ExecutaSql(false);
    const Currency contado = resumo.Dinheiro();
    resumo.GravaContagem(contado);
    bool tudo = true;
    const std::pair<QString, const char *> caixa[] = {{TResumo::LayoutA4(), "resumo-caixa-a4.pdf"},
                                                      {TResumo::LayoutBobina(), "resumo-caixa-bobina.pdf"},
                                                      {TResumo::LayoutRecibo(), "recibo-caixa-bobina.pdf"}};
    for (const auto &[layout, arquivo] : caixa) {
        report::Relatorio r(programa.path(), layout);
        resumo.PreencheRelatorio(r.dados(), contado);
        tudo = exporta(r, pasta, arquivo) && tudo;
    }

    TParametrosRelatorio regras(d.Conexao);
    TFiltroRelatorio f;
    f.vtipo = QStringLiteral("4");
    f.textoCliente = QStringLiteral("<todos os clientes>");
    f.textoVendedor = QStringLiteral("<Todos os vendedores>");
    for (const auto &[indice, arquivo] : {std::pair{0, "vendas-identificadas.pdf"}, {1, "vendas-detalhadas.pdf"}}) {
        f.tipoIndice = indice;
        report::Relatorio r(programa.path(), TParametrosRelatorio::Layout(f));
        regras.PreencheVendas(f, r.dados(), indice == 1);
        r.dados().variavel(QStringLiteral("EMITIDO"), Clock::now());
        tudo = exporta(r, pasta, arquivo) && tudo;
    }
    return tudo;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    QDir pasta(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(pasta.path());
    try {
        return exportaTudo(pasta) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
