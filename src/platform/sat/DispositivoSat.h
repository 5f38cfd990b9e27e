#pragma once

#include <QByteArray>
#include <QString>

namespace tavo::sat {

// The SAT device's standard function set, as its makers' libraries export it: each call takes
// the session number the program chose (and the activation code, where the function asks for
// it) and answers one text of fields separated by "|", the first the session number and the
// second the five-digit return code. Texts travel as UTF-8.
class DispositivoSat
{
public:
    virtual ~DispositivoSat() = default;

    virtual QByteArray consultarSat(int sessao) = 0;
    virtual QByteArray consultarStatusOperacional(int sessao, const QString &codigoAtivacao) = 0;
    virtual QByteArray enviarDadosVenda(int sessao, const QString &codigoAtivacao, const QByteArray &dadosVenda) = 0;
    virtual QByteArray cancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                                           const QByteArray &dadosCancelamento) = 0;
};

} // namespace tavo::sat
