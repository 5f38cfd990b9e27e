#include "Mensagem.h"

#include "dialog/DialogSeam.h"

#include <QCoreApplication>

namespace tavo {

namespace {

ui::MessageIcon iconeDoTipo(const QString &tipo)
{
    if (tipo == QLatin1String("ERRO"))
        return ui::MessageIcon::Error;
    if (tipo == QLatin1String("AVISO"))
        return ui::MessageIcon::Warning;
    return MensagemDeUmBotao(tipo) ? ui::MessageIcon::Information : ui::MessageIcon::Question;
}

} // namespace

bool MensagemDeUmBotao(const QString &Tipo)
{
    return Tipo == QLatin1String("OK") || Tipo == QLatin1String("AVISO") || Tipo == QLatin1String("ERRO");
}

bool ExibirMensagem(const QString &Titulo, const QString &Mensagem, const QString &CaminhoIcone,
                    const QString &Tipo)
{
    ui::MessageRequest pedido;
    pedido.caption = Titulo;
    pedido.text = Mensagem;
    pedido.kind = Tipo;
    pedido.iconFile = CaminhoIcone;
    pedido.icon = iconeDoTipo(Tipo);
    pedido.buttons = MensagemDeUmBotao(Tipo) ? QList<ui::Answer>{ui::Answer::Ok}
                                             : QList<ui::Answer>{ui::Answer::Yes, ui::Answer::No};
    const ui::Answer resposta = ui::dialogs().message(pedido);
    return resposta == ui::Answer::Ok || resposta == ui::Answer::Yes;
}

void ExibirAviso(const QString &Mensagem)
{
    ExibirMensagem(QStringLiteral("AVISO"), Mensagem, ArquivoIcone(QStringLiteral("aviso.png")),
                   QStringLiteral("AVISO"));
}

void ExibirErro(const QString &Mensagem)
{
    ExibirMensagem(QStringLiteral("ERRO"), Mensagem, ArquivoIcone(QStringLiteral("erro.png")),
                   QStringLiteral("ERRO"));
}

QString ArquivoIcone(const QString &Nome)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Icones/") + Nome;
}

} // namespace tavo
