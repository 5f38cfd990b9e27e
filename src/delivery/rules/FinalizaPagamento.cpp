#include "FinalizaPagamento.h"

#include "Abort.h"
#include "Dados.h"
#include "ImpressaoPedido.h"
#include "Mensagem.h"
#include "constantes/SituacaoPagamento.h"
#include "constantes/SituacaoReceber.h"
#include "constantes/TipoPedido.h"
#include "constantes/TipoReceber.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "sys/Clock.h"

#include <algorithm>
#include <stdexcept>

namespace tavo {

namespace {

using db::Query;

const QString kAviso = QStringLiteral("AVISO");

// The company's settings and its default customer; CODIGO 0 takes the first company.
const QString kEmpresa = QStringLiteral(
    "SELECT FIRST 1 E.CODIGO, E.ID_CAIXA_GERAL, E.ID_PLANO_VENDA, E.ID_PLANO_TAXA_CARTAO, E.LANCAR_CARTAO_CR, "
    "E.LANCA_PIX_CR, E.CHECA_LIMITE, E.ENVIAR_WHATSAPP, P.CLIENTE_PADRAO FROM EMPRESA E "
    "LEFT JOIN VENDAS_PARAMETROS P ON P.EMPRESA = E.CODIGO WHERE E.CODIGO = :CODIGO OR :CODIGO = 0 "
    "ORDER BY E.CODIGO");
// The customer's open receivables and credit limit (NULL without the customer's row).
const QString kLimiteCredito = QStringLiteral(
    "SELECT COALESCE(SUM(VL_RESTANTE), 0), (SELECT COALESCE(LIMITE, 0) FROM PESSOA WHERE CODIGO = :CLIENTE) "
    "FROM CRECEBER WHERE FKCLIENTE = :CLIENTE AND SITUACAO IN ('A', 'P')");
const QString kQrCode = QStringLiteral("UPDATE VENDAS_MASTER SET QRCODE_PIX = :QR WHERE CODIGO = :CODIGO");
// The order taken for this terminal, with its customer's document for the receipt.
const QString kTrava = QStringLiteral(
    "SELECT SITUACAO, SUBTOTAL, TAXA_ENTREGA, (SELECT CNPJ FROM PESSOA WHERE CODIGO = :CLIENTE) AS CNPJ "
    "FROM VENDAS_MASTER WHERE CODIGO = :CODIGO WITH LOCK");
// The order's row as the screen left it, paid: TROCO, the customer, discount and surcharge,
// TOTAL, the Pix code, the payment text, and the closing (SITUACAO, FLAG_NFCE, TIPO, LOTE, NECF).
const QString kFechaVenda = QStringLiteral(
    "UPDATE VENDAS_MASTER SET NOME = :NOME, CPF_NOTA = :CPF, ID_CLIENTE = :CLIENTE, DESCONTO = :DESCONTO, "
    "PERCENTUAL = :PERCENTUAL, ACRESCIMO = :ACRESCIMO, PERCENTUAL_ACRESCIMO = :PACRESCIMO, TOTAL = :TOTAL, "
    "TROCO = :TROCO, QRCODE_PIX = COALESCE(:QR, QRCODE_PIX), FORMA_PAGAMENTO = :FORMAS, SITUACAO = :SITUACAO, "
    "FLAG_NFCE = 'N', TIPO = :TIPO, LOTE = :LOTE, NECF = COALESCE((SELECT FIRST 1 NUMERO FROM NFCE_MASTER "
    "WHERE FK_VENDA = :CODIGO ORDER BY CODIGO + 0), 0) WHERE CODIGO = :CODIGO");
// Each form's first payment row of the sale, all in one look.
const QString kFpgExistentes = QStringLiteral(
    "SELECT FORMA, MIN(CODIGO) FROM VENDAS_FPG WHERE VENDAS_MASTER = :VENDA GROUP BY FORMA");
const QString kFpgAltera = QStringLiteral(
    "UPDATE VENDAS_FPG SET ID_FORMA = :FORMA, VALOR = :VALOR, FK_USUARIO = :USUARIO, SITUACAO = :SITUACAO, "
    "TIPO = :TIPO, TROCO = 0, FEZ_TEF = 'N' WHERE CODIGO = :CODIGO");
const QString kFpgInsere = QStringLiteral(
    "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FK_USUARIO, SITUACAO, TIPO, TROCO, "
    "FEZ_TEF, FORMA) VALUES (:CODIGO, :VENDA, :FORMA, :VALOR, :USUARIO, :SITUACAO, :TIPO, 0, 'N', :DESCRICAO)");
const QString kCaixa = QStringLiteral(
    "INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA, TRANSFERENCIA, FPG, DT_CADASTRO, TIPO_MOVIMENTO, EMISSAO, "
    "DOC, HISTORICO, ENTRADA, SAIDA, FKPLANO, FKCONTA, ECARTAO, ID_USUARIO, HORA_EMISSAO, FK_CARTAO) VALUES "
    "(:CODIGO, :EMPRESA, :VENDA, 0, :FPG, :CADASTRO, :TIPO, :EMISSAO, :DOC, :HISTORICO, :ENTRADA, :SAIDA, "
    ":PLANO, :CONTA, :CARTAO, :USUARIO, :HORA, :FKCARTAO)");
const QString kReceber = QStringLiteral(
    "INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, DTVENCIMENTO, HISTORICO, DESCONTO, JUROS, "
    "VRECEBIDO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_VENDA, TIPO, ID_VENDEDOR, FPG_VENDA, REMESSA, "
    "REMESSA_REENVIAR) VALUES (:CODIGO, :DATA, :CLIENTE, :DOC, :VALOR, :VENCIMENTO, :HISTORICO, 0, 0, 0, "
    ":VALOR, :SITUACAO, :EMPRESA, :VENDA, :TIPO, :VENDEDOR, :FPG, 'N', 'S')");
const QString kCreditoUsado = QStringLiteral(
    "UPDATE PESSOA SET CREDITO_USADO = COALESCE(CREDITO_USADO, 0) + :VALOR WHERE CODIGO = :CLIENTE");
// "+ 0" where a sale's first row is looked for: ordered by the bare key, the engine walks the
// key's index over the whole table instead of the sale's few rows.
const QString kMovimentoExistente = QStringLiteral(
    "SELECT FIRST 1 CODIGO FROM CONTAS_MOVIMENTO WHERE FKVENDA = :VENDA ORDER BY CODIGO + 0");
const QString kMovimentoAltera = QStringLiteral(
    "UPDATE CONTAS_MOVIMENTO SET ID_CONTA_CAIXA = :CONTA, ID_USUARIO = :USUARIO, HISTORICO = :HISTORICO, "
    "DATA = :DATA, HORA = :HORA, ENTRADA = :ENTRADA, TROCA = :TROCA, SAIDA = 0, LOTE = :LOTE "
    "WHERE CODIGO = :CODIGO");
const QString kMovimentoInsere = QStringLiteral(
    "INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, ENTRADA, "
    "TROCA, SAIDA, FKVENDA, LOTE) VALUES (:CODIGO, :CONTA, :USUARIO, :HISTORICO, :DATA, :HORA, :ENTRADA, "
    ":TROCA, 0, :VENDA, :LOTE)");
const QString kGaveta = QStringLiteral(
    "UPDATE GAVETA SET QTD_ABERTO = COALESCE(QTD_ABERTO, 0) + 1 WHERE FLAG = :LOTE");
const QString kVias = QStringLiteral("SELECT NVIAS FROM VENDAS_TERMINAIS WHERE NOME = :NOME");
const QString kMensagem = QStringLiteral(
    "SELECT V.TOTAL, V.FORMA_PAGAMENTO, P.WHATSAPP, P.FANTASIA FROM VENDAS_MASTER V "
    "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.CODIGO = :CODIGO");

constexpr int LarguraFormas = 250;

// A refusal found inside the transaction: its message alone is shown.
struct ERecusa : std::runtime_error
{
    explicit ERecusa(const QString &m) : std::runtime_error(m.toStdString()) {}
};

void param(Query &q, const char *nome, const db::Value &v)
{
    q.paramByName(QLatin1String(nome)).setValue(v);
}

db::Value inteiroOuNulo(int v)
{
    return v == 0 ? db::Value{} : db::Value{std::int64_t(v)};
}

db::Value textoOuNulo(const QString &s)
{
    return s.isEmpty() ? db::Value{} : db::Value{s};
}

// The engine compares texts as if padded with blanks; so do the payment rows found.
QString semBrancosFinais(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString codigo6(int venda)
{
    return QStringLiteral("%1").arg(venda, 6, 10, QLatin1Char('0'));
}

void aviso(const QString &texto, const char *icone = "erro.png")
{
    ExibirMensagem(kAviso, texto, ArquivoIcone(QLatin1String(icone)), kAviso);
}

} // namespace

struct TFinalizaPagamento::Empresa
{
    int codigo = 0, caixaGeral = 0, planoVenda = 0, planoTaxa = 0, clientePadrao = 0;
    bool lancaCartao = false, lancaPix = false, checaLimite = false, enviaWhats = false;
};

TFinalizaPagamento::TFinalizaPagamento(TDados &dados, IEfeitosPagamento &efeitos)
    : m_dados(dados), m_efeitos(efeitos)
{
}

TFinalizaPagamento::~TFinalizaPagamento() = default;

// Each statement prepared once for the life of the object: a payment runs about fifteen.
db::Query &TFinalizaPagamento::consulta(const QString &sql)
{
    std::unique_ptr<Query> &q = m_consultas[sql];
    if (!q) {
        q = std::make_unique<Query>(m_dados.Conexao);
        q->setSql(sql);
    }
    q->close();
    return *q;
}

db::Value TFinalizaPagamento::umValor(const QString &sql, std::initializer_list<std::pair<const char *, db::Value>> ps)
{
    Query &q = consulta(sql);
    for (const auto &[n, v] : ps)
        param(q, n, v);
    q.open();
    db::Value r = q.isEmpty() ? db::Value{} : q.field(0).value();
    q.close();
    return r;
}

// ---- messages ------------------------------------------------------------------------------

QString TFinalizaPagamento::MsgClienteInvalido() { return QStringLiteral("SELECIONE UM CLIENTE VALIDO!"); }

QString TFinalizaPagamento::MsgClienteBloqueado()
{
    return QStringLiteral("ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA.");
}

QString TFinalizaPagamento::MsgSemPix()
{
    return QStringLiteral("NÃO HÁ CONTA PIX ATIVA PARA RECEBER!\n"
                          "CADASTRE E ATIVE O PIX EM MENU > CONFIGURAÇÕES, ABA PIX, OU ESCOLHA OUTRA FORMA DE "
                          "PAGAMENTO.");
}

QString TFinalizaPagamento::MsgPedidoFechado()
{
    return QStringLiteral("ESTE PEDIDO NÃO ESTÁ MAIS EM ABERTO!\n"
                          "ELE JÁ FOI RECEBIDO OU CANCELADO EM OUTRO TERMINAL.");
}

QString TFinalizaPagamento::MsgValorMudou()
{
    return QStringLiteral("O VALOR DO PEDIDO MUDOU EM OUTRO TERMINAL!\n"
                          "FECHE ESTA TELA E RECEBA O PEDIDO NOVAMENTE.");
}

QString TFinalizaPagamento::MsgWhatsApp()
{
    return QStringLiteral("Mensagem de finalização não enviada, verifique o numero do WHATSAPP do cliente!");
}

QString TFinalizaPagamento::MsgEscolhaForma(TTeclaFinalizar tecla)
{
    const QString fim = QStringLiteral("\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!");
    switch (tecla) {
    case TTeclaFinalizar::NFCe: return QStringLiteral("PARA FINALIZAR COM O NFC-e") + fim;
    case TTeclaFinalizar::Dav: return QStringLiteral("PARA FINALIZAR COM O DAV") + fim;
    case TTeclaFinalizar::Finalizar: break;
    }
    return QStringLiteral("PARA FINALIZAR A VENDA.") + fim;
}

QString TFinalizaPagamento::MsgNaoGravado()
{
    return QStringLiteral("O PAGAMENTO NÃO FOI GRAVADO (NADA FOI ALTERADO). TENTE FINALIZAR NOVAMENTE.");
}

// ---- reading -------------------------------------------------------------------------------

// Read once per payment: the gates start a payment and read it again.
const TFinalizaPagamento::Empresa &TFinalizaPagamento::empresa()
{
    if (!m_empresa)
        m_empresa = std::make_unique<Empresa>(leEmpresa());
    return *m_empresa;
}

TFinalizaPagamento::Empresa TFinalizaPagamento::leEmpresa()
{
    Query &e = m_dados.qryEmpresa;
    const int codigo = e.isActive() && !e.isEmpty() ? int(e.fieldByName(QStringLiteral("CODIGO")).asInteger()) : 0;
    Query &q = consulta(kEmpresa);
    param(q, "CODIGO", std::int64_t(codigo));
    q.open();
    Empresa r;
    if (q.isEmpty())
        return r;
    auto inteiro = [&q](const char *c) {
        db::Field &f = q.fieldByName(QLatin1String(c));
        return f.isNull() ? 0 : int(f.asInteger());
    };
    auto sim = [&q](const char *c) { return db::textOf(q, c).trimmed() == QLatin1String("S"); };
    r.codigo = inteiro("CODIGO");
    r.clientePadrao = inteiro("CLIENTE_PADRAO");
    r.caixaGeral = inteiro("ID_CAIXA_GERAL");
    r.planoVenda = inteiro("ID_PLANO_VENDA");
    r.planoTaxa = inteiro("ID_PLANO_TAXA_CARTAO");
    r.lancaCartao = sim("LANCAR_CARTAO_CR");
    r.lancaPix = sim("LANCA_PIX_CR");
    r.checaLimite = sim("CHECA_LIMITE");
    r.enviaWhats = sim("ENVIAR_WHATSAPP");
    q.close();
    return r;
}

db::Query &TFinalizaPagamento::credito(int cliente)
{
    Query &q = consulta(kLimiteCredito);
    param(q, "CLIENTE", std::int64_t(cliente));
    q.open();
    return q;
}

Currency TFinalizaPagamento::Exposicao(int cliente, Currency valor)
{
    return credito(cliente).field(0).asCurrency() + valor;
}

std::map<QString, int> TFinalizaPagamento::pagamentosExistentes(int venda)
{
    Query &q = consulta(kFpgExistentes);
    param(q, "VENDA", std::int64_t(venda));
    q.open();
    std::map<QString, int> r;
    for (; !q.eof(); q.next())
        if (!q.field(0).isNull())
            r.emplace(semBrancosFinais(q.field(0).asString()), int(q.field(1).asInteger()));
    return r;
}

QString TFinalizaPagamento::TextoFormas(const TPagamentosEscolhidos &pagamentos)
{
    QStringList partes;
    for (const TPagamentoSelecionado &p : pagamentos.porForma())
        partes << p.forma.descricao + QStringLiteral(" - ") + p.VALOR.format(2);
    return partes.join(QStringLiteral(" - ")).left(LarguraFormas);
}

QString TFinalizaPagamento::TextoMensagem(int venda, Currency total, const QString &formas)
{
    return QStringLiteral("\\n*DADOS DO SEU PEDIDO* \\n*N° Pedido:* ") + codigo6(venda)
           + QStringLiteral("\\n*Vlr. Total:* ") + total.format(2) + QStringLiteral("\\n*Formas Pgto:* ") + formas;
}

// ---- gates ---------------------------------------------------------------------------------

bool TFinalizaPagamento::Portoes(const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos, QString &qrcode)
{
    qrcode.clear();
    m_empresa.reset();
    const std::optional<TVendaPagamento> agora = LeVendaPagamento(m_dados, venda.codigo);
    if (!agora || agora->situacao != SituacaoPedido::Aberto) {
        aviso(MsgPedidoFechado());
        return false;
    }
    const std::vector<TPagamentoSelecionado> formas = pagamentos.porForma();
    Currency aPrazo;
    for (const TPagamentoSelecionado &p : formas)
        if (p.forma.eh(TipoPagamento::Prazo) || p.forma.eh(TipoPagamento::Cheque))
            aPrazo += p.VALOR;
    if (!aPrazo.isZero() && (venda.idCliente <= 1 || venda.idCliente == empresa().clientePadrao)) {
        aviso(MsgClienteInvalido());
        return false;
    }
    std::optional<TConfiguraPix> pix;
    if (pagamentos.temTipo(TipoPagamento::Pix)) {
        pix = m_efeitos.pixAtivo();
        if (!pix) {
            aviso(MsgSemPix());
            return false;
        }
    }
    if (!aPrazo.isZero() && empresa().checaLimite) {
        Query &q = credito(venda.idCliente);
        const Currency exposicao = q.field(0).asCurrency() + aPrazo;
        const Currency limite = q.field(1).asCurrency();
        if (exposicao >= limite && !m_efeitos.supervisorAutoriza(MsgClienteBloqueado()))
            return false;
    }
    for (const TPagamentoSelecionado &p : formas) {
        if (!p.forma.eh(TipoPagamento::Pix))
            continue;
        QString payload;
        const bool recebido = m_efeitos.cobraPix(*pix, venda.codigo, p.VALOR, payload);
        qrcode = payload;
        if (!recebido) {
            // The code shown is kept on the order, as it always was, and nothing else.
            db::inTransaction(m_dados.Conexao, [&] {
                Query &q = consulta(kQrCode);
                param(q, "QR", textoOuNulo(payload));
                param(q, "CODIGO", std::int64_t(venda.codigo));
                q.execSql();
            });
            return false;
        }
    }
    return true;
}

// ---- records -------------------------------------------------------------------------------

void TFinalizaPagamento::adicionaCaixa(const QString &tipo, const QDate &emissao, const QString &doc,
                                       const QString &historico, Currency entrada, Currency saida, int plano,
                                       int conta, const QString &cartao, int usuario, int empresa, int venda,
                                       int fpg, int fkCartao)
{
    m_caixa.push_back({{"EMPRESA", std::int64_t(empresa)},
                       {"VENDA", std::int64_t(venda)},
                       {"FPG", std::int64_t(fpg)},
                       {"CADASTRO", Clock::today()},
                       {"TIPO", tipo},
                       {"EMISSAO", emissao},
                       {"DOC", doc},
                       {"HISTORICO", historico},
                       {"ENTRADA", entrada.rounded(2)},
                       {"SAIDA", saida.rounded(2)},
                       {"PLANO", inteiroOuNulo(plano)},
                       {"CONTA", inteiroOuNulo(conta)},
                       {"CARTAO", textoOuNulo(cartao)},
                       {"USUARIO", std::int64_t(usuario)},
                       {"HORA", Clock::time()},
                       {"FKCARTAO", inteiroOuNulo(fkCartao)}});
}

// The sale's ledger rows, in the order they were made, their keys taken in one step.
void TFinalizaPagamento::gravaCaixa()
{
    if (m_caixa.empty())
        return;
    db::Connection &c = m_dados.Conexao;
    const QString tabela = QStringLiteral("CAIXA"), coluna = QStringLiteral("CODIGO");
    std::int64_t chave = db::nextKeys(c, tabela, coluna, int(m_caixa.size()));
    Query &q = consulta(kCaixa);
    for (const LinhaCaixa &linha : m_caixa) {
        for (const auto &[nome, valor] : linha)
            param(q, nome, valor);
        db::insertWithNextKey(c, tabela, coluna, [&](std::int64_t k) {
            param(q, "CODIGO", k);
            q.execSql();
        }, chave++);
    }
    m_caixa.clear();
}

void TFinalizaPagamento::lancaCaixa(const Empresa &e, int venda, const TPagamentoSelecionado &p)
{
    const std::optional<TipoPagamento> tipo = TipoPagamentoDe(p.forma.tipo);
    const QDate hoje = Clock::today();
    const QString doc = QString::number(venda);
    const QString ref = QStringLiteral("VENDA Nº") + doc;
    const int conta = p.forma.contaDestino >= 1 ? p.forma.contaDestino : e.caixaGeral;
    const int fpg = p.forma.codigo;
    const int usuario = m_dados.idUsuario;
    const Currency taxa = p.VALOR.percent(p.forma.taxa, 2);
    const QDate dia = hoje.addDays(p.forma.dias);
    if (tipo == TipoPagamento::Dinheiro) {
        adicionaCaixa(QStringLiteral("VA"), hoje, doc, ref + QStringLiteral(" - DINHEIRO"), p.VALOR, {}, e.planoVenda,
                    e.caixaGeral, {}, FID_Usuario, e.codigo, venda, fpg, 0);
    } else if (tipo == TipoPagamento::CartaoDebito && e.lancaCartao) {
        adicionaCaixa(QStringLiteral("CD"), dia, doc, ref + QStringLiteral(" - CARTÃO DE DÉBITO"), p.VALOR, {},
                    e.planoVenda, conta, QStringLiteral("D"), usuario, e.codigo, venda, fpg, 0);
    } else if (tipo == TipoPagamento::CartaoCredito && e.lancaCartao) {
        // The last instalment takes what the rounded ones leave, so they add up to the amount.
        const int n = p.forma.parcelas <= 0 ? 1 : p.forma.parcelas;
        const Currency parcela = (p.VALOR / Currency::fromInt(n)).rounded(2);
        for (int i = 1; i <= n; ++i)
            adicionaCaixa(QStringLiteral("CC"), hoje.addDays(qint64(p.forma.dias) * i), doc + QLatin1Char('/') + QString::number(i),
                        QStringLiteral("REF.") + ref + QStringLiteral(" - CARTÃO DE CRÉDITO"),
                        i < n ? parcela : p.VALOR - parcela * (n - 1), {}, e.planoVenda, conta, QStringLiteral("C"),
                        usuario, e.codigo, venda, fpg, p.forma.codigo);
    } else if (tipo == TipoPagamento::Pix && e.lancaPix) {
        adicionaCaixa(QStringLiteral("PX"), dia, doc, ref + QStringLiteral(" - PIX"), p.VALOR, {}, e.planoVenda, conta,
                    {}, usuario, e.codigo, venda, fpg, 0);
        if (taxa > Currency())
            adicionaCaixa(QStringLiteral("PX"), dia, doc, ref + QStringLiteral(" - TAXA PIX"), {}, taxa, e.planoTaxa,
                        conta, {}, usuario, e.codigo, venda, fpg, 0);
        return;
    } else {
        return;
    }
    if ((tipo == TipoPagamento::CartaoDebito || tipo == TipoPagamento::CartaoCredito) && taxa > Currency())
        adicionaCaixa(QStringLiteral("TD"), dia, doc, ref + QStringLiteral(" - TAXA CARTÃO"), {}, taxa, e.planoTaxa, conta,
                    QStringLiteral("D"), usuario, e.codigo, venda, fpg, 0);
}

void TFinalizaPagamento::GravaRegistros(const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos,
                                        const QString &qrcode)
{
    db::Connection &c = m_dados.Conexao;
    const Empresa e = empresa();
    const int codigo = venda.codigo;
    const QDate hoje = Clock::today();
    const QString ref = QStringLiteral("REF.VENDA Nº") + QString::number(codigo);
    db::inRetriedTransaction(c, [&] {
        // The order is taken for this terminal: another one finishing it waits, then finds it paid.
        Query *q = &consulta(kTrava);
        param(*q, "CODIGO", std::int64_t(codigo));
        param(*q, "CLIENTE", std::int64_t(venda.idCliente));
        q->open();
        if (q->isEmpty() || SituacaoPedidoDe(db::textOf(*q, "SITUACAO").trimmed()) != SituacaoPedido::Aberto)
            throw ERecusa(MsgPedidoFechado());
        TVendaPagamento lida = venda;
        lida.subtotal = q->fieldByName(QStringLiteral("SUBTOTAL")).asCurrency();
        lida.taxaEntrega = q->fieldByName(QStringLiteral("TAXA_ENTREGA")).asCurrency();
        if (lida.devido() != pagamentos.fatura())
            throw ERecusa(MsgValorMudou());
        const Currency total = lida.devido();

        QString cpf = venda.cpfNota;
        if (venda.idCliente != e.clientePadrao)
            if (const auto d = DocumentoDaNota(db::textOf(*q, "CNPJ")))
                cpf = *d;
        q = &consulta(kFechaVenda);
        param(*q, "NOME", venda.nome);
        param(*q, "CPF", cpf);
        param(*q, "CLIENTE", inteiroOuNulo(venda.idCliente));
        param(*q, "DESCONTO", venda.desconto);
        param(*q, "PERCENTUAL", venda.percentual);
        param(*q, "ACRESCIMO", venda.acrescimo);
        param(*q, "PACRESCIMO", venda.percentualAcrescimo);
        param(*q, "TOTAL", total);
        param(*q, "TROCO", pagamentos.troco());
        param(*q, "QR", textoOuNulo(qrcode));
        param(*q, "FORMAS", TextoFormas(pagamentos));
        param(*q, "SITUACAO", Texto(SituacaoPedido::Pago));
        param(*q, "TIPO", Texto(TipoPedido::Vendido));
        param(*q, "LOTE", std::int64_t(m_dados.Lote));
        param(*q, "CODIGO", std::int64_t(codigo));
        q->execSql();

        // A form paid before on this sale (a retry after a failure elsewhere) rewrites its row;
        // the new rows take their keys in one step.
        const std::vector<TPagamentoSelecionado> formas = pagamentos.porForma();
        const std::map<QString, int> existentes = pagamentosExistentes(codigo);
        auto existenteDe = [&](const TPagamentoSelecionado &p) {
            const auto achado = existentes.find(semBrancosFinais(p.forma.descricao));
            return achado == existentes.end() ? 0 : achado->second;
        };
        const auto novas = std::count_if(formas.begin(), formas.end(), [&](const auto &p) { return !existenteDe(p); });
        std::int64_t chaveFpg = novas ? db::nextKeys(c, QStringLiteral("VENDAS_FPG"), QStringLiteral("CODIGO"), int(novas)) : 0;
        m_caixa.clear();
        for (const TPagamentoSelecionado &p : formas) {
            const int existente = existenteDe(p);
            Query &grava = consulta(existente ? kFpgAltera : kFpgInsere);
            param(grava, "FORMA", std::int64_t(p.forma.codigo));
            param(grava, "VALOR", p.VALOR);
            param(grava, "USUARIO", std::int64_t(FID_Usuario));
            param(grava, "TIPO", p.forma.tipo);
            param(grava, "SITUACAO", Texto(SituacaoPagamento::Finalizado));
            if (existente) {
                param(grava, "CODIGO", std::int64_t(existente));
                grava.execSql();
            } else {
                param(grava, "VENDA", std::int64_t(codigo));
                param(grava, "DESCRICAO", p.forma.descricao);
                db::insertWithNextKey(c, QStringLiteral("VENDAS_FPG"), QStringLiteral("CODIGO"), [&](std::int64_t k) {
                    param(grava, "CODIGO", k);
                    grava.execSql();
                }, chaveFpg++);
            }

            lancaCaixa(e, codigo, p);

            if (p.forma.eh(TipoPagamento::Prazo) || p.forma.eh(TipoPagamento::Cheque)) {
                q = &consulta(kReceber);
                param(*q, "DATA", hoje);
                param(*q, "CLIENTE", std::int64_t(venda.idCliente));
                param(*q, "DOC", QString::number(codigo) + QStringLiteral("/1"));
                param(*q, "VALOR", p.VALOR);
                param(*q, "VENCIMENTO", hoje.addDays(30));
                param(*q, "HISTORICO",
                      p.forma.eh(TipoPagamento::Cheque) ? ref + QStringLiteral(" RECEBIDO C/ CHEQUE") : ref);
                param(*q, "EMPRESA", std::int64_t(e.codigo));
                param(*q, "VENDA", std::int64_t(codigo));
                param(*q, "VENDEDOR", inteiroOuNulo(venda.fkVendedor));
                param(*q, "FPG", std::int64_t(p.forma.codigo));
                param(*q, "SITUACAO", Texto(SituacaoReceber::Aberto));
                param(*q, "TIPO", Texto(TipoReceber::Titulo));
                db::insertWithNextKey(c, QStringLiteral("CRECEBER"), QStringLiteral("CODIGO"), [&](std::int64_t k) {
                    param(*q, "CODIGO", k);
                    q->execSql();
                });
                q = &consulta(kCreditoUsado);
                param(*q, "VALOR", p.VALOR);
                param(*q, "CLIENTE", std::int64_t(venda.idCliente));
                q->execSql();
            }
        }
        gravaCaixa();

        // The sale's till movement: one row, an existing one rewritten.
        q = &consulta(kMovimentoExistente);
        param(*q, "VENDA", std::int64_t(codigo));
        q->open();
        const int movimento = q->isEmpty() ? 0 : int(q->field(0).asInteger());
        Query &m = consulta(movimento ? kMovimentoAltera : kMovimentoInsere);
        param(m, "CONTA", std::int64_t(m_dados.idCaixa));
        param(m, "USUARIO", std::int64_t(m_dados.idUsuario));
        param(m, "HISTORICO", ref);
        param(m, "DATA", hoje);
        param(m, "HORA", Clock::time());
        param(m, "ENTRADA", total);
        param(m, "TROCA", pagamentos.troco());
        param(m, "LOTE", std::int64_t(m_dados.Lote));
        if (movimento) {
            param(m, "CODIGO", std::int64_t(movimento));
            m.execSql();
        } else {
            param(m, "VENDA", std::int64_t(codigo));
            db::insertWithNextKey(c, QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("CODIGO"), [&](std::int64_t k) {
                param(m, "CODIGO", k);
                m.execSql();
            });
        }
    });
}

// ---- after the records ---------------------------------------------------------------------

void TFinalizaPagamento::Abrir_Gaveta()
{
    if (!m_efeitos.impressoraBobina())
        return;
    m_efeitos.abreGaveta();
    db::inTransaction(m_dados.Conexao, [&] {
        Query &q = consulta(kGaveta);
        param(q, "LOTE", std::int64_t(m_dados.Lote));
        q.execSql();
    });
}

void TFinalizaPagamento::Imprimir_Pedido(int venda, bool aPrazo)
{
    const int vias = aPrazo ? 1
                            : ViasDoPedido(sControlarVias,
                                           [&] {
                                               const db::Value v = umValor(kVias, {{"NOME", m_dados.nometerminal}});
                                               return db::isNull(v) ? QVariant() : QVariant(qlonglong(std::get<std::int64_t>(v)));
                                           }(),
                                           Clock::time());
    if (vias <= 0)
        return;
    m_efeitos.imprimePedido(venda, vias);
}

void TFinalizaPagamento::Finalizar_NFCe(const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos)
{
    TPagamentoNFCe p;
    p.venda = venda.codigo;
    p.nome = venda.nome;
    p.troco = pagamentos.troco();
    for (const TPagamentoSelecionado &l : pagamentos.porForma())
        p.formas.push_back({l.forma.codigo, l.forma.descricao, l.forma.tipo, l.VALOR,
                            l.forma.parcelas <= 0 ? 1 : l.forma.parcelas});
    m_dados.vEnviarSefa = false;
    m_efeitos.janelaNFCe(p);
}

void TFinalizaPagamento::EnviarWhatsApp(int venda)
{
    if (!empresa().enviaWhats)
        return;
    Query &q = consulta(kMensagem);
    param(q, "CODIGO", std::int64_t(venda));
    q.open();
    if (q.isEmpty())
        return;
    QString telefone = db::textOf(q, "WHATSAPP");
    for (const char *c : {" ", "(", ")", ",", "-", ".", "/"})
        telefone.remove(QLatin1String(c));
    telefone = telefone.trimmed();
    int digitos = 0;
    for (const QChar ch : telefone)
        digitos += ch.isDigit() ? 1 : 0;
    if (digitos < 10) {
        aviso(MsgWhatsApp(), "aviso.png");
        return;
    }
    m_efeitos.enviaMensagem(TextoMensagem(venda, q.fieldByName(QStringLiteral("TOTAL")).asCurrency(),
                                          db::textOf(q, "FORMA_PAGAMENTO")),
                            db::textOf(q, "FANTASIA"), telefone);
}

void TFinalizaPagamento::passo(const char *nome, const std::function<void()> &f)
{
    passos << QLatin1String(nome);
    try {
        f();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        aviso(TextoDoErro(e));
    }
}

bool TFinalizaPagamento::Finaliza(TTeclaFinalizar tecla, const TVendaPagamento &venda,
                                  const TPagamentosEscolhidos &pagamentos)
{
    var_Finalizou = false;
    passos.clear();
    if (!pagamentos.podeFinalizar()) {
        aviso(MsgEscolhaForma(tecla));
        return false;
    }
    QString qrcode;
    if (!Portoes(venda, pagamentos, qrcode))
        return false;
    try {
        GravaRegistros(venda, pagamentos, qrcode);
    } catch (const ERecusa &e) {
        aviso(QString::fromStdString(e.what()));
        return false;
    } catch (const std::exception &e) {
        aviso(MsgNaoGravado() + QStringLiteral("\n\n") + TextoDoErro(e));
        return false;
    }
    var_Finalizou = true;
    const bool aPrazo = pagamentos.temTipo(TipoPagamento::Prazo);
    const int codigo = venda.codigo;
    switch (tecla) {
    case TTeclaFinalizar::Finalizar:
        passo("gaveta", [&] { Abrir_Gaveta(); });
        break;
    case TTeclaFinalizar::Dav:
        passo("gaveta", [&] { Abrir_Gaveta(); });
        passo("pedido", [&] { Imprimir_Pedido(codigo, aPrazo); });
        break;
    case TTeclaFinalizar::NFCe:
        passo("pedido", [&] { Imprimir_Pedido(codigo, aPrazo); });
        passo("nfce", [&] { Finalizar_NFCe(venda, pagamentos); });
        break;
    }
    passo("whatsapp", [&] { EnviarWhatsApp(codigo); });
    return true;
}

} // namespace tavo
