// Saves a picture of the message box of each kind into the folder given as argument, taken
// from the screen, and of the platform's box the plain notices use, with its title bar (run it
// under Xvfb with a window manager: scripts/screenshots-mensagem).

#include "ViewMensagem.h"

#include "Fotografias.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace tavo;

namespace {

struct Exemplo
{
    const char *arquivo;
    const char *titulo;
    const char *mensagem;
    const char *icone;
    const char *tipo;
};

bool fotografar(const Exemplo &e, const QDir &pasta)
{
    auto *janela = new TViewMensagem;
    janela->sTituloJanela = QString::fromUtf8(e.titulo);
    janela->sMensagem = QString::fromUtf8(e.mensagem);
    janela->sCaminhoIcone = e.icone[0] ? ArquivoIcone(QString::fromUtf8(e.icone)) : QString();
    janela->sTipo = QString::fromUtf8(e.tipo);
    janela->show();
    const bool exposta = QTest::qWaitForWindowExposed(janela);
    QApplication::processEvents();
    const bool salva = exposta && test::salvaFoto(janela->screen()->grabWindow(janela->winId()), pasta,
                                                  QString::fromUtf8(e.arquivo), janela->windowTitle());
    janela->close();
    return salva;
}

// A plain notice, as the platform's box shows it, with the window manager's title bar.
bool fotografarAviso(const QDir &pasta)
{
    ui::usaDialogosDaTela();
    bool salva = false;
    QTimer::singleShot(300, [&] {
        QWidget *caixa = QApplication::activeModalWidget();
        if (caixa && test::esperaJanela(*caixa))
            salva = test::salvaTela(pasta, QStringLiteral("mensagem-plataforma.png"), caixa->windowTitle());
        if (caixa)
            caixa->close();
    });
    ui::showMessage(ui::TituloPrograma, QStringLiteral("Senha inválida!"), ui::MessageIcon::Information);
    return salva;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        const Exemplo exemplos[] = {
            {"mensagem-aviso.png", "AVISO", "Informe o nome do cliente antes de gravar o pedido.", "aviso.png", "AVISO"},
            {"mensagem-erro.png", "ERRO", "Não foi possível gravar o pedido: a conexão com o banco de dados caiu.",
             "erro.png", "ERRO"},
            {"mensagem-ok.png", "TAVO DELIVERY", "Pedido 1234 gravado com sucesso.", "aviso.png", "OK"},
            {"mensagem-questao.png", "CONFIRMAÇÃO",
             "Deseja realmente cancelar o pedido 1234? Os itens voltam ao estoque e o entregador é avisado.",
             "pergunta.png", "QUESTAO"},
            {"mensagem-sem-icone.png", "AVISO", "O arquivo do ícone não existe; a mensagem aparece mesmo assim.", "",
             "AVISO"},
        };
        bool tudo = true;
        for (const Exemplo &e : exemplos)
            tudo = fotografar(e, pasta) && tudo;
        return fotografarAviso(pasta) && tudo;
    });
}
