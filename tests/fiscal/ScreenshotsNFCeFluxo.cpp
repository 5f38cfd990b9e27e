// Pictures of an NFC-e emitted from end to end against the fake tax authority, as a person sees
// it: the NFC-e window of a paid sale with its recipient, the status window while the document
// is with the authority (taken from the authority's side, the program waiting for the answer),
// and what the roll printer received for the authorised receipt and for an offline one, drawn
// as an Epson prints it; then the same window on a SAT device, its extract on the roll and as
// the PDF of the named printer's layout. Run it under Xvfb with a window manager: scripts/screenshots-nfce-fluxo.

#include "FluxoNFCe.h"
#include "PassosNFCeJanela.h"

#include "../platform/danfe/ImagemEscPos.h"
#include "DMSat.h"
#include "Dados.h"
#include "danfe/ImpressaoExtratoSat.h"
#include "FormGerarNFCe.h"
#include "FormStatus.h"
#include "Fotografias.h"
#include "ModuloTest.h"
#include "db/Query.h"
#include "ui/Dialogs.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace tavo;

namespace {

// The whole screen from another thread than the windows' (the program is then waiting).
bool telaDeFora(const QDir &pasta, const char *arquivo)
{
    const QString destino = pasta.filePath(QLatin1String(arquivo));
    const bool salva = std::system(qPrintable(QStringLiteral("import -window root '%1'").arg(destino))) == 0;
    std::printf("%s: durante o envio %s\n", qPrintable(destino), salva ? "ok" : "FALHOU");
    return salva;
}

// The terminal's 48 columns of font A are 576 dots; the drawer's pulse (ESC p m t1 t2), which
// the drawing does not know, is left out.
bool bobina(const QDir &pasta, QByteArray bytes, const char *arquivo)
{
    const QString destino = pasta.filePath(QLatin1String(arquivo));
    if (bytes.startsWith("\x1bp"))
        bytes.remove(0, 5);
    const bool salva = !bytes.isEmpty() && danfe::teste::imagemEscPos(bytes, 576).save(destino);
    std::printf("%s: bobina (%lld bytes) %s\n", qPrintable(destino), static_cast<long long>(bytes.size()),
                salva ? "ok" : "FALHOU");
    return salva;
}

// F6 on the NFC-e window of `venda`; whether it closed itself, the receipt ended.
bool emite(TDados &dados, test::FluxoNFCe &fluxo, int venda, const QDir &pasta, const char *foto)
{
    TFormGerarNFCe janela(dados, fluxo.pagamento(venda));
    janela.setWindowTitle(QStringLiteral("Pagamento - Venda N°:") + QStringLiteral("%1").arg(venda, 6, 10, QLatin1Char('0')));
    instalaJanelaStatus(&janela);
    bool tudo = test::mostraJanela(janela);
    QTest::qWait(200);
    if (foto)
        tudo = test::salvaTela(pasta, QLatin1String(foto), janela.windowTitle()) && tudo;
    fluxo.limpaImpresso();
    janela.act_emitir_nfce->trigger();
    QTest::qWait(200);
    instalaJanelaStatus(nullptr);
    return janela.vFinalizou && tudo;
}

// The extract of the SAT receipt of `venda` as the PDF the named printer's layout makes.
bool extratoPdf(TDados &dados, int venda, const QDir &pasta, const char *arquivo)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V AND SITUACAO = 'T'"));
    q.paramByName(QStringLiteral("V")).setAsInteger(venda);
    q.open();
    const QByteArray xml = q.isEmpty() ? QByteArray() : q.fieldByName(QStringLiteral("XML")).asString().toUtf8();
    bool salva = false;
    try {
        danfe::AjustesDanfe a;
        a.pastaPdf = pasta.path();
        a.sistema = QStringLiteral("Tavo Delivery");
        const QString feito = danfe::ImpressaoExtratoSat().pdf(xml, a);
        const QString destino = pasta.filePath(QLatin1String(arquivo));
        QFile::remove(destino);
        salva = QFile::rename(feito, destino);
    } catch (const std::exception &e) {
        std::printf("extrato: %s\n", e.what());
    }
    std::printf("%s: extrato em PDF %s\n", qPrintable(pasta.filePath(QLatin1String(arquivo))), salva ? "ok" : "FALHOU");
    return salva;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        ui::FakeDialogs mensagens;  // the messages said are printed, never waited on
        test::TestDatabase banco;
        QTemporaryDir programa;
        const auto dados = test::moduloNoBanco(programa.path(), banco.params());
        test::FluxoNFCe fluxo(*dados, std::make_unique<TPassosNFCePrograma>());
        fluxo.venda(1, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
        fluxo.venda(2, {{1, "1", "12,00", "12,00"}}, "0");

        bool tudo = true;
        fluxo.sefaz.respondeCom([&](const test::RequisicaoSefaz &r) {
            if (r.servico == "NFeAutorizacao4")
                tudo = telaDeFora(pasta, "nfce-fluxo-enviando.png") && tudo;
            return test::FakeSefaz::retornoPadrao(r, 100);
        });
        tudo = emite(*dados, fluxo, 1, pasta, "nfce-fluxo-janela.png") && tudo;
        tudo = bobina(pasta, fluxo.impresso(), "nfce-fluxo-bobina.png") && tudo;

        // The authority out of reach: the offline receipt.
        fluxo.sefaz.modo(test::FakeSefaz::Modo::SemResposta);
        tudo = emite(*dados, fluxo, 2, pasta, nullptr) && tudo;
        tudo = bobina(pasta, fluxo.impresso(), "nfce-fluxo-contingencia.png") && tudo;

        // The same window on a SAT device (the emulator): its receipt's extract on the roll
        // and as the named printer's PDF.
        TDMSat sat;
        fluxo.comSat(sat);
        fluxo.venda(3, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
        tudo = emite(*dados, fluxo, 3, pasta, "sat-fluxo-janela.png") && tudo;
        tudo = bobina(pasta, fluxo.impresso(), "sat-fluxo-bobina.png") && tudo;
        tudo = extratoPdf(*dados, 3, pasta, "sat-fluxo-extrato.pdf") && tudo;
        for (const QString &m : mensagens.texts())
            std::printf("mensagem: %s\n", qPrintable(m));
        return tudo;
    });
}
