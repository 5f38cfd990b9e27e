#include "ui/Dialogs.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavo::ui;

TEST(Dialogs, TheFakeAnswersFromItsQueueAndRecordsEveryMessage)
{
    FakeDialogs script;
    script.queueAnswer(Answer::No);
    EXPECT_FALSE(ask(QStringLiteral("Atenção"), QStringLiteral("Deseja sair?")));
    // an empty queue gives the request's first button
    EXPECT_TRUE(ask(QStringLiteral("Atenção"), QStringLiteral("Confirma?")));
    showMessage(QStringLiteral("Erro"), QStringLiteral("Falhou"), MessageIcon::Error);
    ASSERT_EQ(script.messages().size(), 3);
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Deseja sair?"), QStringLiteral("Confirma?"),
                                           QStringLiteral("Falhou")}));
    EXPECT_EQ(script.messages()[2].icon, MessageIcon::Error);
    EXPECT_EQ(script.messages()[2].caption, QStringLiteral("Erro"));
}

TEST(Dialogs, ModalWindowRunsItsScriptWhileShown)
{
    FakeDialogs script;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FormTeste"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("btnOk"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    bool wasVisible = false;
    script.onWindow(QStringLiteral("FormTeste"), [&](QDialog &d) {
        wasVisible = d.isVisible();
        d.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    EXPECT_EQ(execModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(script.windowsShown(), QStringList{QStringLiteral("FormTeste")});

    QDialog unscripted;
    unscripted.setObjectName(QStringLiteral("FormSemRoteiro"));
    EXPECT_THROW(execModal(unscripted), std::logic_error) << "a forgotten script must fail, not hang";
    EXPECT_THROW(dialogs().openFileName(nullptr, {}, {}, {}), std::logic_error);
}

// A window designed for a larger screen is held to the free area, frame included, whether its
// size is fixed or not, and centred on it; one that fits keeps its size. Over a window, it is
// centred on that window.
TEST(Dialogs, AWindowIsHeldToTheScreenAndCentredOnItsBase)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso {
        const char *nome;
        QSize tamanho;
        bool fixa;
        bool sobreJanela;
    };
    const Caso casos[] = {
        {"taller, fixed", QSize(300, area.height() + 150), true, false},
        {"both larger, resizable", area.size() + QSize(200, 300), false, false},
        {"fits", QSize(300, 200), true, false},
        {"taller, over a window", QSize(300, area.height() + 150), true, true},
    };
    QWidget base;
    base.setGeometry(area.adjusted(40, 60, -200, -60));  // its centre left of the screen's
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.sobreJanela) {  // shown last: the active window is the base of any window
            base.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&base));
        }
        QDialog janela(c.sobreJanela ? &base : nullptr);
        auto *lista = new QListWidget(&janela);  // what gives way
        auto *botao = new QPushButton(QStringLiteral("FECHAR"), &janela);
        auto *layout = new QVBoxLayout(&janela);
        layout->addWidget(lista, 1);
        layout->addWidget(botao);
        if (c.fixa)
            janela.setFixedSize(c.tamanho);
        else
            janela.resize(c.tamanho);
        preparaJanela(janela);
        // Held before it is shown (the platform here would hold it itself once shown).
        EXPECT_LE(janela.width(), area.width());
        EXPECT_LE(janela.height(), area.height());
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        // Over the bare screen no frame is known before the window is shown: its client area
        // is what fits. Over a window, that window's frame is the guess, and the frame fits.
        const QRect moldura = janela.frameGeometry();
        if (c.sobreJanela) {
            EXPECT_TRUE(area.contains(moldura)) << moldura.width() << "x" << moldura.height();
        }
        if (c.tamanho.width() <= area.width() && c.tamanho.height() <= area.height()) {
            EXPECT_EQ(janela.size(), c.tamanho);
        }
        const QPoint centro = c.sobreJanela ? base.frameGeometry().center() : area.center();
        EXPECT_LE((moldura.center() - centro).manhattanLength(), 4);
        EXPECT_TRUE(janela.rect().contains(QRect(botao->mapTo(&janela, QPoint()), botao->size())));
    }
}

// A short notice in the platform's box still leaves its whole title room on a window manager's
// title bar, beside the window's icon and buttons.
TEST(Dialogs, ThePlatformBoxIsAsWideAsItsTitleNeeds)
{
    usaDialogosDaTela();
    const QString titulo = QStringLiteral("TAVO DELIVERY - CONFIRMAÇÃO DO PEDIDO");
    int largura = 0;
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible())
            return;
        largura = caixa->width();
        caixa->close();
    });
    espera.start(10);
    showMessage(titulo, QStringLiteral("OK!"), MessageIcon::Information);
    espera.stop();
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    EXPECT_GE(largura, QFontMetrics(negrito).horizontalAdvance(titulo) + EspacoBarraTitulo);
}

// Qt's own buttons and windows speak Portuguese once its translations are loaded, as the
// program loads them at start.
TEST(Dialogs, QtsOwnTextsAreInPortuguese)
{
    ASSERT_TRUE(usaTextosDoQtEmPortugues()) << "qt6-translations-l10n (scripts/install-deps)";
    EXPECT_TRUE(usaTextosDoQtEmPortugues()) << "loaded once";
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("T"), QStringLiteral("?"),
                      QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(caixa.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    EXPECT_EQ(caixa.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
    // The print preview's title, as QPrintPreviewDialog asks for it.
    const QString previa = QCoreApplication::translate("QPrintPreviewDialog", "Print Preview");
    EXPECT_TRUE(previa.startsWith(QStringLiteral("Visualiza"))) << previa.toStdString();
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>(QStringLiteral("textosDoQt"))) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
