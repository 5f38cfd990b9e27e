#pragma once

#include "sat/DispositivoSat.h"

#include <QString>

namespace tavo::sat {

// A SAT device through its maker's shared library, loaded with dlopen: the standard functions
// (ConsultarSAT, ConsultarStatusOperacional, EnviarDadosVenda, CancelarUltimaVenda), C calls
// answering a text the library keeps. Loading throws ErroSat with the text for the user: the
// file missing, a file that is no library for this system, a function the library lacks.
class BibliotecaSat : public DispositivoSat
{
public:
    explicit BibliotecaSat(const QString &caminho);
    ~BibliotecaSat() override;
    BibliotecaSat(const BibliotecaSat &) = delete;
    BibliotecaSat &operator=(const BibliotecaSat &) = delete;

    QByteArray consultarSat(int sessao) override;
    QByteArray consultarStatusOperacional(int sessao, const QString &codigoAtivacao) override;
    QByteArray enviarDadosVenda(int sessao, const QString &codigoAtivacao, const QByteArray &dadosVenda) override;
    QByteArray cancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                                   const QByteArray &dadosCancelamento) override;

private:
    using Consultar = const char *(*)(int);
    using ComCodigo = const char *(*)(int, const char *);
    using ComDados = const char *(*)(int, const char *, const char *);
    using Cancelar = const char *(*)(int, const char *, const char *, const char *);

    void *funcao(const char *nome);
    QByteArray resposta(const char *texto, const char *nome) const;

    QString m_caminho;
    void *m_handle = nullptr;
    Consultar m_consultarSat = nullptr;
    ComCodigo m_consultarStatus = nullptr;
    ComDados m_enviarDadosVenda = nullptr;
    Cancelar m_cancelarUltimaVenda = nullptr;
};

} // namespace tavo::sat
