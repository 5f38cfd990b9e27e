// The MF-e payment validator: the requests of a card payment and of its status, through the
// integrator's folders of the settings row.

#include "DMSat.h"

#include "Dados.h"
#include "sat/ErroSat.h"
#include "sat/IntegradorPastas.h"

#include <QRandomGenerator>
#include <QUuid>

namespace tavo {

namespace {

// The validator's fixed keys of a test request.
const QString kChaveValidadorTeste = QStringLiteral("25CFE38D-3B92-46C0-91CA-CFF751A82D3D");
const QString kChaveRequisicaoTeste = QStringLiteral("26359854-5698-1365-9856-965478231456");

// Same shorthand as in the receipt configuration: trimmed text, empty for a null or absent column.
QString texto(db::Query &q, const char *coluna) { return TDMSat::Coluna(q, coluna); }

} // namespace

// Used by enviaAoValidador to turn an error answer's XML into the text of the exception.
QString TDMSat::GetErroMFe(const QString &AXML) { return sat::mensagemDeErroMFe(AXML); }

QString TDMSat::NovaChaveRequisicao()
{
    const QUuid guid = QUuid::createUuid();
    // createUuid yields a null id only when none can be generated. Otherwise the result has the
    // form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} in capitals.
    return guid.isNull() ? QString() : guid.toString(QUuid::WithBraces).toUpper();
}

QString TDMSat::SerialPosDeTeste()
{
    QString serial = QStringLiteral("ACBr-");
    for (int i = 0; i < 8; ++i)
        serial += QChar(u'A' + QRandomGenerator::global()->bounded(25));
    return serial;
}

// The folders of the settings row, read now: the validator is asked outside the receipt, so
// its folders are whatever the row holds, whatever the device model.
sat::ConfiguracaoIntegrador TDMSat::pastasDoValidador()
{
    // Reopens qryConfig on the company's row (an edited row is left as it is) and throws when the
    // company has no settings row.
    abreConfigOuFalha();
    db::Query &c = Dados->qryConfig;
    // Both folders are read on every call, so a change saved in the settings takes effect on the
    // next request.
    sat::ConfiguracaoIntegrador p{texto(c, "MFE_INPUT"), texto(c, "MFE_OUTPUT"), 10000};
    if (p.pastaEntrada.isEmpty() || p.pastaSaida.isEmpty())
        throw sat::ErroSat(SemPastasDoIntegrador());
    return p;
}

sat::RespostaIntegrador TDMSat::enviaAoValidador(const sat::RequisicaoIntegrador &requisicao)
{
    const sat::ConfiguracaoIntegrador pastas = pastasDoValidador();
    std::unique_ptr<sat::Integrador> integrador =
        m_criaIntegrador ? m_criaIntegrador(pastas) : std::make_unique<sat::IntegradorPastas>(pastas);
    sat::RespostaIntegrador r = integrador->envia(requisicao);
    if (r.erro) {
        const QString erro = GetErroMFe(QString::fromUtf8(r.xml));
        // A refusal with a blank message is given a fixed text, so the user never sees an empty
        // error.
        throw sat::ErroSat(erro.trimmed().isEmpty() ? QStringLiteral("O Integrador MF-e recusou o pedido sem dizer o motivo.")
                                                    : erro);
    }
    // Only EnviaPagamentoTeste uses the returned answer; the other requests discard it.
    return r;
}

void TDMSat::EnviarPagamentoPOS(const QString &aChaveAcessoValidador, const QString &aEstabelecimento,
                                const QString &aSerialPOS, const QString &aCNPJ, Currency aTotalIcms,
                                Currency aTotalVenda, const QString &aOrigem)
{
    sat::PagamentoValidador p;
    p.chaveAcessoValidador = aChaveAcessoValidador;
    // Each call gets a fresh request key, so sending the same payment twice makes two distinct
    // requests.
    p.chaveRequisicao = NovaChaveRequisicao();
    p.estabelecimento = aEstabelecimento;
    p.serialPos = aSerialPOS;
    p.cnpj = aCNPJ;
    p.icmsBase = aTotalIcms;
    p.valorTotalVenda = aTotalVenda;
    // aOrigem "3" becomes "Caixa 3".
    p.origemPagamento = QStringLiteral("Caixa ") + aOrigem;
    enviaAoValidador(sat::requisicaoPagamento(p));
}

void TDMSat::EnviarPagamentoTEF(int aVenda)
{
    // Also throws on missing folders before any payment row is read, so nothing is sent for the
    // sale.
    pastasDoValidador();  // the settings row, for the validator's key
    // The validator's key for every status is the settings row's CODIGO_VINCULACAO.
    const QString chave = AssinaturaAC();
    QList<sat::StatusPagamentoValidador> status;
    db::Query q(Dados->Conexao);
    // Ordering by CODIGO sends the statuses in the order the payments were recorded.
    q.setSql(QStringLiteral("select * from VENDAS_FPG where VENDAS_MASTER = :venda and FEZ_TEF = 'S' order by CODIGO"));
    q.paramByName(QStringLiteral("venda")).setAsInteger(aVenda);
    for (q.open(); !q.eof(); q.next()) {
        sat::StatusPagamentoValidador s;
        s.chaveAcessoValidador = chave;
        s.codigoAutorizacao = texto(q, "CODIGOAUTORIZACAO");
        s.bin = texto(q, "BIN");
        s.donoCartao = texto(q, "DONOCARTAO");
        s.dataExpiracao = texto(q, "DATAEXPIRACAO");
        s.instituicaoFinanceira = texto(q, "REDE");
        s.parcelas = int(q.fieldByName(QStringLiteral("PARCELAS")).asInteger());
        s.codigoPagamento = texto(q, "CODIGOPAGAMENTO");
        s.valorPagamento = q.fieldByName(QStringLiteral("VALORPAGAMENTO")).asCurrency();
        s.idFila = texto(q, "ID_FILA");
        s.tipo = texto(q, "TIPO_TEF");
        s.ultimosQuatroDigitos = texto(q, "ULTIMOSQUATRODIGITOS");
        status << s;
    }
    q.close();  // no cursor held while the integrator is waited for
    // Each status is a separate request. A refusal throws and stops the rest, while the statuses
    // before it have already been sent.
    for (const sat::StatusPagamentoValidador &s : status)
        enviaAoValidador(sat::requisicaoStatusPagamento(s));
}

bool TDMSat::EnviaPagamentoTeste(const QString &aEmitente, Currency aTotalVenda, Currency aICMSBase)
{
    const QString proposto = SerialPosDeTeste();
    const std::optional<QString> serial =
        m_pedeTexto ? m_pedeTexto(QStringLiteral("SerialPOS"), QStringLiteral("Informe o Serial do POS"), proposto)
                    : std::optional<QString>(proposto);
    if (!serial)
        return false;
    sat::PagamentoValidador p;
    p.chaveAcessoValidador = kChaveValidadorTeste;
    p.chaveRequisicao = kChaveRequisicaoTeste;
    // Fixed establishment and origin values, together with the fixed keys above, make up the test
    // request.
    p.estabelecimento = QStringLiteral("1");
    p.serialPos = *serial;
    p.cnpj = aEmitente;
    p.icmsBase = aICMSBase;
    p.valorTotalVenda = aTotalVenda;
    p.origemPagamento = QStringLiteral("Mesa 1234");
    const sat::RespostaIntegrador r = enviaAoValidador(sat::requisicaoPagamento(p));
    // Shows the raw XML of the answer as received.
    ui::showMessage(ui::TituloPrograma, QString::fromUtf8(r.xml));
    return true;
}

} // namespace tavo
