#include "nfe/FakeNfeEngine.h"

#include "nfe/ChaveAcesso.h"
#include "nfe/QrCodeNFCe.h"
#include "nfe/XmlNFe.h"

namespace tavo::nfe {

void FakeNfeEngine::configura(const ConfiguracaoNFe &configuracao)
{
    m_config = configuracao;
    ++configuracoes;
}

DocumentoAssinado FakeNfeEngine::gera(NotaFiscal &nota)
{
    nota.ide.mod = m_config.modelo;
    nota.ide.tpAmb = m_config.ambiente;
    preencheChave(nota);
    chamadas << QStringLiteral("gera(%1)").arg(nota.chave);
    DocumentoAssinado d;
    d.chave = nota.chave;
    d.xml = geraXmlNFe(nota);
    // The online QR code needs no signature: the fake gives it when the settings have a CSC.
    const bool offline = nota.ide.tpEmis == TipoEmissao::ContingenciaOffline;
    if (nota.ide.mod == Modelo::NFCe && !offline && !m_config.csc.isEmpty()) {
        const EnderecosConsulta end = enderecosConsulta(m_config.uf, nota.ide.tpAmb);
        d.qrCode = montaQrCode(end.qrCode, dadosQrCode(nota, m_config.versaoQrCode, m_config.idCsc, m_config.csc, {}));
        d.urlChave = end.urlChave;
    }
    return d;
}

RetornoServico FakeNfeEngine::responde(const QString &chamada, EstadoServico estado)
{
    chamadas << chamada;
    avisa(estado);
    RetornoServico r;
    if (respostas.isEmpty())
        r.xMotivo = QStringLiteral("sem resposta");
    else
        r = respostas.takeFirst();
    avisa(EstadoServico::Ocioso);
    return r;
}

RetornoServico FakeNfeEngine::statusServico()
{
    return responde(QStringLiteral("statusServico()"), EstadoServico::StatusServico);
}

RetornoServico FakeNfeEngine::enviar(const DocumentoAssinado &documento, int lote)
{
    return responde(QStringLiteral("enviar(%1,%2)").arg(documento.chave).arg(lote), EstadoServico::Enviando);
}

RetornoServico FakeNfeEngine::consultar(const QString &chave)
{
    return responde(QStringLiteral("consultar(%1)").arg(chave), EstadoServico::Consultando);
}

RetornoServico FakeNfeEngine::cancelar(const QString &chave, const QString &protocolo, const QString &justificativa,
                                       int sequencia)
{
    return responde(QStringLiteral("cancelar(%1,%2,%3,%4)").arg(chave, protocolo, justificativa).arg(sequencia),
                    EstadoServico::Cancelando);
}

RetornoServico FakeNfeEngine::cancelarPorSubstituicao(const QString &chave, const QString &protocolo,
                                                      const QString &justificativa, const QString &chaveSubstituta,
                                                      int sequencia)
{
    return responde(QStringLiteral("cancelarPorSubstituicao(%1,%2,%3,%4,%5)")
                        .arg(chave, protocolo, justificativa, chaveSubstituta)
                        .arg(sequencia),
                    EstadoServico::Cancelando);
}

RetornoServico FakeNfeEngine::cartaCorrecao(const QString &chave, const QString &correcao, int sequencia)
{
    return responde(QStringLiteral("cartaCorrecao(%1,%2,%3)").arg(chave, correcao).arg(sequencia),
                    EstadoServico::CartaCorrecao);
}

RetornoServico FakeNfeEngine::inutilizar(const QString &cnpj, int ano, int serie, int numeroInicial, int numeroFinal,
                                         const QString &justificativa)
{
    return responde(QStringLiteral("inutilizar(%1,%2,%3,%4,%5,%6)")
                        .arg(cnpj).arg(ano).arg(serie).arg(numeroInicial).arg(numeroFinal).arg(justificativa),
                    EstadoServico::Inutilizando);
}

RetornoServico FakeNfeEngine::consultaCadastro(const QString &uf, const QString &documento)
{
    return responde(QStringLiteral("consultaCadastro(%1,%2)").arg(uf, documento), EstadoServico::ConsultandoCadastro);
}

} // namespace tavo::nfe
