// The program's message call: each kind asks the dialog seam for its buttons and icon, and
// the answer comes back as a yes or no.

#include "Mensagem.h"

#include "dialog/FakeMessages.h"

#include <QList>

#include <gtest/gtest.h>

using namespace tavo;

TEST(ExibirMensagem, CallersScriptTheAnswerThroughTheSeam)
{
    const struct
    {
        QString tipo;
        ui::Answer resposta;
        bool esperado;
        QList<ui::Answer> botoes;
        ui::MessageIcon icone;
    } casos[] = {
        {QStringLiteral("AVISO"), ui::Answer::Ok, true, {ui::Answer::Ok}, ui::MessageIcon::Warning},
        {QStringLiteral("AVISO"), ui::Answer::None, false, {ui::Answer::Ok}, ui::MessageIcon::Warning},
        {QStringLiteral("ERRO"), ui::Answer::Ok, true, {ui::Answer::Ok}, ui::MessageIcon::Error},
        {QStringLiteral("OK"), ui::Answer::Ok, true, {ui::Answer::Ok}, ui::MessageIcon::Information},
        {QStringLiteral("QUESTAO"), ui::Answer::Yes, true, {ui::Answer::Yes, ui::Answer::No}, ui::MessageIcon::Question},
        {QStringLiteral("QUESTAO"), ui::Answer::No, false, {ui::Answer::Yes, ui::Answer::No}, ui::MessageIcon::Question},
        {QStringLiteral("aviso"), ui::Answer::Yes, true, {ui::Answer::Yes, ui::Answer::No}, ui::MessageIcon::Question},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        ui::FakeMessages roteiro;
        roteiro.queueAnswer(c.resposta);
        EXPECT_EQ(ExibirMensagem(QStringLiteral("AVISO"), QStringLiteral("Texto"), QStringLiteral("/x/aviso.png"), c.tipo),
                  c.esperado);
        ASSERT_EQ(roteiro.messages().size(), 1);
        const ui::MessageRequest &pedido = roteiro.messages().first();
        EXPECT_EQ(pedido.caption, QStringLiteral("AVISO"));
        EXPECT_EQ(pedido.text, QStringLiteral("Texto"));
        EXPECT_EQ(pedido.kind, c.tipo);
        EXPECT_EQ(pedido.iconFile, QStringLiteral("/x/aviso.png"));
        EXPECT_EQ(pedido.buttons, c.botoes);
        EXPECT_EQ(pedido.icon, c.icone);
    }
}
