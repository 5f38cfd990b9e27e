// The fixture's printouts as files to look at: the NFC-e on the roll as a PDF and as the
// ESC/POS bytes, the NFC-e on A4, the DANFE of an NF-e long enough for two pages and a
// correction letter of it.
//   pictures_danfe PASTA

#include "FixtureDanfe.h"
#include "ImagemEscPos.h"
#include "danfe/DanfceBobina.h"
#include "danfe/ImpressaoDanfe.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace tavo;
using namespace tavo::danfe;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: pictures_danfe PASTA\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pasta);
    // A company logo, to see where it goes.
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xB0, 0x30, 0x20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(8, 8, 224, 104));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("PIZZA"));
    }
    const QString arquivoLogo = QDir(pasta).filePath(QStringLiteral("logo.png"));
    logo.save(arquivoLogo);
    try {
        ImpressaoDanfe impressao;
        const nfe::NotaLida nfce = teste::notaLida(teste::Caso::NFCeNormalCpfDescontoTaxa);
        AjustesBobina bobina = teste::ajustesBobina(QDir(pasta).filePath(QStringLiteral("DANFCe.escpos")));
        bobina.tributosFederais = *Currency::parse(u"12,34");
        bobina.tributosEstaduais = *Currency::parse(u"21,56");
        bobina.tributosMunicipais = *Currency::parse(u"0,00");
        bobina.pastaPdf = pasta;
        bobina.logotipo = arquivoLogo;
        QFile::remove(bobina.porta);
        impressao.imprimeBobina(nfce, bobina);
        QFile::rename(impressao.pdfBobina(nfce, bobina), QDir(pasta).filePath(QStringLiteral("DANFCeBobina.pdf")));
        bobina.qrLateral = true;
        bobina.porta = QDir(pasta).filePath(QStringLiteral("DANFCeLateral.escpos"));
        QFile::remove(bobina.porta);
        impressao.imprimeBobina(nfce, bobina);
        QFile::rename(impressao.pdfBobina(nfce, bobina), QDir(pasta).filePath(QStringLiteral("DANFCeBobinaLateral.pdf")));
        for (const QString &nome : {QStringLiteral("DANFCe"), QStringLiteral("DANFCeLateral")}) {
            QFile bytes(QDir(pasta).filePath(nome + QStringLiteral(".escpos")));
            bytes.open(QIODevice::ReadOnly);
            teste::imagemEscPos(bytes.readAll()).save(QDir(pasta).filePath(nome + QStringLiteral("-escpos.png")));
        }
        QFile texto(QDir(pasta).filePath(QStringLiteral("DANFCe.txt")));
        texto.open(QIODevice::WriteOnly);
        bobina.qrLateral = false;
        texto.write(textoDanfce(nfce, bobina).tudo().toUtf8());

        AjustesA4 a4;
        a4.sistema = bobina.sistema;
        a4.site = bobina.site;
        a4.pastaPdf = pasta;
        a4.logotipo = arquivoLogo;
        QFile::rename(impressao.pdfA4(nfce, a4), QDir(pasta).filePath(QStringLiteral("DANFCeA4.pdf")));
        const nfe::NotaLida nfe = teste::notaLida(teste::Caso::NfeNormalCnpj, 40);
        QFile::rename(impressao.pdfA4(nfe, a4), QDir(pasta).filePath(QStringLiteral("DANFE.pdf")));
        a4.cancelada = true;
        const nfe::NotaLida contingencia = teste::notaLida(teste::Caso::NFCeContingenciaOffline);
        QFile::rename(impressao.pdfA4(contingencia, a4), QDir(pasta).filePath(QStringLiteral("DANFCeA4Cancelada.pdf")));
        a4.emitente = QStringLiteral("PIZZARIA TESTE LTDA");
        const CartaCorrecaoLida carta = leCartaCorrecao(teste::procCartaCorrecao(
            nfe.nota.chave,
            QStringLiteral("Onde se lê Rua das Flores 10, leia-se Rua das Flores 100, fundos. O CFOP dos itens "
                           "é 5102 e não 5101 como constou no documento."),
            2));
        QFile::rename(impressao.pdfCartaCorrecao(carta, a4), QDir(pasta).filePath(QStringLiteral("CartaCorrecao.pdf")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
