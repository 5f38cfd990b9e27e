// The seam's side without widgets, in a program without windows (a QCoreApplication): what the
// rules ask reaches an installed handler, and with none, the error stream.

#include "dialog/DialogSeam.h"

#include <gtest/gtest.h>

using namespace tavo::ui;

namespace {

// Answers every message with a fixed answer and keeps what it was asked.
class FakeDialogHandler : public DialogHandler
{
public:
    explicit FakeDialogHandler(Answer resposta) : m_resposta(resposta) {}
    Answer message(const MessageRequest &r) override
    {
        pedidos.append(r);
        return m_resposta;
    }
    int exec(QDialog &) override { return 0; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString directory(QWidget *, const QString &, const QString &) override { return {}; }

    QList<MessageRequest> pedidos;

private:
    Answer m_resposta;
};

} // namespace

TEST(DialogSeam, WithoutWindowsAMessageGoesToTheErrorStreamAndGetsNoAnswer)
{
    testing::internal::CaptureStderr();
    const Answer resposta = showMessage(QStringLiteral("TAVO DELIVERY"), QStringLiteral("Não foi possível gravar."),
                                        MessageIcon::Error);
    const bool sim = ask(QStringLiteral("TAVO DELIVERY"), QStringLiteral("Confirma?"));
    const std::string saida = testing::internal::GetCapturedStderr();
    EXPECT_EQ(resposta, Answer::None);
    EXPECT_FALSE(sim);
    EXPECT_EQ(saida, "TAVO DELIVERY: Não foi possível gravar.\nTAVO DELIVERY: Confirma?\n");
}

TEST(DialogSeam, InstalledHandlerComesBeforeTheScreensAndLeavesItWhenRemoved)
{
    FakeDialogHandler tela(Answer::No), teste(Answer::Yes);
    setScreenDialogHandler(&tela);
    setDialogHandler(&teste);
    EXPECT_TRUE(ask(QStringLiteral("Atenção"), QStringLiteral("Deseja sair?")));
    setDialogHandler(nullptr);
    EXPECT_FALSE(ask(QStringLiteral("Atenção"), QStringLiteral("Deseja sair?")));
    setScreenDialogHandler(nullptr);

    ASSERT_EQ(teste.pedidos.size(), 1);
    EXPECT_EQ(teste.pedidos[0].icon, MessageIcon::Question);
    EXPECT_EQ(teste.pedidos[0].buttons, (QList<Answer>{Answer::Yes, Answer::No}));
    EXPECT_EQ(tela.pedidos.size(), 1);
}
