#include "EmissaoNFCe.h"

#include "Dados.h"
#include "constantes/TipoImpressora.h"
#include "dialog/DialogSeam.h"

namespace tavo {

namespace {

const QString kParametros = QStringLiteral(
    "select vp.VERSAODF, vp.TIPO_APLICATIVO, e.EXIBE_ESTOQUE_FISCAL from VENDAS_MASTER vm "
    "left join VENDAS_PARAMETROS vp on vp.EMPRESA = vm.FKEMPRESA "
    "left join EMPRESA e on e.CODIGO = vm.FKEMPRESA where vm.CODIGO = :VENDA");
const QString kImpressora = QStringLiteral("select TIPOIMPRESSORA from VENDAS_TERMINAIS where NOME = :NOME");

} // namespace

TEmissaoNFCe::TEmissaoNFCe(TDados &dados, IPassosNFCe &passos) : m_dados(dados), m_passos(passos) {}

QString TEmissaoNFCe::MsgNaoECaixa()
{
    return QStringLiteral("A NFC-e SÓ É EMITIDA EM UM TERMINAL DE CAIXA.");
}

QString TEmissaoNFCe::MsgVersao()
{
    return QStringLiteral("Informe a Versão do NFCE ");
}

QString TEmissaoNFCe::MsgAplicativo(const QString &tipo)
{
    return QStringLiteral("O TIPO DE APLICATIVO FISCAL \"%1\" DOS PARÂMETROS DE VENDA NÃO É VÁLIDO.\n"
                          "INFORME N (NFC-e), S (SAT) OU M (MF-e).")
        .arg(tipo);
}

QString TEmissaoNFCe::MsgSemEstoque()
{
    return QStringLiteral("Existem produtos sem estoque fiscal!");
}

QString TEmissaoNFCe::MsgSemItens()
{
    return QStringLiteral("Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r"
                          " e marque a opção Permitir Venda");
}

Currency TEmissaoNFCe::TotalDaVenda(int venda)
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select TOTAL from VENDAS_MASTER where CODIGO = :VENDA"));
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(venda);
    q.open();
    return q.isEmpty() ? Currency() : q.fieldByName(QStringLiteral("TOTAL")).asCurrency();
}

void TEmissaoNFCe::aviso(const QString &texto)
{
    ui::showMessage(ui::TituloPrograma, texto, ui::MessageIcon::Warning);
}

void TEmissaoNFCe::habilita(bool sim)
{
    if (habilitaEmissao)
        habilitaEmissao(sim);
}

TEmissaoNFCe::Parametros TEmissaoNFCe::leParametros(int venda)
{
    db::Query q(m_dados.Conexao);
    q.setSql(kParametros);
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(venda);
    q.open();
    Parametros p;
    p.versao = int(q.fieldByName(QStringLiteral("VERSAODF")).asInteger());
    p.tipoAplicativo = db::textOf(q, "TIPO_APLICATIVO").trimmed();
    p.aplicativo = AplicativoFiscalDe(p.tipoAplicativo);
    p.estoqueFiscal = db::textOf(q, "EXIBE_ESTOQUE_FISCAL") == QLatin1String("S");
    return p;
}

void TEmissaoNFCe::configura(AplicativoFiscal aplicativo)
{
    if (aplicativo != AplicativoFiscal::NFCe) {
        m_passos.configuraSat();
        return;
    }
    m_dados.AbreTerminal();
    db::Query q(m_dados.Conexao);
    q.setSql(kImpressora);
    q.paramByName(QStringLiteral("NOME")).setAsString(m_dados.Getcomputer());
    q.open();
    m_passos.configuraNFe(TipoImpressoraDe(db::textOf(q, "TIPOIMPRESSORA")) == TipoImpressora::A4);
}

