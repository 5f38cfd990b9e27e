// The DANFCe on A4 and on the roll-shaped PDF and the DANFE on A4, from the layouts beside the
// program: the pages and their text (the print sink, pdftotext), and the symbols read back from
// the rendered page (pdftoppm, zbar).

#include "FixtureDanfe.h"
#include "LeitorCodigos.h"
#include "danfe/FormatosDanfe.h"
#include "danfe/ImpressaoDanfe.h"
#include "report/Relatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tavo;
using namespace tavo::danfe;
using nfe::teste::executa;
using teste::Caso;

class ImpressaoDanfeTest : public ::testing::Test
{
protected:
    QTemporaryDir pasta;
    ImpressaoDanfe impressao;  // the layouts beside the test program

    AjustesA4 ajustesA4()
    {
        AjustesA4 a;
        a.pastaPdf = pasta.filePath("pdf");
        a.sistema = QStringLiteral("Tavo Delivery | (11) 4000-1234");
        a.site = QStringLiteral("www.tavo.example");
        return a;
    }
    static QString textoPdf(const QString &pdf)
    {
        QByteArray saida;
        EXPECT_EQ(executa("pdftotext", {"-layout", pdf, "-"}, &saida, true), 0);
        return QString::fromUtf8(saida);
    }
    // The symbols zbar reads on page `pagina` of the PDF.
    QString codigosDaPagina(const QString &pdf, int pagina = 1)
    {
        const QString base = pasta.filePath(QFileInfo(pdf).completeBaseName());
        EXPECT_EQ(executa("pdftoppm", {"-png", "-r", "200", "-f", QString::number(pagina), "-l", QString::number(pagina),
                                       "-singlefile", pdf, base}),
                  0);
        return test::leCodigos(base + ".png");
    }
    static int paginasPdf(const QString &pdf)
    {
        QByteArray saida;
        executa("pdfinfo", {pdf}, &saida, true);
        for (const QByteArray &l : saida.split('\n'))
            if (l.startsWith("Pages:"))
                return l.mid(6).trimmed().toInt();
        return 0;
    }
};

