// Saves a picture of the whole screen, as a window manager shows it, of the Pix charge over the
// main window: the demo shop's receiving key, an order's amount and its QR code. Run it under
// Xvfb with a window manager: scripts/screenshots-pix.

#include "Dados.h"
#include "FormPix.h"
#include "FormPrincipal.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "TestDatabase.h"
#include "ui/FakeDialogs.h"

#include <QTest>

#include <cstdio>

using namespace tavo;

namespace {

bool fotografaPix(const QDir &pasta)
{
    const std::optional<TConfiguraPix> pix = ConfiguraPixAtivo();
    if (!pix) {
        std::fprintf(stderr, "the demo has no active Pix row\n");
        return false;
    }
    TFormPrincipal principal;
    principal.FormCreate();
    principal.show();
    bool tudo = test::esperaJanela(principal);

    ui::FakeDialogs roteiro;
    bool mostrada = false;
    roteiro.onWindow(QStringLiteral("FormPix"), [&](QDialog &d) {
        auto &janela = static_cast<TFormPix &>(d);
        mostrada = test::esperaJanela(janela);
        tudo = test::salvaTela(pasta, QStringLiteral("pix-cobranca.png"), janela.windowTitle()) && tudo;
        QTest::keyClick(&janela, Qt::Key_F5);
    });
    QString payload;
    const bool confirmado = CobraPix(&principal, *pix, 123, test::money("87,50"), payload);
    std::printf("payload: %s\n", qPrintable(payload));
    principal.hide();
    return tudo && mostrada && confirmado;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        return fotografaPix(pasta);
    });
}
