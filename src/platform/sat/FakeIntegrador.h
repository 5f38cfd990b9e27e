#pragma once

#include "sat/Integrador.h"

#include <QFileDevice>
#include <QThread>

#include <functional>
#include <mutex>

namespace tavo::sat {

// A stand-in for the integrator program, for development and tests: a thread of its own that
// watches the input folder, takes each request file whole (removing it), and writes into the
// output folder the answer its handler gives, with the request's identifier. The handler
// runs on that thread.
class FakeIntegrador : public QThread
{
public:
    struct Resposta
    {
        enum class Tipo { Retorno, Erro, Silencio } tipo = Tipo::Retorno;
        QString retorno;               // Retorno: the device's answer (Resposta/retorno)
        QString codigo;                // Erro: the error's code
        QString mensagem;              // Erro: the error's text (its Valor)

        static Resposta comRetorno(const QString &texto) { return {Tipo::Retorno, texto, {}, {}}; }
        static Resposta comErro(const QString &codigo, const QString &mensagem) { return {Tipo::Erro, {}, codigo, mensagem}; }
        static Resposta silencio() { return {Tipo::Silencio, {}, {}, {}}; }
    };
    using Tratador = std::function<Resposta(const RequisicaoIntegrador &)>;

    FakeIntegrador(ConfiguracaoIntegrador pastas, Tratador tratador);
    ~FakeIntegrador() override;   // stops the thread

    void para();
    // The requests taken so far ("<componente>.<metodo>"), safe to read from any thread.
    QStringList recebidas() const;
    // The mode of each request's file as it was found, in the same order.
    QList<QFileDevice::Permissions> permissoesRecebidas() const;

    // The answer files the real integrator writes.
    static QByteArray xmlDaResposta(const QString &identificador, const QString &retorno);
    static QByteArray xmlDoErro(const QString &identificador, const QString &codigo, const QString &mensagem);

protected:
    void run() override;

private:
    void atende();

    ConfiguracaoIntegrador m_pastas;
    Tratador m_tratador;
    mutable std::mutex m_mutex;
    QStringList m_recebidas;
    QList<QFileDevice::Permissions> m_permissoes;
};

} // namespace tavo::sat