TEmissaoNFCe::Resultado TEmissaoNFCe::Emite(int venda, const TDestinatarioNFCe &destinatario,
                                             const TPagamentoNFCe &pagamento)
{
    if (!m_dados.TerminalCaixa) {
        aviso(MsgNaoECaixa());
        return Resultado::Parada;
    }
    const Parametros p = leParametros(venda);
    if (p.versao < 3) {
        aviso(MsgVersao());
        return Resultado::Parada;
    }
    // An unknown kind would number a receipt that nothing sends: refused before any row.
    if (!p.aplicativo) {
        aviso(MsgAplicativo(p.tipoAplicativo));
        return Resultado::Parada;
    }
    configura(*p.aplicativo);

    habilita(false);
    if (repinta)
        repinta();
    Resultado r = Resultado::Parada;
    try {
        r = corre(p, venda, destinatario, pagamento);
    } catch (...) {
        if (!m_dados.Conexao.inScope())
            m_dados.Conexao.rollback();
        habilita(true);
        throw;
    }
    m_dados.Conexao.commit();
    habilita(true);
    return r;
}

// The sale's receipt row and its lines in the shared datasets the fiscal steps read: the row
// `nfce` (the sale's first one when 0, none yet on a first emission).
void TEmissaoNFCe::reabreNota(int venda, int nfce)
{
    db::Query &m = m_dados.qryNFCE_M;
    m.close();
    m.paramByName(QStringLiteral("ID")).setAsInteger(venda);
    m.open();
    if (nfce != 0 && !m.locate(QStringLiteral("CODIGO"), db::Value(std::int64_t(nfce))))
        nfce = 0;
    else if (nfce == 0 && !m.isEmpty())
        nfce = int(m.fieldByName(QStringLiteral("CODIGO")).asInteger());
    db::Query &d = m_dados.QRYNFCE_D;
    d.close();
    d.paramByName(QStringLiteral("NFE")).setAsInteger(nfce);
    d.open();
}

// The fiscal stock gate: the review shown when a line is short; the emission goes on when the
// review corrected it or nothing is short any more. The flag is cleared first, so a correction
// of an earlier sale never lets this one through.
bool TEmissaoNFCe::estoqueFiscalFalta(int venda)
{
    if (m_passos.verificaEstoqueFiscal(venda) <= 0)
        return false;
    m_dados.vMudouEstoque = false;
    m_passos.mostraEstoqueFiscal(venda);
    return !m_dados.vMudouEstoque && m_passos.verificaEstoqueFiscal(venda) > 0;
}

TEmissaoNFCe::Resultado TEmissaoNFCe::corre(const Parametros &p, int venda, const TDestinatarioNFCe &destinatario,
                                             const TPagamentoNFCe &pagamento)
{
    TipoEmissao = QStringLiteral("ON");
    reabreNota(venda, 0);
    if (p.estoqueFiscal && estoqueFiscalFalta(venda)) {
        aviso(MsgSemEstoque());
        return Resultado::Parada;
    }
    TEmissaoPedida e;
    e.venda = venda;
    e.nfce = m_passos.numeraNFCe(venda);
    // The numbered row stays for the next F6 whatever happens after.
    if (!m_dados.Conexao.inScope())
        m_dados.Conexao.commit();
    reabreNota(venda, e.nfce);
    if (m_dados.QRYNFCE_D.isEmpty()) {
        aviso(MsgSemItens());
        return Resultado::Parada;
    }
    e.numero = int(m_dados.qryNFCE_M.fieldByName(QStringLiteral("NUMERO")).asInteger());
    e.aplicativo = *p.aplicativo;
    e.tipoEmissao = TipoEmissao;
    e.destinatario = destinatario;
    e.pagamento = pagamento;
    if (repinta)
        repinta();
    const bool terminou = e.aplicativo == AplicativoFiscal::NFCe ? m_passos.emiteNFCe(e) : m_passos.emiteCFe(e);
    return terminou ? Resultado::Emitida : Resultado::Parada;
}

} // namespace tavo
