// The splash window: company and version, closed by its timer.

#include "JanelasComEmpresa.h"

#include "FormSplash.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavo;
using tavo::test::Janelas;

TEST_F(Janelas, SplashMostraEmpresaEVersaoEFechaPeloTimer)
{
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("PIZZARIA BOA"), QStringLiteral("EMPRESA: PIZZARIA BOA - VERSÃO: 2.0.25.52")},
        {QString(), QStringLiteral("EMPRESA:  - VERSÃO: 2.0.25.52")},
    };
    for (const auto &caso : casos) {
        const QString &fantasia = caso.first;
        const QString &esperado = caso.second;
        SCOPED_TRACE(esperado.toStdString());
        empresa(fantasia, QStringLiteral("X"), QStringLiteral("1"));
        bool fechou = false;
        dialogs.onWindow(QStringLiteral("FormSplash"), [&](QDialog &d) {
            auto &s = static_cast<TFormSplash &>(d);
            EXPECT_EQ(s.LabelTexto->text(), esperado);
            EXPECT_TRUE(s.TimerContador->isActive());
            EXPECT_EQ(s.TimerContador->interval(), 5000);
            EXPECT_TRUE(s.TimerContador->isSingleShot());
            // The five seconds are up: the timer's own signal closes the window.
            QMetaObject::invokeMethod(s.TimerContador, "timeout");
            fechou = !s.isVisible();
        });
        MostraSplash();
        EXPECT_TRUE(fechou);
    }
    EXPECT_EQ(dialogs.windowsShown(),
              QStringList({QStringLiteral("FormSplash"), QStringLiteral("FormSplash")}));
}

TEST_F(Janelas, SplashSemEmpresaAbertaNaoFalha)
{
    TFormSplash splash;
    // The five seconds count from the moment it is shown, not from its creation.
    EXPECT_FALSE(splash.TimerContador->isActive());
    splash.show();
    EXPECT_EQ(splash.LabelTexto->text(), QStringLiteral("EMPRESA:  - VERSÃO: 2.0.25.52"));
    splash.TimerContador->stop();
}
