// The device library loaded by dlopen: a missing file, a file that is no library, a library
// without the standard functions, each with its message; a library of the tests' own answers
// through the engine.

#include "sat/BibliotecaSat.h"
#include "sat/ErroSat.h"
#include "sat/SatEngine.h"

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

using namespace tavo::sat;

namespace {

QString mensagemAoCarregar(const QString &caminho)
{
    try {
        BibliotecaSat biblioteca(caminho);
    } catch (const ErroSat &e) {
        return e.mensagem();
    }
    return {};
}

// The path of a system library this process has loaded (libc), which has none of the SAT's functions.
QString bibliotecaDoSistema()
{
    void *h = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    link_map *mapa = nullptr;
    if (!h || dlinfo(h, RTLD_DI_LINKMAP, &mapa) != 0 || !mapa)
        return {};
    const QString caminho = QString::fromLocal8Bit(mapa->l_name);
    dlclose(h);
    return caminho;
}

} // namespace

TEST(BibliotecaSat, FalhasAoCarregarTemMensagem)
{
    QTemporaryDir pasta;
    const QString ausente = pasta.filePath(QStringLiteral("libsat.so"));
    const QString texto = pasta.filePath(QStringLiteral("nao-e-biblioteca.so"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é uma biblioteca\n");
    }
    const QString libc = bibliotecaDoSistema();
    ASSERT_FALSE(libc.isEmpty());

    EXPECT_EQ(mensagemAoCarregar(QString()), QStringLiteral("Caminho da biblioteca do SAT não informado."));
    EXPECT_EQ(mensagemAoCarregar(ausente), QStringLiteral("Biblioteca do SAT não encontrada: ") + ausente);
    EXPECT_EQ(mensagemAoCarregar(pasta.path()), QStringLiteral("Biblioteca do SAT não encontrada: ") + pasta.path());
    EXPECT_TRUE(mensagemAoCarregar(texto).startsWith(
        QStringLiteral("Não foi possível carregar a biblioteca do SAT ") + texto + QStringLiteral(":\n")))
        << mensagemAoCarregar(texto).toStdString();
    EXPECT_EQ(mensagemAoCarregar(libc),
              QStringLiteral("A biblioteca do SAT %1 não tem a função ConsultarSAT.").arg(libc));
}

TEST(BibliotecaSat, MotorComBibliotecaAusenteNaoInicializa)
{
    SatEngine motor;
    ConfiguracaoSat config;
    config.modelo = ModeloSat::Biblioteca;
    config.biblioteca = QStringLiteral("/nao/existe/libsat.so");
    motor.configura(config);
    try {
        motor.inicializar();
        FAIL() << "inicializou sem biblioteca";
    } catch (const ErroSat &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Biblioteca do SAT não encontrada: /nao/existe/libsat.so"));
    }
    EXPECT_FALSE(motor.inicializado());
    EXPECT_THROW(motor.consultarSat(), ErroSat);
}

TEST(BibliotecaSat, ChamaAsFuncoesDaBiblioteca)
{
    SatEngine motor;
    ConfiguracaoSat config;
    config.modelo = ModeloSat::Biblioteca;
    config.biblioteca = QStringLiteral(TAVO_SAT_BIBLIOTECA_TESTE);
    config.codigoAtivacao = QStringLiteral("senha-123");
    config.identificacao.signAC = QStringLiteral("ASSINATURA");
    motor.configura(config);
    int sessao = 41;
    motor.sorteioSessao([&] { return ++sessao; });
    motor.inicializar();

    const RespostaSat consulta = motor.consultarSat();
    EXPECT_EQ(consulta.sessao, 42);
    EXPECT_EQ(consulta.codigoRetorno, kSatEmOperacao);
    EXPECT_EQ(consulta.mensagem, QStringLiteral("SAT em operação"));

    EXPECT_EQ(motor.consultarStatusOperacional().campos.value(5), QStringLiteral("senha-123"));

    const RespostaSat venda = motor.enviarDadosVenda("<CFe/>");
    EXPECT_EQ(venda.codigoRetorno, 6010);
    EXPECT_EQ(venda.codigoErro, 1999);
    EXPECT_EQ(textoDoErro(venda), QStringLiteral("1999 - Recusado: senha-123, 6 bytes"));

    const RespostaSat cancelamento = motor.cancelarUltimaVenda(QStringLiteral("CFe123"));
    EXPECT_EQ(cancelamento.codigoRetorno, 7007);
    EXPECT_EQ(cancelamento.mensagem, QStringLiteral("Nada a cancelar: CFe123"));
}
