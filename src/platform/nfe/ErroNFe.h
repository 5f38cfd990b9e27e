#pragma once

#include <QString>

#include <stdexcept>

namespace tavo::nfe {

// What the fiscal document engine throws: the text is for the user, in the program's words.
class ErroNFe : public std::runtime_error
{
public:
    explicit ErroNFe(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace tavo::nfe
