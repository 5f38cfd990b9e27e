#pragma once

#include <QString>

namespace tavo {

// The program's messages as the rules ask for them, through the dialog seam; the windows'
// side draws them in the program's own box (TViewMensagem).

// Shows the program's message box; true when the user confirmed.
bool ExibirMensagem(const QString &Titulo, const QString &Mensagem, const QString &CaminhoIcone,
                    const QString &Tipo);

// The program's notice ("AVISO", warning icon) and error ("ERRO", error icon) boxes.
void ExibirAviso(const QString &Mensagem);
void ExibirErro(const QString &Mensagem);

// Full path of one of the program's icons ("aviso.png", "erro.png", "pergunta.png").
QString ArquivoIcone(const QString &Nome);

// A notice with one button ("OK", "AVISO", "ERRO"); any other kind is a yes/no question.
bool MensagemDeUmBotao(const QString &Tipo);

} // namespace tavo
