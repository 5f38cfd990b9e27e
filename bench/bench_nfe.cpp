// One NFC-e of 30 lines made whole (key, XML, signature, QR code, schema validation) against
// the signature of the same document alone (reading its bytes, signing, writing them). Prints
// each benchmark, then the times and their ratio. The A1 certificate is made by OpenSSL in a
// temporary folder.

#include "RatioReporter.h"
#include "nfe/AssinaturaXml.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/MotorNFe.h"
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

const char Senha[] = "1234";
std::optional<QTemporaryDir> pasta;

QString certificado()
{
    if (!pasta) {
        pasta.emplace();
        const QDir d(pasta->path());
        QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d.filePath("k.pem"),
                                      "-out", d.filePath("c.pem"), "-days", "30", "-subj",
                                      "/CN=PIZZARIA BENCH LTDA:12345678000195"});
        QProcess::execute("openssl", {"pkcs12", "-export", "-inkey", d.filePath("k.pem"), "-in", d.filePath("c.pem"),
                                      "-out", d.filePath("a1.pfx"), "-passout", QStringLiteral("pass:%1").arg(Senha)});
    }
    return QDir(pasta->path()).filePath("a1.pfx");
}

Currency v(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }

NotaFiscal nota30()
{
    NotaFiscal n;
    n.ide.cUF = 35;
    n.ide.nNF = 4321;
    n.ide.dhEmi = QDateTime(QDate(2026, 12, 12), QTime(20, 15), QTimeZone(-3 * 3600));
    n.ide.cMunFG = 3550308;
    n.ide.indPres = 4;
    n.ide.indIntermed = 0;
    n.ide.verProc = "Tavo Delivery 2.0";
    n.emitente.CNPJ = "12345678000195";
    n.emitente.xNome = "PIZZARIA BENCH LTDA";
    n.emitente.enderEmit = {"Rua das Acácias", "120", {}, "Centro", 3550308, "São Paulo", "SP", "01001000", {}};
    n.emitente.IE = "123456789110";
    n.emitente.CRT = 1;
    for (int i = 1; i <= 30; ++i) {
        Item it;
        it.nItem = i;
        it.prod.cProd = QString::number(100 + i);
        it.prod.xProd = QStringLiteral("PIZZA CALABRESA C/ CEBOLA Nº %1").arg(i);
        it.prod.NCM = "21069090";
        it.prod.CFOP = "5102";
        it.prod.uCom = it.prod.uTrib = "UN";
        it.prod.qCom = it.prod.qTrib = v("1");
        it.prod.vUnCom = it.prod.vUnTrib = v("45,90");
        it.prod.vProd = v("45,90");
        it.vTotTrib = v("6,17");
        it.icms.cst = "102";
        n.det << it;
    }
    n.total = somaItens(n.det);
    n.pag << Pagamento{0, "01", {}, v("1.400,00"), {}};
    n.vTroco = v("1.400,00") - n.total.vNF;
    return n;
}

ConfiguracaoNFe configuracao()
{
    ConfiguracaoNFe c;
    c.uf = "SP";
    c.idCsc = "1";
    c.csc = "0123456789ABCDEF0123456789ABCDEF";
    c.certificado = certificado();
    c.senhaCertificado = Senha;
    c.pastaSchemas = TAVO_NFE_SCHEMAS;
    return c;
}

void BM_GeraAssinaValida(benchmark::State &state)
{
    MotorNFe motor;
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
    pasta.reset();
    return 0;
}
