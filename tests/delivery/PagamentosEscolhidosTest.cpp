#include "PagamentosEscolhidos.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tavo::test {
namespace {

Currency escDin(const char *texto)
{
    return *Currency::parse(QString::fromUtf8(texto));
}

TFormaPagamento escForma(int codigo, TipoPagamento tipo)
{
    TFormaPagamento f;
    f.codigo = codigo;
    f.tipo = Texto(tipo);
    f.descricao = f.tipo;
    return f;
}

// "rows | billed | remaining | change | finishing" after each step.
std::string escEstado(const TPagamentosEscolhidos &p)
{
    QStringList linhas;
    for (const TPagamentoSelecionado &l : p.linhas())
        linhas << l.VALOR.format(2);
    return QStringLiteral("%1 | %2 | %3 | %4 | %5")
        .arg(linhas.join(QLatin1Char(' ')), p.faturado().format(2), p.restante().format(2), p.troco().format(2),
             p.podeFinalizar() ? QStringLiteral("on") : QStringLiteral("off"))
        .toStdString();
}

TEST(PagamentosEscolhidos, AmountsCapsAndChange)
{
    struct Passo {
        const char *acao;  // "+D 100" adds 100 on a form of the kind stored as that letter, "-0" removes row 0
        const char *recusa;
        const char *estado;
    };
    struct Caso {
        const char *nome;
        const char *fatura;
        std::vector<Passo> passos;
    };
    const QString semValor = TPagamentosEscolhidos::MsgSemValor();
    const Caso casos[] = {
        {"cash above the amount due is change", "50", {{"+D 100", nullptr, "50,00 | 100,00 | -50,00 | 50,00 | on"}}},
        {"a card above what remains is refused", "50",
         {{"+D 30", nullptr, "30,00 | 30,00 | 20,00 | 0,00 | off"},
          {"+C 40", "only cash", "30,00 | 30,00 | 20,00 | 0,00 | off"},
          {"+C 20", nullptr, "30,00 20,00 | 50,00 | 0,00 | 0,00 | on"},
          {"+D 5", "no more", "30,00 20,00 | 50,00 | 0,00 | 0,00 | on"}}},
        {"nothing or less is refused", "50",
         {{"+D 0", "zero", " | 0,00 | 50,00 | 0,00 | off"}, {"+C -1", "zero", " | 0,00 | 50,00 | 0,00 | off"}}},
        {"removing the row that gave change", "50",
         {{"+D 100", nullptr, "50,00 | 100,00 | -50,00 | 50,00 | on"}, {"-0", nullptr, " | 0,00 | 50,00 | 0,00 | off"}}},
        {"removing a row before the change", "50",
         {{"+C 20", nullptr, "20,00 | 20,00 | 30,00 | 0,00 | off"},
          {"+D 40", nullptr, "20,00 30,00 | 60,00 | -10,00 | 10,00 | on"},
          {"-0", nullptr, "40,00 | 40,00 | 10,00 | 0,00 | off"},
          {"+B 10", nullptr, "40,00 10,00 | 50,00 | 0,00 | 0,00 | on"}}},
        {"typed cents", "12,34", {{"+B 12,34", nullptr, "12,34 | 12,34 | 0,00 | 0,00 | on"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TPagamentosEscolhidos p;
        p.defineFatura(escDin(c.fatura));
        for (const Passo &s : c.passos) {
            SCOPED_TRACE(s.acao);
            const QString acao = QString::fromLatin1(s.acao);
            std::optional<QString> recusa;
            if (acao.startsWith(QLatin1Char('+')))
                recusa = p.adiciona(escForma(acao.at(1).unicode(), TipoPagamentoDe(acao.mid(1, 1)).value()),
                                    *Currency::parse(acao.mid(3)));
            else
                p.remove(acao.mid(1).toInt());
            const QString esperada = !s.recusa                                ? QString()
                                     : QLatin1String(s.recusa) == "only cash" ? TPagamentosEscolhidos::MsgTrocoSoEmDinheiro()
                                     : QLatin1String(s.recusa) == "no more"   ? semValor
                                                                              : TPagamentosEscolhidos::MsgValorInvalido();
            EXPECT_EQ(recusa.value_or(QString()).toStdString(), esperada.toStdString());
            EXPECT_EQ(escEstado(p), s.estado);
        }
    }
}

TEST(PagamentosEscolhidos, AFormChosenTwiceIsOnePaymentWithTheSum)
{
    TPagamentosEscolhidos p;
    p.defineFatura(escDin("100"));
    ASSERT_FALSE(p.adiciona(escForma(1, TipoPagamento::Dinheiro), escDin("20")));
    ASSERT_FALSE(p.adiciona(escForma(2, TipoPagamento::CartaoCredito), escDin("30")));
    ASSERT_FALSE(p.adiciona(escForma(1, TipoPagamento::Dinheiro), escDin("60")));
    const auto formas = p.porForma();
    ASSERT_EQ(formas.size(), 2u);
    EXPECT_EQ(formas[0].forma.codigo, 1);
    EXPECT_EQ(formas[0].VALOR, escDin("70"));
    EXPECT_EQ(formas[1].VALOR, escDin("30"));
    EXPECT_EQ(p.troco(), escDin("10"));
}

} // namespace
} // namespace tavo::test
