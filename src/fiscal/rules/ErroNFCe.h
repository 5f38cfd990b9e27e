#pragma once

#include <QString>

#include <stdexcept>

namespace tavo {

// What stops the numbering or the build of a fiscal receipt: the text is shown to the
// attendant as it is, and the emission can be tried again once the data is fixed.
class ErroNFCe : public std::runtime_error
{
public:
    explicit ErroNFCe(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace tavo
