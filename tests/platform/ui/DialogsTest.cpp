#include "ui/Dialogs.h"
#include "ui/ScriptedDialogs.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavo::ui;

TEST(Dialogs, ScriptedAnswersAndRecordsEveryMessage)
{
    ScriptedDialogs script;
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
    ScriptedDialogs script;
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
