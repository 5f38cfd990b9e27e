// The waiting client of a window against a real server on 127.0.0.1 run by the test itself.

#include "LocalHttpServer.h"
#include "net/HttpClient.h"
#include "ui/EsperaHttp.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavo;

using tavo::test::LocalHttpServer;
using tavo::test::respostaHttp;

namespace {

// A line edit that counts its paintings.
class CampoPintado : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++pinturas;
        QLineEdit::paintEvent(e);
    }
};

// A shown window with two fields, the second one with the focus.
struct JanelaComCampos
{
    JanelaComCampos()
    {
        auto *layout = new QVBoxLayout(&janela);
        primeiro = new QLineEdit(&janela);
        campo = new CampoPintado(&janela);
        layout->addWidget(primeiro);
        layout->addWidget(campo);
        janela.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
        campo->setFocus();
    }
    QWidget janela;
    QLineEdit *primeiro;
    CampoPintado *campo;
};

// Runs `durante` from inside the wait, as soon as the loop turns.
void duranteAEspera(std::function<void()> durante)
{
    QTimer::singleShot(0, qApp, std::move(durante));
}

bool cursorDeEspera()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

TEST(EsperaHttp, AnswerComesBackAndTheWindowIsAsItWas)
{
    LocalHttpServer servidor(respostaHttp(200, "{\"ok\":true}"));
    HttpClient http;
    JanelaComCampos j;
    ui::EsperaHttp espera(j.campo, http);
    const HttpResponse r = espera.get(servidor.url("/ws/01001000/json/"), {{"Accept", "application/json"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("{\"ok\":true}"));
    EXPECT_TRUE(servidor.recebido.startsWith("GET /ws/01001000/json/ HTTP/1.1\r\n"));
    EXPECT_TRUE(servidor.recebido.contains("\r\nAccept: application/json\r\n"));
    EXPECT_TRUE(j.janela.isEnabled());
    EXPECT_EQ(j.janela.focusWidget(), j.campo);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(EsperaHttp, WhileWaitingTheWindowPaintsButTakesNoKeysAndStaysOpen)
{
    auto servidor = std::make_unique<LocalHttpServer>(QByteArray(), true);
    HttpClient http(5000, 60000);
    JanelaComCampos j;
    j.campo->setText(QStringLiteral("88010000"));
    ui::EsperaHttp espera(j.campo, http);
    bool viu = false;
    duranteAEspera([&] {
        viu = true;
        EXPECT_FALSE(j.janela.isEnabled());
        EXPECT_TRUE(cursorDeEspera());
        QTest::keyClicks(j.campo, QStringLiteral("9"));
        EXPECT_EQ(j.campo->text(), QStringLiteral("88010000"));
        EXPECT_FALSE(j.janela.close());
        EXPECT_TRUE(j.janela.isVisible());
        const int antes = j.campo->pinturas;
        j.campo->update();
        duranteAEspera([&, antes] {
            EXPECT_GT(j.campo->pinturas, antes) << "the window paints while it waits";
            // The server goes away: the request ends without an answer.
            servidor.reset();
        });
    });
    const HttpResponse r = espera.get(servidor->url("/v1/cnpj/11222333000181"));
    EXPECT_TRUE(viu);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(j.janela.isEnabled());
    EXPECT_TRUE(j.janela.isVisible());
    EXPECT_EQ(j.janela.focusWidget(), j.campo);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::keyClicks(j.campo, QStringLiteral("9"));
    EXPECT_EQ(j.campo->text(), QStringLiteral("880100009")) << "keys reach the window again";
    EXPECT_TRUE(j.janela.close());
}

TEST(EsperaHttp, TimeOutEndsTheWait)
{
    LocalHttpServer mudo(QByteArray(), true);
    HttpClient rapido(300, 300);
    JanelaComCampos j;
    ui::EsperaHttp espera(&j.janela, rapido);
    const HttpResponse r = espera.get(mudo.url("/x"));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.error.contains(QStringLiteral("tempo esgotado"))) << r.error.toStdString();
    EXPECT_TRUE(j.janela.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(EsperaHttp, AWindowDisabledBeforeOrGoneDuringTheWaitIsLeftAlone)
{
    LocalHttpServer servidor(respostaHttp(200, "{}"));
    HttpClient http;
    {
        JanelaComCampos j;
        j.janela.setEnabled(false);
        ui::EsperaHttp espera(j.campo, http);
        EXPECT_EQ(espera.get(servidor.url("/a")).status, 200);
        EXPECT_FALSE(j.janela.isEnabled()) << "what was disabled by others stays so";
    }
    {
        auto j = std::make_unique<JanelaComCampos>();
        ui::EsperaHttp espera(j->campo, http);
        duranteAEspera([&] { j.reset(); });
        EXPECT_EQ(espera.get(servidor.url("/b")).status, 200);
        EXPECT_EQ(j, nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Without a window only the cursor shows the wait.
    ui::EsperaHttp semJanela(nullptr, http);
    bool viu = false;
    duranteAEspera([&] { viu = cursorDeEspera(); });
    EXPECT_EQ(semJanela.get(servidor.url("/c")).status, 200);
    EXPECT_TRUE(viu);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
