#include "Fotografias.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QFont>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <exception>

namespace tavo::test {

int principalFotografias(int argc, char *argv[], const std::function<bool(const QDir &)> &fotografa)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    if (!pasta.mkpath(QStringLiteral(".")))
        return 1;
    try {
        return fotografa(pasta) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

bool salvaFoto(const QPixmap &foto, const QDir &pasta, const QString &arquivo, const QString &titulo)
{
    const QString destino = pasta.filePath(arquivo);
    const bool salva = !foto.isNull() && foto.save(destino);
    std::printf("%s: \"%s\" %dx%d %s\n", qPrintable(destino), qPrintable(titulo), foto.width(), foto.height(),
                salva ? "ok" : "FALHOU");
    return salva;
}

bool esperaJanela(QWidget &janela)
{
    const bool ativa = QTest::qWaitForWindowActive(&janela);
    QTest::qWait(400);
    return ativa;
}

bool mostraJanela(QWidget &janela)
{
    ui::preparaJanela(janela);
    janela.show();
    return esperaJanela(janela);
}

bool salvaTela(const QDir &pasta, const QString &arquivo, const QString &titulo)
{
    QApplication::processEvents();
    QApplication::sync();
    const QString destino = pasta.filePath(arquivo);
    const bool salva =
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), destino}) == 0;
    std::printf("%s: \"%s\" tela inteira %s\n", qPrintable(destino), qPrintable(titulo), salva ? "ok" : "FALHOU");
    return salva;
}

} // namespace tavo::test
