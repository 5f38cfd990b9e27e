#pragma once

#include "sat/DispositivoSat.h"
#include "sat/Integrador.h"

#include <memory>

namespace tavo::sat {

// The MF-e through the integrator: each standard function is a request to the component
// "MF-e" with the method of its name and its parameters (numeroSessao, codigoDeAtivacao,
// dadosVenda, chave, dadosCancelamento); the device's answer is the answer's Resposta/retorno.
// An error answer of the integrator throws ErroSat with its message.
class SatIntegrador : public DispositivoSat
{
public:
    explicit SatIntegrador(std::unique_ptr<Integrador> integrador);

    QByteArray consultarSat(int sessao) override;
    QByteArray consultarStatusOperacional(int sessao, const QString &codigoAtivacao) override;
    QByteArray enviarDadosVenda(int sessao, const QString &codigoAtivacao, const QByteArray &dadosVenda) override;
    QByteArray cancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                                   const QByteArray &dadosCancelamento) override;

private:
    QByteArray chama(const QString &metodo, const QList<QPair<QString, QString>> &parametros);

    std::unique_ptr<Integrador> m_integrador;
};

} // namespace tavo::sat
