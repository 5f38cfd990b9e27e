// The mode of what the program writes: exact, whatever the umask, for new files, files written
// over and folders made on the way.

#include "sys/ArquivoPrivado.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tavo;

namespace {

unsigned modo(const QString &caminho)
{
    struct stat info{};
    return ::stat(QFile::encodeName(caminho).constData(), &info) == 0 ? info.st_mode & 07777 : 0xFFFF;
}

} // namespace

TEST(ArquivoPrivado, FilesAndTheFoldersMadeForThemFollowTheRuleWhateverTheUmask)
{
    for (const mode_t mascara : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mascara);
        const mode_t antes = ::umask(mascara);
        const auto restaura = qScopeGuard([antes] { ::umask(antes); });
        QTemporaryDir base;
        const QString xml = QDir(base.filePath(QStringLiteral("enviadas/12345678000195/202612"))).filePath(QStringLiteral("x-nfe.xml"));
        QString erro;
        ASSERT_TRUE(gravaArquivoPrivado(xml, "<nfeProc/>", Sigilo::Grupo, &erro)) << erro.toStdString();
        EXPECT_EQ(modo(xml), 0640u);
        for (const char *pasta : {"enviadas", "enviadas/12345678000195", "enviadas/12345678000195/202612"})
            EXPECT_EQ(modo(base.filePath(QLatin1String(pasta))), 0750u) << pasta;

        // A file that was there (0644 from an older version) takes the rule when written over.
        const QString pedido = base.filePath(QStringLiteral("1-EnviarDadosVenda.xml"));
        QFile velho(pedido);
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.close();
        ::chmod(QFile::encodeName(pedido).constData(), 0644);
        ASSERT_TRUE(gravaArquivoPrivado(pedido, "<Integrador/>", Sigilo::Usuario));
        EXPECT_EQ(modo(pedido), 0600u);
        QFile lido(pedido);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_EQ(lido.readAll(), QByteArray("<Integrador/>"));

        // An existing folder keeps its mode; a file opened by its writer takes the rule.
        ::chmod(QFile::encodeName(base.path()).constData(), 0755);
        ASSERT_TRUE(criaPastaPrivada(base.path()));
        EXPECT_EQ(modo(base.path()), 0755u);
        QFile log(base.filePath(QStringLiteral("log.txt")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Append));
        EXPECT_TRUE(protegeArquivo(log));
        log.close();
        EXPECT_EQ(modo(log.fileName()), 0640u);
    }
}

TEST(ArquivoPrivado, AFolderThatCannotBeMadeIsSaid)
{
    QTemporaryDir base;
    const QString arquivo = base.filePath(QStringLiteral("um-arquivo"));
    ASSERT_TRUE(gravaArquivoPrivado(arquivo, "x"));
    QString erro;
    EXPECT_FALSE(gravaArquivoPrivado(QDir(arquivo).filePath(QStringLiteral("dentro.xml")), "x", Sigilo::Grupo, &erro));
    EXPECT_TRUE(erro.contains(arquivo)) << erro.toStdString();
    EXPECT_FALSE(criaPastaPrivada(QString()));
}
