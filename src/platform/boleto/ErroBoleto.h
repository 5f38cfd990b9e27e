#pragma once

#include <QString>

#include <stdexcept>

namespace tavo::boleto {

// What the bank-slip engine throws: the text is for the user, in the program's words.
class ErroBoleto : public std::runtime_error
{
public:
    explicit ErroBoleto(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace tavo::boleto
