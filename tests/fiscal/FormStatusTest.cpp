// The status window over a main window: created on the first step, centred, each step's text,
// hidden (not destroyed) on idle, and the same window again on the next step; the fiscal
// module's engine showing its steps there.

#include "DmCTe.h"
#include "DmMDFe.h"
#include "DmNFe.h"
#include "FormStatus.h"
#include "cte/CteEngineImpl.h"
#include "cte/MdfeEngineImpl.h"
#include "nfe/FakeNfeEngine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QWindow>

using namespace tavo;

namespace {

class FormStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Inside the offscreen screen (800 × 600), so the centre is not pushed back onto it.
        principal.setGeometry(20, 30, 700, 300);
        principal.show();
        instalaJanelaStatus(&principal);
    }
    void TearDown() override
    {
        setObservadorEstado({});
        setObservadorTextoEstado({});
        delete FormStatus.data();
    }

    QWidget principal;
};

} // namespace

TEST_F(FormStatusTest, ShowsEachStepAndHidesOnIdle)
{
    EXPECT_TRUE(FormStatus.isNull());
    AvisaEstadoServico(EstadoServico::Ocioso);  // nothing to hide yet, nothing created
    EXPECT_TRUE(FormStatus.isNull());

    AvisaEstadoServico(EstadoServico::Enviando);
    ASSERT_FALSE(FormStatus.isNull());
    TFormStatus *janela = FormStatus;
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->objectName(), QStringLiteral("FormStatus"));
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Status"));
    EXPECT_EQ(janela->size(), QSize(635, 80));
    EXPECT_TRUE(janela->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(janela->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(janela->autoFillBackground());
    QLabel *painel = janela->findChild<QLabel *>(QStringLiteral("lblstatus"));
    ASSERT_EQ(painel, janela->lblstatus);
    EXPECT_EQ(painel->text(), QStringLiteral("Enviando dados da NFe..."));
    EXPECT_EQ(painel->geometry(), janela->rect());  // the panel fills the window
    EXPECT_TRUE(painel->font().bold());
    EXPECT_EQ(painel->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(painel->alignment(), Qt::AlignCenter);
    // Centred on the main window.
    EXPECT_LE((janela->geometry().center() - principal.geometry().center()).manhattanLength(), 2);

    const EstadoServico passos[] = {
        EstadoServico::StatusServico, EstadoServico::Recebendo, EstadoServico::Consultando,
        EstadoServico::Cancelando, EstadoServico::Inutilizando, EstadoServico::ConsultandoRecibo,
        EstadoServico::ConsultandoCadastro, EstadoServico::EnviandoEmail, EstadoServico::CartaCorrecao,
        EstadoServico::Evento,
    };
    for (EstadoServico e : passos) {
        AvisaEstadoServico(e);
        EXPECT_EQ(FormStatus.data(), janela);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(janela->lblstatus->text(), textoEstado(e));
    }

    AvisaEstadoServico(EstadoServico::Ocioso);
    EXPECT_EQ(FormStatus.data(), janela);  // only hidden
    EXPECT_FALSE(janela->isVisible());

    // Shown again where the main window now is.
    principal.move(60, 250);
    AvisaEstadoServico(EstadoServico::ConsultandoCadastro);
    EXPECT_EQ(FormStatus.data(), janela);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->lblstatus->text(), QStringLiteral("Consultando Cadastro..."));
    EXPECT_LE((janela->geometry().center() - principal.geometry().center()).manhattanLength(), 2);
}

namespace {

// An engine that looks at the status window while its registry call runs.
class FakeNfeEngineWatchingTheWindow : public nfe::FakeNfeEngine
{
public:
    nfe::RetornoServico consultaCadastro(const QString &, const QString &) override
    {
        avisa(nfe::EstadoServico::ConsultandoCadastro);
        durante = FormStatus && FormStatus->isVisible() ? FormStatus->lblstatus->text() : QStringLiteral("<oculta>");
        avisa(nfe::EstadoServico::Ocioso);
        return {};
    }
    QString durante;
};

} // namespace

TEST_F(FormStatusTest, TheFiscalModulesEngineDrivesTheWindow)
{
    TdmNFe modulo;
    auto motor = std::make_unique<FakeNfeEngineWatchingTheWindow>();
    FakeNfeEngineWatchingTheWindow *visto = motor.get();
    modulo.setMotor(std::move(motor));
    modulo.Motor().consultaCadastro(QStringLiteral("SP"), QStringLiteral("11222333000181"));
    EXPECT_EQ(visto->durante, QStringLiteral("Consultando Cadastro..."));
    ASSERT_FALSE(FormStatus.isNull());
    EXPECT_FALSE(FormStatus->isVisible());
}

TEST_F(FormStatusTest, TheTransportModulesShowTheirOwnTexts)
{
    TdmCTe ctes;
    TDmMDFe mdfes;
    auto cte = std::make_unique<cte::FakeCteEngine>();
    auto mdfe = std::make_unique<cte::FakeMdfeEngine>();
    const cte::FakeCteEngine *motorCte = cte.get();
    const cte::FakeMdfeEngine *motorMdfe = mdfe.get();
    ctes.setMotor(std::move(cte));
    mdfes.setMotor(std::move(mdfe));

    motorCte->simulaEstado(EstadoServico::Cancelando);
    ASSERT_FALSE(FormStatus.isNull());
    EXPECT_TRUE(FormStatus->isVisible());
    EXPECT_EQ(FormStatus->lblstatus->text(), QStringLiteral("Enviando cancelamento de CTe..."));
    motorMdfe->simulaEstado(EstadoServico::Cancelando);  // no text of the manifest's: left as it is
    EXPECT_EQ(FormStatus->lblstatus->text(), QStringLiteral("Enviando cancelamento de CTe..."));
    motorMdfe->simulaEstado(EstadoServico::Evento);
    EXPECT_EQ(FormStatus->lblstatus->text(), QStringLiteral("Enviando Evento de MDFe..."));
    motorCte->simulaEstado(EstadoServico::Ocioso);
    EXPECT_FALSE(FormStatus->isVisible());
}

// The engine's call that follows a step blocks the program until the authority answers: the
// step's text is painted before MostraStatus returns, not at some later turn of the event loop.
TEST_F(FormStatusTest, TheStepIsPaintedBeforeTheCallerGoesOn)
{
    MostraStatus(QStringLiteral("Primeiro"));
    EscondeStatus();
    QCoreApplication::processEvents();
    struct ContaPinturas : QObject
    {
        int pinturas = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            pinturas += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } conta;
    FormStatus->lblstatus->installEventFilter(&conta);
    MostraStatus(QStringLiteral("Enviando dados da NFe..."));
    EXPECT_GT(conta.pinturas, 0);
    EXPECT_TRUE(FormStatus->windowHandle()->isExposed());
    FormStatus->lblstatus->removeEventFilter(&conta);
}
