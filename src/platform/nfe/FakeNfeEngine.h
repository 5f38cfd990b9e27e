#pragma once

#include "nfe/NfeEngine.h"

#include <QList>
#include <QStringList>

namespace tavo::nfe {

// The engine for the tests of its callers: makes the document's key and unsigned XML (the
// real writer, no certificate, no schema) with the online QR code when the settings have a
// CSC, answers each web-service call with the next scripted answer (status 0 and "sem
// resposta" when none is left) and records every call as "servico(arguments)" with the
// secrets left out.
class FakeNfeEngine : public NfeEngine
{
public:
    void configura(const ConfiguracaoNFe &configuracao) override;
    const ConfiguracaoNFe &configuracao() const override { return m_config; }

    DocumentoAssinado gera(NotaFiscal &nota) override;
    QStringList valida(const QByteArray &) override { return problemasSchema; }

    RetornoServico statusServico() override;
    RetornoServico enviar(const DocumentoAssinado &documento, int lote) override;
    RetornoServico consultar(const QString &chave) override;
    RetornoServico cancelar(const QString &chave, const QString &protocolo, const QString &justificativa,
                            int sequencia) override;
    RetornoServico cancelarPorSubstituicao(const QString &chave, const QString &protocolo, const QString &justificativa,
                                           const QString &chaveSubstituta, int sequencia) override;
    RetornoServico cartaCorrecao(const QString &chave, const QString &correcao, int sequencia) override;
    RetornoServico inutilizar(const QString &cnpj, int ano, int serie, int numeroInicial, int numeroFinal,
                              const QString &justificativa) override;
    RetornoServico consultaCadastro(const QString &uf, const QString &documento) override;

    QList<RetornoServico> respostas;   // taken from the front, one per call
    QStringList chamadas;
    QStringList problemasSchema;       // what valida() answers
    int configuracoes = 0;

private:
    RetornoServico responde(const QString &chamada, EstadoServico estado);

    ConfiguracaoNFe m_config;
};

} // namespace tavo::nfe
