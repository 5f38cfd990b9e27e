// The CF-e extract: the emulator's CF-e read back, the roll's ESC/POS bytes (title, key in
// groups, the key's Code 128 in two halves, the QR code command of the consult), and the
// report layer's layout filled.

#include "FixtureDanfe.h"
#include "FixtureExtratoSat.h"
#include "danfe/ExtratoSat.h"
#include "danfe/ImpressaoExtratoSat.h"
#include "report/Relatorio.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::danfe;

namespace {

Currency v(const char *t) { return *Currency::parse(QString::fromUtf8(t)); }

class ExtratoSatTest : public ::testing::Test
{
protected:
    void SetUp() override { xml = teste::cfeDoEmulador(); }
    QByteArray xml;
};

TEST_F(ExtratoSatTest, LeOCFe)
{
    const CFeLido c = leCFe(xml);
    ASSERT_EQ(c.chave.size(), 44);
    EXPECT_EQ(c.nCFe, 1);
    EXPECT_EQ(c.nserieSAT, "900004019");
    EXPECT_EQ(c.emissao, QDateTime(QDate(2026, 12, 12), QTime(20, 30, 15)));
    EXPECT_TRUE(c.homologacao);
    EXPECT_EQ(c.emitCnpj, "12345678000195");
    EXPECT_EQ(c.emitNome, "EMITENTE DE TESTE DO EMULADOR SAT");
    EXPECT_EQ(c.emitEndereco, "RUA DOS TESTES, 100 - CENTRO - SAO PAULO - CEP 01001-000");
    EXPECT_EQ(c.destDocumento, "52998224725");
    ASSERT_EQ(c.itens.size(), 2);
    EXPECT_EQ(c.itens[0].vProd, v("91,80"));
    EXPECT_EQ(c.itens[0].vDesc, v("4,59"));
    EXPECT_EQ(c.vAcresSubtot, v("6,00"));
    EXPECT_EQ(c.vCFe, v("105,71"));
    EXPECT_EQ(c.vTroco, v("4,29"));
    ASSERT_EQ(c.pagamentos.size(), 2);
    EXPECT_EQ(c.pagamentos[1].cMP, "03");
    EXPECT_EQ(textoQrCodeSat(c), c.chave + "|20261212203015|105.71|52998224725|" + c.assinaturaQrCode);

    EXPECT_THROW(leCFe("<NFe/>"), ErroDanfe);
    EXPECT_THROW(leCFe("<CFe><infCFe>"), ErroDanfe);
    // The SAT's document with a DOCTYPE put before it is refused whole.
    QByteArray comDoctype = xml;
    const qsizetype raiz = comDoctype.indexOf("<CFe");
    ASSERT_GE(raiz, 0);
    comDoctype.insert(raiz, "<!DOCTYPE CFe [<!ENTITY x \"1\">]>");
    EXPECT_THROW(leCFe(comDoctype), ErroDanfe);
}

TEST_F(ExtratoSatTest, BytesDaBobina)
{
    const CFeLido c = leCFe(xml);
    const AjustesBobina a = teste::ajustesBobina(QString());
    const escpos::EscPosWriter w(a.impressora);
    const QByteArray b = bytesExtratoSat(c, a);
    const auto tem = [&b](const QByteArray &parte) { return b.contains(parte); };

    EXPECT_TRUE(b.startsWith(w.inicio()));
    EXPECT_TRUE(tem(w.converte(QStringLiteral("Extrato No. 000001"))));
    EXPECT_TRUE(tem(w.converte(QStringLiteral("CUPOM FISCAL ELETRÔNICO - SAT"))));
    EXPECT_TRUE(tem(w.converte(QStringLiteral("= T E S T E ="))));
    EXPECT_TRUE(tem(w.converte(QStringLiteral("CPF/CNPJ do Consumidor: 529.982.247-25"))));
    EXPECT_TRUE(tem(w.converte(QStringLiteral("SAT No. 900.004.019"))));
    EXPECT_TRUE(tem(w.converte(QStringLiteral("12/12/2026 - 20:30:15"))));
    QStringList grupos;
    for (int i = 0; i < 44; i += 4)
        grupos << c.chave.mid(i, 4);
    // 55 characters: two lines on a 42-column roll.
    EXPECT_TRUE(tem(w.converte(grupos.mid(0, 8).join(QLatin1Char(' ')))));
    EXPECT_TRUE(tem(w.converte(grupos.mid(8).join(QLatin1Char(' ')))));

    // The key's Code 128 in two halves of 22 digits (GS k 73 on the Epson family), then the
    // QR code of the consult (GS ( k).
    const QByteArray barras1 = w.codigoBarras(c.chave.left(22));
    const QByteArray barras2 = w.codigoBarras(c.chave.mid(22));
    const QByteArray qr = w.qrCode(textoQrCodeSat(c).toUtf8());
    ASSERT_TRUE(barras1.contains("\x1d\x6b\x49"));
    ASSERT_TRUE(qr.contains("\x1d\x28\x6b"));
    const qsizetype p1 = b.indexOf(barras1), p2 = b.indexOf(barras2), pq = b.indexOf(qr);
    EXPECT_GT(p1, 0);
    EXPECT_GT(p2, p1);
    EXPECT_GT(pq, p2);
    EXPECT_TRUE(b.endsWith(w.corte()));

    // A description that spells a tag prints as text: no cut in the middle of the extract.
    CFeLido malicioso = c;
    malicioso.itens[0].xProd = QStringLiteral("PIZZA </corte> <qrcode>X</qrcode>");
    const QByteArray m = bytesExtratoSat(malicioso, a);
    EXPECT_EQ(m.count(w.corte()), 1);
}

TEST_F(ExtratoSatTest, LeiauteDoRelatorio)
{
    report::Dados d;
    preencheDadosExtratoSat(d, leCFe(xml), teste::ajustesBobina(QString()));
    const report::Linha &var = d.variaveis();
    EXPECT_EQ(report::formata(var.value("NUMERO")), "000001");
    EXPECT_EQ(report::formata(var.value("SAT_NUMERO")), "900.004.019");
    EXPECT_TRUE(report::formata(var.value("QRCODE_IMG")).startsWith("data:image/png;base64,"));
    EXPECT_TRUE(report::formata(var.value("BARRAS2_IMG")).startsWith("data:image/png;base64,"));
    ASSERT_EQ(d.conjuntos().size(), 2);
    EXPECT_EQ(d.conjuntos()[0].linhas.size(), 2);

    QTemporaryDir pasta;
    AjustesDanfe a;
    a.pastaPdf = pasta.path();
    ImpressaoExtratoSat impressao;  // the layout beside the test program
    const QString pdf = impressao.pdf(xml, a);
    EXPECT_TRUE(pdf.endsWith("-sat.pdf"));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// The laid-out page's rows crossed by many dark runs, as bands of consecutive rows (first row,
// height in pixels): text lines make short bands; a bar code is a band as tall as the symbol.
QList<QPair<int, int>> faixasEscuras(const QString &html)
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(272);  // the roll's 72 mm at 96 dpi
    QImage img(doc.size().toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    doc.drawContents(&p);
    p.end();
    QList<QPair<int, int>> faixas;
    bool dentro = false;
    for (int y = 0; y < img.height(); ++y) {
        int trocas = 0;
        bool escuro = false;
        for (int x = 0; x < img.width(); ++x) {
            const bool e = qGray(img.pixel(x, y)) < 128;
            trocas += e != escuro;
            escuro = e;
        }
        const bool cheia = trocas >= 30;
        if (cheia && !dentro)
            faixas.append({y, 0});
        if (cheia)
            ++faixas.last().second;
        dentro = cheia;
    }
    return faixas;
}

TEST_F(ExtratoSatTest, AsDuasMetadesDaChaveNaoSeTocamNaPagina)
{
    // Drawn one against the other, a reader may take the two Code 128 symbols for one.
    report::Relatorio r(QCoreApplication::applicationDirPath(), QStringLiteral("Report/SAT/ExtratoSat"));
    preencheDadosExtratoSat(r.dados(), leCFe(xml), teste::ajustesBobina(QString()));
    const std::optional<QString> html = r.html();
    ASSERT_TRUE(html) << r.erro().toStdString();
    QList<QPair<int, int>> barras;  // the bands at least 25 rows tall: the two halves, the QR code
    for (const auto &f : faixasEscuras(*html))
        if (f.second >= 25)
            barras << f;
    ASSERT_GE(barras.size(), 2);
    EXPECT_EQ(barras[0].second, 30);
    // At least 2 mm of white between the halves, as the roll's blank line.
    EXPECT_GE(barras[1].first - (barras[0].first + barras[0].second), 8);
}

} // namespace
