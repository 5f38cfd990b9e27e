// The CF-e extract of the emulator's fixture as files to look at: the roll's ESC/POS bytes and
// a picture of what an Epson prints for them, the tagged text, and the report layer's PDF.
//   pictures_extrato_sat PASTA

#include "FixtureDanfe.h"
#include "FixtureExtratoSat.h"
#include "ImagemEscPos.h"
#include "danfe/ExtratoSat.h"
#include "danfe/ImpressaoExtratoSat.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace tavo;
using namespace tavo::danfe;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: pictures_extrato_sat PASTA\n");
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(pasta.path());
    try {
        const QByteArray xml = teste::cfeDoEmulador();
        QFile arquivoXml(pasta.filePath(QStringLiteral("CFe.xml")));
        arquivoXml.open(QIODevice::WriteOnly);
        arquivoXml.write(xml);

        AjustesBobina bobina = teste::ajustesBobina(pasta.filePath(QStringLiteral("ExtratoSat.escpos")));
        bobina.pastaPdf = pasta.path();
        QFile::remove(bobina.porta);
        ImpressaoExtratoSat impressao;
        impressao.imprimeBobina(xml, bobina);
        QFile bytes(bobina.porta);
        bytes.open(QIODevice::ReadOnly);
        teste::imagemEscPos(bytes.readAll()).save(pasta.filePath(QStringLiteral("ExtratoSat-escpos.png")));
        QFile texto(pasta.filePath(QStringLiteral("ExtratoSat.txt")));
        texto.open(QIODevice::WriteOnly);
        texto.write(textoExtratoSat(leCFe(xml), bobina).toUtf8());
        QFile::rename(impressao.pdf(xml, bobina), pasta.filePath(QStringLiteral("ExtratoSat.pdf")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