TEST_F(ImpressaoDanfeTest, NFCeOnA4WithTheQrCodeThatReadsBack)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeNormalCpfDescontoTaxa);
    AjustesA4 a = ajustesA4();
    a.tributosFederais = *Currency::parse(u"12,34");
    const QString pdf = impressao.pdfA4(nota, a);
    EXPECT_EQ(pdf, QDir(a.pastaPdf).filePath(nota.nota.chave + "-nfe.pdf"));
    EXPECT_EQ(paginasPdf(pdf), 1);
    const QString texto = textoPdf(pdf);
    for (const QString &esperado :
         {QString::fromUtf8(TituloDanfce), QStringLiteral("Consulte pela Chave de Acesso em"), chaveEmGrupos(nota.nota.chave),
          QStringLiteral("CONSUMIDOR - CPF 123.456.789-09"), QStringLiteral("NFC-e nº 000001235 Série 001 12/12/2026 20:15:00"),
          QStringLiteral("Protocolo de autorização: 135260001234567"), QStringLiteral("132,40"), QStringLiteral("-5,00"),
          QStringLiteral("Cartão de Crédito"), QStringLiteral("7,60"), QString::fromUtf8(TextoHomologacao),
          QStringLiteral("www.tavo.example")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();
    EXPECT_FALSE(texto.contains("Tributos")) << "the NFC-e on A4 prints no taxes";
    EXPECT_FALSE(texto.contains("CANCELADA"));
    EXPECT_EQ(codigosDaPagina(pdf), nota.qrCode);

    report::SinkImpressao sink;
    a.imprimeTributos = true;
    a.cancelada = true;
    impressao.imprimeA4(nota, a, sink);
    EXPECT_EQ(sink.tamanhoMm, QSizeF(210, 297));
    EXPECT_TRUE(sink.texto().contains("Federal R$ 12,34 Estadual R$ 0,00 Municipal R$ 0,00"));
    EXPECT_TRUE(sink.texto().contains("NFC-e CANCELADA"));
}

TEST_F(ImpressaoDanfeTest, NFCeOnTheRollShapedPdf)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeContingenciaOffline);
    AjustesBobina a = teste::ajustesBobina({});
    a.pastaPdf = pasta.filePath("pdf");
    report::SinkImpressao sink;
    impressao.imprimeBobinaPdf(nota, a, sink);
    ASSERT_EQ(sink.paginas.size(), 1);
    EXPECT_EQ(sink.tamanhoMm.width(), 80);
    const QString texto = sink.texto();
    for (const QString &esperado :
         {QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"), QString::fromUtf8(TextoContingencia), QString::fromUtf8(TextoPendente),
          QStringLiteral("Pizzaria São João"), QStringLiteral("Valor a Pagar R$"), QStringLiteral("47,00")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();

    a.imprimeFantasia = false;
    a.qrLateral = true;
    impressao.imprimeBobinaPdf(nota, a, sink);
    EXPECT_FALSE(sink.texto().contains(QStringLiteral("São João")));
    const QString pdf = impressao.pdfBobina(nota, a);
    EXPECT_EQ(codigosDaPagina(pdf), nota.qrCode) << "beside the text as below it";
}

TEST_F(ImpressaoDanfeTest, DanfeOverSeveralPagesWithTheKeyBarCode)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NfeNormalCnpj, 60);
    AjustesA4 a = ajustesA4();
    const QString pdf = impressao.pdfA4(nota, a);
    const int paginas = paginasPdf(pdf);
    EXPECT_GE(paginas, 2);
    const QString texto = textoPdf(pdf);
    for (const QString &esperado :
         {QStringLiteral("DANFE"), QStringLiteral("RECEBEMOS DE PIZZARIA TESTE LTDA"),
          QStringLiteral("Nº 000.000.088"), QStringLiteral("SÉRIE 001"), chaveEmGrupos(nota.nota.chave),
          QStringLiteral("NATUREZA DA OPERAÇÃO"), QStringLiteral("135260001234567 - 12/12/2026 20:15:42"),
          QStringLiteral("11.222.333/0001-81"), QStringLiteral("Curitiba"), QStringLiteral("9012345678"),
          QStringLiteral("CÁLCULO DO IMPOSTO"), QStringLiteral("0 - Por conta do Remetente"), QStringLiteral("MASSA PRÉ-ASSADA 35CM CX 10"),
          QStringLiteral("PRODUTO DE TESTE NÚMERO 60"), QStringLiteral("DADOS ADICIONAIS"), QStringLiteral("Folha 1/%1").arg(paginas),
          QStringLiteral("Folha %1/%1").arg(paginas)})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();
    EXPECT_EQ(codigosDaPagina(pdf), nota.nota.chave) << "the key's Code 128";

    report::SinkImpressao sink;
    a.cancelada = true;
    impressao.imprimeA4(nota, a, sink);
    EXPECT_EQ(sink.paginas.size(), paginas);
    EXPECT_TRUE(sink.paginas.first().linhas.join(' ').contains("NF-e CANCELADA"));
    EXPECT_TRUE(sink.paginas.last().cabecalho.contains(chaveEmGrupos(nota.nota.chave))) << "every page names the document";
}

TEST_F(ImpressaoDanfeTest, WhatKeepsAPrintoutFromBeingMade)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeSimplesSemDestinatario);
    AjustesA4 a = ajustesA4();
    a.pastaPdf.clear();
    EXPECT_THROW(impressao.pdfA4(nota, a), ErroDanfe);

    a = ajustesA4();
    a.impressora = QStringLiteral("Impressora Que Nao Existe");
    try {
        impressao.imprimeA4(nota, a);
        ADD_FAILURE() << "printed on a printer that does not exist";
    } catch (const ErroDanfe &e) {
        EXPECT_TRUE(e.mensagem().contains("Impressora Que Nao Existe")) << e.mensagem().toStdString();
    }

    ImpressaoDanfe semLayouts(pasta.path());
    try {
        semLayouts.pdfA4(nota, ajustesA4());
        ADD_FAILURE() << "made a PDF without its layout";
    } catch (const ErroDanfe &e) {
        EXPECT_TRUE(e.mensagem().contains("Report/NFCe/DANFCeA4.html")) << e.mensagem().toStdString();
    }

    a = ajustesA4();
    a.logotipo = pasta.filePath("sem-logo.png");
    EXPECT_TRUE(QFileInfo::exists(impressao.pdfA4(nota, a))) << "printed without the logo";
    EXPECT_TRUE(impressao.aviso().contains("sem-logo.png"));
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    a.logotipo = pasta.filePath("logo.png");
    ASSERT_TRUE(logo.save(a.logotipo));
    impressao.pdfA4(nota, a);
    EXPECT_TRUE(impressao.aviso().isEmpty());
}

} // namespace
