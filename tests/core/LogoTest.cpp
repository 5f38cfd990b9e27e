// The program's identity: its name and icon on every window.

#include "Logo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tavo;

namespace {

TEST(Identidade, CadaJanelaLevaOIconeDoProgramaENomeSemSufixo)
{
    IdentificaPrograma();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("TAVO DELIVERY"));
    QWidget janela;
    const QIcon icone = janela.windowIcon();
    ASSERT_FALSE(icone.isNull());
    for (const int lado : {16, 32, 48})
        EXPECT_EQ(icone.pixmap(lado, lado).size(), QSize(lado, lado));
    // No display name of its own: the name follows the application's, so nothing is appended
    // to the captions.
    QCoreApplication::setApplicationName(QStringLiteral("OUTRO"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("OUTRO"));
    QCoreApplication::setApplicationName(QStringLiteral("TAVO DELIVERY"));
}

} // namespace
