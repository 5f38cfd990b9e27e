#include "FormSelecionarBairro.h"

#include "ModuloTest.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

class FormSelecionarBairroTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        bairro(1, "CENTRO", "FLORIANÓPOLIS", "5");
        bairro(2, "CENTRO HISTÓRICO", "SÃO JOSÉ", "7.5");
        bairro(3, "TRINDADE", "FLORIANÓPOLIS", "1234.5");
        bairro(4, "SACO DOS LIMÕES", "FLORIANÓPOLIS", "0");
    }

    void TearDown() override
    {
        janela.reset();
        ModuloTest::TearDown();
    }

    void bairro(int codigo, const char *nome, const char *municipio, const char *taxa)
    {
        sql(QStringLiteral("INSERT INTO BAIRRO (CODIGO, NOME, MUNICIPIO, TAXA) VALUES (%1, '%2', '%3', %4)")
                .arg(codigo).arg(QString::fromUtf8(nome), QString::fromUtf8(municipio), QLatin1String(taxa)));
    }

    TFormSelecionarBairro &abre(bool fechar)
    {
        janela = std::make_unique<TFormSelecionarBairro>(*dados);
        janela->FFechar = fechar;
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // Each tile as "NOME|MUNICIPIO|TAXA|select button shown".
    QStringList tiles() const
    {
        QStringList out;
        QListWidget *lista = janela->ListaBairros;
        for (int i = 0; i < lista->count(); ++i) {
            QWidget *tile = lista->itemWidget(lista->item(i));
            out << QStringList{tile->findChild<QLabel *>(QStringLiteral("LabelNome"))->text(),
                               tile->findChild<QLabel *>(QStringLiteral("LabelMunicipio"))->text(),
                               tile->findChild<QLabel *>(QStringLiteral("LabelTaxa"))->text(),
                               tile->findChild<QPushButton *>(QStringLiteral("btnSelecionar"))->isVisible()
                                   ? QStringLiteral("botão") : QStringLiteral("-")}
                       .join(QLatin1Char('|'));
        }
        return out;
    }

    bool vazio() const { return janela->CardPanel->currentWidget() == janela->CardVazio; }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormSelecionarBairro> janela;
};

TEST_F(FormSelecionarBairroTest, SearchListsTilesWithTheFeeOrTheEmptyCard)
{
    TFormSelecionarBairro &w = abre(false);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BAIRROS"));
    EXPECT_EQ(QApplication::focusWidget(), w.EditPesquisa);
    struct Caso {
        const char *texto;
        QStringList tiles;
    };
    const Caso casos[] = {
        {"CENTRO", {"CENTRO|FLORIANÓPOLIS|R$ 5,00|-", "CENTRO HISTÓRICO|SÃO JOSÉ|R$ 7,50|-"}},
        {"trin", {"TRINDADE|FLORIANÓPOLIS|R$ 1.234,50|-"}},
        {"LIMÕ", {"SACO DOS LIMÕES|FLORIANÓPOLIS|R$ 0,00|-"}},
        {"XYZ", {}},
        {"D'", {}},
        {"", {"CENTRO|FLORIANÓPOLIS|R$ 5,00|-", "CENTRO HISTÓRICO|SÃO JOSÉ|R$ 7,50|-",
              "SACO DOS LIMÕES|FLORIANÓPOLIS|R$ 0,00|-", "TRINDADE|FLORIANÓPOLIS|R$ 1.234,50|-"}},
    };
    for (const Caso &c : casos) {
        w.EditPesquisa->selectAll();
        QTest::keyClick(w.EditPesquisa, Qt::Key_Backspace);
        QTest::keyClicks(w.EditPesquisa, QString::fromUtf8(c.texto));
        EXPECT_EQ(tiles(), c.tiles) << c.texto;
        EXPECT_EQ(vazio(), c.tiles.isEmpty()) << c.texto;
        EXPECT_EQ(w.ListaBairros->selectedItems().size(), 0);
    }
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormSelecionarBairroTest, AChoiceOnlyWhereOffered)
{
    struct Caso {
        const char *nome;
        bool fechar;
        std::function<void(TFormSelecionarBairro &)> acao;
        bool fecharDepois;
        const char *bairro;
        bool aberta;
    };
    auto botao = [](TFormSelecionarBairro &w, int linha) {
        QWidget *tile = w.ListaBairros->itemWidget(w.ListaBairros->item(linha));
        QTest::mouseClick(tile->findChild<QPushButton *>(QStringLiteral("btnSelecionar")), Qt::LeftButton);
    };
    const Caso casos[] = {
        {"the tile's button", true, [&](auto &w) { QTest::keyClicks(w.EditPesquisa, "CENTRO"); botao(w, 1); },
         true, "CENTRO HISTÓRICO", false},
        {"Enter in the search moves on, Enter on the list chooses", true,
         [](auto &w) {
             QTest::keyClicks(w.EditPesquisa, "CENTRO");
             QTest::keyClick(w.EditPesquisa, Qt::Key_Return);  // on to the list, as Tab
             EXPECT_EQ(QApplication::focusWidget(), w.ListaBairros);
             EXPECT_TRUE(w.isVisible()) << "Enter in the search chooses nothing";
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         true, "CENTRO HISTÓRICO", false},
        {"the close button", true, [](auto &w) { QTest::mouseClick(w.btnFechar, Qt::LeftButton); }, false, "", false},
        {"the close box", true, [](auto &w) { w.close(); }, false, "", false},
        {"Enter on a lookup", false,
         [](auto &w) {
             QTest::keyClick(w.EditPesquisa, Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         false, "", true},
        {"the close box of a lookup", false, [](auto &w) { w.close(); }, false, "", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormSelecionarBairro &w = abre(c.fechar);
        for (const QString &t : tiles())
            EXPECT_EQ(t.endsWith(QStringLiteral("|botão")), c.fechar) << t.toStdString();
        c.acao(w);
        EXPECT_EQ(w.FFechar, c.fecharDepois);
        EXPECT_EQ(w.FBairro, QString::fromUtf8(c.bairro));
        EXPECT_EQ(w.isVisible(), c.aberta);
    }
}

} // namespace
} // namespace tavo::test
