// Saves pictures of the whole screen, as a window manager shows them, of the product picker
// with a few pizzas (some with their pictures, one without), the price lookup with rows and a
// row chosen, the flavour window and the add-on window with add-ons chosen and a note, into the
// folder given as argument. Run it under Xvfb with a window manager: scripts/screenshots-produtos.

#include "Dados.h"
#include "FormAdicionalProduto.h"
#include "FormEscolherSabor.h"
#include "FormPesquisaPrincipal.h"
#include "FormPesquisaProduto.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QToolButton>

using namespace tavo;

namespace {

// Lets the window manager frame and draw what was just shown; a picture, not a test.
bool mostra(QDialog &janela)
{
    ui::preparaJanela(janela);
    janela.show();
    return test::esperaJanela(janela);
}

// A drawn pizza as a JPEG, as the back office stores product pictures.
QByteArray pizza(const QColor &cobertura)
{
    QImage imagem(160, 160, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 160, 90));
    p.drawEllipse(QRectF(8, 8, 144, 144));
    p.setBrush(QColor(250, 215, 120));
    p.drawEllipse(QRectF(20, 20, 120, 120));
    p.setBrush(cobertura);
    const QPointF pontos[] = {{55, 55}, {100, 50}, {80, 85}, {50, 105}, {108, 102}, {80, 125}, {125, 75}, {35, 78}};
    for (const QPointF &c : pontos)
        p.drawEllipse(c, 11, 11);
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPEG", 90);
    return jpeg;
}

// Pictures for three pizzas (the others keep the placeholder) and brands for the drinks.
void preparaCardapio(db::Connection &c)
{
    const std::pair<int, QColor> fotos[] = {
        {1, QColor(170, 40, 40)}, {3, QColor(60, 140, 60)}, {4, QColor(235, 235, 220)}};
    db::Query q(c);
    q.setSql(QStringLiteral("UPDATE PRODUTO SET FOTO = :FOTO WHERE CODIGO = :CODIGO"));
    for (const auto &[codigo, cor] : fotos) {
        q.paramByName(QStringLiteral("FOTO")).setAsBlob(pizza(cor));
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.execSql();
    }
    const char *const linhas[] = {
        "INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'REFRESCOS DO VALE')",
        "INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (2, 'CASA PRÓPRIA')",
        "UPDATE PRODUTO SET FK_MARCA = 1 WHERE GRUPO = 4",
        "UPDATE PRODUTO SET FK_MARCA = 2 WHERE GRUPO IN (1, 2)",
    };
    for (const char *linha : linhas)
        c.executeImmediate(QString::fromUtf8(linha));
    c.commit();
}

bool fotografaPicker(const QDir &pasta, TDados &dados)
{
    TFormPesquisaProduto janela(dados, QStringLiteral("PIZZA"));
    bool tudo = mostra(janela);
    QTest::keyClick(janela.edt_pesquisa, Qt::Key_Return);  // on to the tiles
    QTest::keyClick(janela.ControlListProdutos, Qt::Key_Down);
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("produtos-pesquisa.png"), janela.windowTitle()) && tudo;
}

bool fotografaPrecos(const QDir &pasta, TDados &dados)
{
    TFormPesquisaPrincipal janela(dados);
    bool tudo = mostra(janela);
    QTest::keyClick(janela.edtDescricao, Qt::Key_F8);
    QTest::keyClick(janela.DBGrid1, Qt::Key_Down);
    QTest::keyClick(janela.DBGrid1, Qt::Key_Down);
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("produtos-precos.png"), janela.windowTitle()) && tudo;
    QTest::keyClick(janela.DBGrid1, Qt::Key_F6);
    QTest::keyClicks(janela.edtMarca, QStringLiteral("REFRESCOS"));
    QTest::keyClick(janela.edtMarca, Qt::Key_F3);
    QTest::keyClicks(janela.edtDescricao, QStringLiteral("REFRI"));
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("produtos-precos-filtro.png"), janela.windowTitle()) && tudo;
}

bool fotografaSabores(const QDir &pasta, TDados &dados)
{
    TFormEscolherSabor janela(dados, 1);
    bool tudo = mostra(janela);
    QTest::keyClick(janela.DBGrid1, Qt::Key_Down);
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("produtos-sabores.png"), janela.windowTitle()) && tudo;
}

bool fotografaAdicionais(const QDir &pasta, TDados &dados)
{
    QMap<int, int> contagens;
    TFormAdicionalProduto janela(dados, 2, contagens);
    bool tudo = mostra(janela);
    for (int linha : {1, 1, 2, 0})
        QTest::mouseClick(janela.tile(linha), Qt::LeftButton);
    janela.edt_obs_item->setFocus();
    QTest::keyClicks(janela.edt_obs_item, QStringLiteral("SEM CEBOLA, BEM PASSADO"));
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("produtos-adicionais.png"), janela.windowTitle()) && tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        TDados &dados = sessao.dados();
        preparaCardapio(dados.Conexao);
        bool tudo = fotografaPicker(pasta, dados);
        tudo = fotografaPrecos(pasta, dados) && tudo;
        tudo = fotografaSabores(pasta, dados) && tudo;
        return fotografaAdicionais(pasta, dados) && tudo;
    });
}
