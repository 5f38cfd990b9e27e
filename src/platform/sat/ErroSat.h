#pragma once

#include <QString>

#include <stdexcept>

namespace tavo::sat {

// What the SAT engine and the integrator throw: the text is for the user, in the program's words.
class ErroSat : public std::runtime_error
{
public:
    explicit ErroSat(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace tavo::sat
