// The user's till as the board reads it: whether it is today's is the database server's day,
// whatever this computer's clock says.

#include "EstadoCaixa.h"

#include "ModuloTest.h"
#include "MovimentoCaixa.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

class EstadoCaixaTest : public ModuloTest
{
protected:
    void TearDown() override
    {
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }
};

TEST_F(EstadoCaixaTest, TodayIsTheServersDayWhateverTheComputersClockSays)
{
    struct Caso {
        const char *nome;
        int aberturaNoServidor;  // days from the server's today
        int relogioDoComputador; // days from the server's today
        bool vencido;
    };
    const Caso casos[] = {
        {"aberto hoje, relógio certo", 0, 0, false},
        {"aberto hoje, relógio adiantado um dia", 0, 1, false},
        {"aberto hoje, relógio atrasado", 0, -3, false},
        {"aberto ontem, relógio certo", -1, 0, true},
        {"aberto ontem, relógio ainda em ontem", -1, -1, true},
    };
    const QDate hoje = DataDoServidor(dados->Conexao);
    dados->idUsuario = 5;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM CONTAS"));
        sql(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, DATA_ABERTURA, LOTE, SITUACAO, ID_USUARIO) "
                           "VALUES (3, 'CAIXA 01', CURRENT_DATE + %1, 41, 'A', 5)")
                .arg(c.aberturaNoServidor));
        Clock::setFixed(QDateTime(hoje.addDays(c.relogioDoComputador), QTime(10, 0)));
        TEstadoCaixa estado;
        estado.TerminalCadastrado = true;
        estado.ConfereCaixa(*dados);
        EXPECT_EQ(estado.Tag, 2);
        EXPECT_EQ(estado.CaixaVencido, c.vencido);
        EXPECT_EQ(estado.VendaLiberada(true), !c.vencido);
        EXPECT_EQ(dados->idCaixa, 3);
        EXPECT_EQ(dados->Lote, 41);
    }
}

} // namespace
} // namespace tavo::test
