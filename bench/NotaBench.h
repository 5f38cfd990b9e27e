#pragma once

// What the NF-e benchmarks share: an A1 certificate made quietly by OpenSSL in a temporary
// folder, the settings on it and the project's schemas, and an NFC-e of 30 lines.

#include "nfe/NfeEngineImpl.h"
#include "nfe/NotaFiscal.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <optional>

namespace bench {

using namespace tavo;
using namespace tavo::nfe;

inline constexpr char Senha[] = "1234";
inline std::optional<QTemporaryDir> pasta;

// Runs openssl with its output kept: the key generation's progress dots would break into the
// benchmarks' report. A failure stops the benchmark with what openssl said.
inline void openssl(const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), argumentos);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("openssl %s failed: %s", qPrintable(argumentos.value(0)), p.readAll().constData());
}

inline QString certificado()
{
    if (!pasta) {
        pasta.emplace();
        const QDir d(pasta->path());
        openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d.filePath("k.pem"), "-out",
                 d.filePath("c.pem"), "-days", "30", "-subj", "/CN=PIZZARIA BENCH LTDA:12345678000195"});
        openssl({"pkcs12", "-export", "-inkey", d.filePath("k.pem"), "-in", d.filePath("c.pem"), "-out",
                 d.filePath("a1.pfx"), "-passout", QStringLiteral("pass:%1").arg(Senha)});
    }
    return QDir(pasta->path()).filePath("a1.pfx");
}

inline Currency v(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }

inline NotaFiscal nota30(int numero = 4321)
{
    NotaFiscal n;
    n.ide.cUF = 35;
    n.ide.nNF = numero;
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

inline ConfiguracaoNFe configuracao()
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

// The 30-line NFC-e made, signed and validated by the engine alone: what the fiscal benchmarks
// are measured against.
inline void BM_GeraAssinaValida(benchmark::State &state)
{
    NfeEngineImpl motor;
    motor.configura(configuracao());
    const NotaFiscal modelo = nota30();
    for (auto _ : state) {
        NotaFiscal n = modelo;
        benchmark::DoNotOptimize(motor.gera(n).xml.constData());
    }
}

} // namespace bench
