// Saves pictures of the whole screen, as a window manager shows them, of order entry: a new
// order with the customer chosen and a few lines (one of two units), over the product tiles
// with pictures, and the same order with a group tile chosen. Run it under Xvfb with a window
// manager: scripts/screenshots-vendas.

#include "DMEstoque.h"
#include "Dados.h"
#include "FormVendas.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace tavo;

namespace {

// A plate seen from above in the product's colour, as a JPEG the back office would store.
QByteArray prato(const QColor &cor)
{
    QImage imagem(120, 120, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 200), 3));
    p.setBrush(QColor(245, 245, 245));
    p.drawEllipse(QRectF(6, 6, 108, 108));
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(QRectF(24, 24, 72, 72));
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPEG", 90);
    return jpeg;
}

// Pictures for a few products; the others keep the placeholder.
void fotos(db::Connection &c)
{
    const std::pair<int, QColor> cores[] = {{1, QColor(170, 40, 40)}, {2, QColor(240, 210, 120)},
                                            {4, QColor(60, 140, 60)}, {8, QColor(150, 90, 40)},
                                            {14, QColor(60, 30, 20)}};
    db::Query q(c);
    q.setSql(QStringLiteral("UPDATE PRODUTO SET FOTO = :FOTO WHERE CODIGO = :CODIGO"));
    for (const auto &[codigo, cor] : cores) {
        q.paramByName(QStringLiteral("FOTO")).setAsBlob(prato(cor));
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.execSql();
    }
    c.commit();
}

// The tile of a product by its CODIGO, in the tiles shown.
int tileDe(TDados &dados, TFormVendas &w, int codigo)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = :C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(codigo);
    q.open();
    const QString descricao = q.isEmpty() ? QString() : q.field(0).asString();
    for (int i = 0; i < w.ControlListProduto->count(); ++i) {
        QWidget *tile = w.ControlListProduto->itemWidget(w.ControlListProduto->item(i));
        if (tile && tile->findChild<QLabel *>(QStringLiteral("LabelTexto"))->text().startsWith(descricao))
            return i;
    }
    return -1;
}

bool fotografaPedido(const QDir &pasta, TDados &dados)
{
    TDMEstoque estoque;
    TFormVendas janela(dados, estoque);
    ui::preparaJanela(janela);
    janela.show();
    bool tudo = test::esperaJanela(janela);
    tudo = janela.CodigoVenda() > 0 && tudo;
    // The customer of address 1 (VILA MARIANA, fee 5,00), then the lines.
    tudo = !janela.Venda.SelecionaCliente(2, 1) && tudo;
    for (const auto &[codigo, mais] : {std::pair{1, 0}, std::pair{4, 1}, std::pair{8, 0}, std::pair{14, 1}}) {
        for (int i = 0; i < mais; ++i)
            janela.btn_mais->click();
        janela.AdicionaTile(tileDe(dados, janela, codigo));
    }
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("vendas-pedido.png"), janela.windowTitle()) && tudo;
    janela.ControlListGrupo->setCurrentRow(0);
    janela.FiltraGrupo(0);
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("vendas-grupo.png"), janela.windowTitle()) && tudo;
    janela.close();
    return tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        TDados &dados = sessao.dados();
        dados.FTIpoPDV = QStringLiteral("DELIVERY");  // this computer as a delivery terminal
        fotos(dados.Conexao);
        return fotografaPedido(pasta, dados);
    });
}
