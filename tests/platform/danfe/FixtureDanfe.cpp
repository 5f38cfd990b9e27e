#include "FixtureDanfe.h"

#include "FakeSefaz.h"
#include "nfe/CertificadoA1.h"
#include "nfe/MensagensSefaz.h"
#include "nfe/NfeEngineImpl.h"

#include <QTimeZone>

namespace tavo::danfe::teste {

nfe::NotaLida notaLida(Caso caso, int itensExtras)
{
    nfe::NotaFiscal n = nfe::teste::nota(caso);
    for (int i = 0; i < itensExtras; ++i) {
        nfe::Item it = n.det.first();
        it.nItem = int(n.det.size()) + 1;
        it.prod.cProd = QString::number(1000 + i);
        it.prod.xProd = QStringLiteral("PRODUTO DE TESTE NÚMERO %1 COM DESCRIÇÃO LONGA").arg(i + 1);
        n.det << it;
    }
    if (itensExtras > 0) {
        n.total = nfe::somaItens(n.det);
        n.pag = {nfe::Pagamento{1, QStringLiteral("15"), {}, n.total.vNF, {}}};
        n.vTroco.reset();
    }
    nfe::NfeEngineImpl motor;
    motor.configura(nfe::teste::configuracaoTeste(n.ide.mod));
    const nfe::DocumentoAssinado doc = motor.gera(n);
    QByteArray nfe = doc.xml;
    if (nfe.startsWith("<?xml"))
        nfe = nfe.mid(nfe.indexOf("?>") + 2).trimmed();
    if (n.ide.tpEmis == nfe::TipoEmissao::ContingenciaOffline)
        return nfe::leXmlNFe(nfe);
    const QByteArray proc =
        "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + nfe
        + "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>"
        + doc.chave.toLatin1() + "</chNFe><dhRecbto>2026-12-12T20:15:42-03:00</dhRecbto><nProt>" + Protocolo
        + "</nProt><digVal>" + doc.digestValue.toLatin1()
        + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
    return nfe::leXmlNFe(proc);
}

PedidoERetorno eventoCartaCorrecao(const QString &chave, const QString &correcao, int sequencia, int cStat)
{
    nfe::Evento e;
    e.chave = chave;
    e.tipo = 110110;
    e.sequencia = sequencia;
    e.momento = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 5), QTimeZone(-3 * 3600));
    e.ambiente = nfe::Ambiente::Homologacao;
    e.texto = correcao;
    const auto certificado =
        nfe::CertificadoA1::carrega(nfe::teste::certificados().pfx, QString::fromLatin1(nfe::teste::SenhaPfx));
    PedidoERetorno r;
    r.pedido = nfe::pedidoEvento(e, 1, certificado);
    test::RequisicaoSefaz requisicao;
    requisicao.servico = "NFeRecepcaoEvento4";
    requisicao.mensagem = r.pedido;
    r.retorno = test::FakeSefaz::retornoPadrao(requisicao, cStat);
    return r;
}

QByteArray procCartaCorrecao(const QString &chave, const QString &correcao, int sequencia, int cStat)
{
    const PedidoERetorno e = eventoCartaCorrecao(chave, correcao, sequencia, cStat);
    return nfe::juntaEvento(e.pedido, e.retorno);
}

AjustesBobina ajustesBobina(const QString &porta, escpos::Protocolo protocolo)
{
    AjustesBobina a;
    a.impressora.protocolo = protocolo;
    a.impressora.pagina = escpos::PaginaCodigo::Cp860;
    a.impressora.colunas = 42;
    a.porta = porta;
    a.sistema = QStringLiteral("Tavo Delivery | (11) 4000-1234 (11) 98888-7777");
    a.site = QStringLiteral("www.tavo.example");
    return a;
}

} // namespace tavo::danfe::teste
