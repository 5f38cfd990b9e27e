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

// A message asking for a setting, followed on its own line by where the caller's user sets it
// (nothing added when the caller named no place).
inline QString pedeAjuste(const QString &pedido, const QString &onde)
{
    return onde.isEmpty() ? pedido : pedido + QLatin1Char('\n') + onde;
}

} // namespace tavo::nfe
