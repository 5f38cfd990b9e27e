#pragma once

#include "FakeSefaz.h"

#include "nfe/NfeEngineImpl.h"

namespace tavo::test {

// The real engine, with the fake authority's address and certificate chain put into every
// configuration the module gives it: nothing else of the program changes. With
// Cadeia::DoPrograma the chain is the one the program's settings give.
class NfeEngineOnFakeSefaz : public nfe::NfeEngine
{
public:
    enum class Cadeia { DaFakeSefaz, DoPrograma };
    explicit NfeEngineOnFakeSefaz(const FakeSefaz &sefaz, Cadeia cadeia = Cadeia::DaFakeSefaz);

    void configura(const nfe::ConfiguracaoNFe &configuracao) override;
    const nfe::ConfiguracaoNFe &configuracao() const override { return m_motor.configuracao(); }
    nfe::DocumentoAssinado gera(nfe::NotaFiscal &nota) override { return m_motor.gera(nota); }
    QStringList valida(const QByteArray &xml) override { return m_motor.valida(xml); }
    nfe::RetornoServico statusServico() override { return m_motor.statusServico(); }
    nfe::RetornoServico enviar(const nfe::DocumentoAssinado &d, int lote) override { return m_motor.enviar(d, lote); }
    nfe::RetornoServico consultar(const QString &chave) override { return m_motor.consultar(chave); }
    nfe::RetornoServico cancelar(const QString &chave, const QString &protocolo, const QString &justificativa,
                                 int sequencia) override
    {
        return m_motor.cancelar(chave, protocolo, justificativa, sequencia);
    }
    nfe::RetornoServico cancelarPorSubstituicao(const QString &chave, const QString &protocolo,
                                                const QString &justificativa, const QString &substituta,
                                                int sequencia) override
    {
        return m_motor.cancelarPorSubstituicao(chave, protocolo, justificativa, substituta, sequencia);
    }
    nfe::RetornoServico cartaCorrecao(const QString &chave, const QString &correcao, int sequencia) override
    {
        return m_motor.cartaCorrecao(chave, correcao, sequencia);
    }
    nfe::RetornoServico inutilizar(const QString &cnpj, int ano, int serie, int inicial, int final,
                                   const QString &justificativa) override
    {
        return m_motor.inutilizar(cnpj, ano, serie, inicial, final, justificativa);
    }
    nfe::RetornoServico consultaCadastro(const QString &uf, const QString &documento) override
    {
        return m_motor.consultaCadastro(uf, documento);
    }

private:
    const FakeSefaz &m_sefaz;
    Cadeia m_cadeia;
    nfe::NfeEngineImpl m_motor;
};

} // namespace tavo::test
