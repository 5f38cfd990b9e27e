// The update prompt: it gives back the choice.

#include "JanelasComEmpresa.h"

#include "FormAtualizacao.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>

using namespace tavo;
using tavo::test::Janelas;

TEST_F(Janelas, AtualizacaoDevolveAEscolha)
{
    struct Caso
    {
        const char *acao;
        std::function<void(TFormAtualizacao &)> faz;
        int esperado;
    };
    const Caso casos[] = {
        {"FAZER ATUALIZAÇÃO", [](TFormAtualizacao &f) { f.BtnAtualizar->click(); }, 1},
        {"ESC - FECHAR", [](TFormAtualizacao &f) { f.BtnFechar->click(); }, 0},
        {"fechada de outro modo", [](TFormAtualizacao &f) { f.close(); }, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        dialogs.onWindow(QStringLiteral("FormAtualizacao"), [&](QDialog &d) {
            auto &f = static_cast<TFormAtualizacao &>(d);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Atualização do Tavo Gestor"));
            EXPECT_EQ(f.LabelVersoes->text(), QStringLiteral("VERSÃO ATUAL 2024.25.52 VERSÃO DISPONIVEL 2025.26.1"));
            EXPECT_EQ(f.LabelMensagem->text(),
                      QStringLiteral("ALGUMAS DAS MELHORIAS DO TAVO DELIVERY\nNOVO PAINEL"));
            EXPECT_EQ(f.BtnAtualizar->text(), QStringLiteral("FAZER ATUALIZAÇÃO"));
            EXPECT_EQ(f.BtnFechar->text(), QStringLiteral("ESC - FECHAR"));
            c.faz(f);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(PerguntaAtualizacao(QStringLiteral("25.52"), QStringLiteral("2025"), QStringLiteral("26.1"),
                                      QStringLiteral("NOVO PAINEL")),
                  c.esperado);
    }
}
