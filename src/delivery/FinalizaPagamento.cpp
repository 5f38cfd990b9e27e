#include "FinalizaPagamento.h"

#include "Abort.h"
#include "Dados.h"
#include "ImpressaoPedido.h"
#include "Mensagem.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "sys/Clock.h"

#include <stdexcept>

namespace tavo {

namespace {

using db::Query;

const QString kDinheiro = QStringLiteral("D");
const QString kPrazo = QStringLiteral("F");
const QString kCheque = QStringLiteral("Q");
const QString kCredito = QStringLiteral("C");
const QString kDebito = QStringLiteral("E");
const QString kPix = QStringLiteral("B");
const QString kAviso = QStringLiteral("AVISO");

const QString kEmpresa = QStringLiteral(
    "SELECT CODIGO, ID_CAIXA_GERAL, ID_PLANO_VENDA, ID_PLANO_TAXA_CARTAO, LANCAR_CARTAO_CR, "
    "LANCA_PIX_CR, CHECA_LIMITE, ENVIAR_WHATSAPP FROM EMPRESA WHERE CODIGO = :CODIGO");
const QString kPrimeiraEmpresa = QStringLiteral("SELECT FIRST 1 CODIGO FROM EMPRESA ORDER BY CODIGO");
const QString kClientePadrao = QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = :EMPRESA");
const QString kAbertas = QStringLiteral(
    "SELECT COALESCE(SUM(VL_RESTANTE), 0) FROM CRECEBER WHERE FKCLIENTE = :CLIENTE AND SITUACAO IN ('A', 'P')");
const QString kLimite = QStringLiteral("SELECT COALESCE(LIMITE, 0) FROM PESSOA WHERE CODIGO = :CLIENTE");
const QString kQrCode = QStringLiteral("UPDATE VENDAS_MASTER SET QRCODE_PIX = :QR WHERE CODIGO = :CODIGO");
const QString kTrava = QStringLiteral(
    "SELECT SITUACAO, SUBTOTAL, TAXA_ENTREGA FROM VENDAS_MASTER WHERE CODIGO = :CODIGO WITH LOCK");
const QString kDocumento = QStringLiteral("SELECT CNPJ FROM PESSOA WHERE CODIGO = :CLIENTE");
// The order's row as the screen left it, paid: TROCO, the customer, discount and surcharge,
// TOTAL, the Pix code, the payment text, and the closing (SITUACAO, FLAG_NFCE, TIPO, LOTE, NECF).
const QString kFechaVenda = QStringLiteral(
    "UPDATE VENDAS_MASTER SET NOME = :NOME, CPF_NOTA = :CPF, ID_CLIENTE = :CLIENTE, DESCONTO = :DESCONTO, "
    "PERCENTUAL = :PERCENTUAL, ACRESCIMO = :ACRESCIMO, PERCENTUAL_ACRESCIMO = :PACRESCIMO, TOTAL = :TOTAL, "
    "TROCO = :TROCO, QRCODE_PIX = COALESCE(:QR, QRCODE_PIX), FORMA_PAGAMENTO = :FORMAS, SITUACAO = 'F', "
    "FLAG_NFCE = 'N', TIPO = 'V', LOTE = :LOTE, NECF = COALESCE((SELECT FIRST 1 NUMERO FROM NFCE_MASTER "
    "WHERE FK_VENDA = :CODIGO ORDER BY CODIGO + 0), 0) WHERE CODIGO = :CODIGO");
// "+ 0" everywhere a sale's first row is looked for: ordered by the bare key, the engine walks
// the key's index over the whole table instead of the sale's few rows.
const QString kFpgExistente = QStringLiteral(
    "SELECT FIRST 1 CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = :VENDA AND FORMA = :FORMA ORDER BY CODIGO + 0");
const QString kFpgAltera = QStringLiteral(
    "UPDATE VENDAS_FPG SET ID_FORMA = :FORMA, VALOR = :VALOR, FK_USUARIO = :USUARIO, SITUACAO = 'F', "
    "TIPO = :TIPO, TROCO = 0, FEZ_TEF = 'N' WHERE CODIGO = :CODIGO");
const QString kFpgInsere = QStringLiteral(
    "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FK_USUARIO, SITUACAO, TIPO, TROCO, "
    "FEZ_TEF, FORMA) VALUES (:CODIGO, :VENDA, :FORMA, :VALOR, :USUARIO, 'F', :TIPO, 0, 'N', :DESCRICAO)");
const QString kCaixa = QStringLiteral(
    "INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA, TRANSFERENCIA, FPG, DT_CADASTRO, TIPO_MOVIMENTO, EMISSAO, "
    "DOC, HISTORICO, ENTRADA, SAIDA, FKPLANO, FKCONTA, ECARTAO, ID_USUARIO, HORA_EMISSAO, FK_CARTAO) VALUES "
    "(:CODIGO, :EMPRESA, :VENDA, 0, :FPG, :CADASTRO, :TIPO, :EMISSAO, :DOC, :HISTORICO, :ENTRADA, :SAIDA, "
    ":PLANO, :CONTA, :CARTAO, :USUARIO, :HORA, :FKCARTAO)");
const QString kReceber = QStringLiteral(
    "INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, DTVENCIMENTO, HISTORICO, DESCONTO, JUROS, "
    "VRECEBIDO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_VENDA, TIPO, ID_VENDEDOR, FPG_VENDA, REMESSA, "
    "REMESSA_REENVIAR) VALUES (:CODIGO, :DATA, :CLIENTE, :DOC, :VALOR, :VENCIMENTO, :HISTORICO, 0, 0, 0, "
    ":VALOR, 'A', :EMPRESA, :VENDA, 'T', :VENDEDOR, :FPG, 'N', 'S')");
const QString kCreditoUsado = QStringLiteral(
    "UPDATE PESSOA SET CREDITO_USADO = COALESCE(CREDITO_USADO, 0) + :VALOR WHERE CODIGO = :CLIENTE");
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

int comoInteiro(const db::Value &v)
{
    return db::isNull(v) ? 0 : int(std::get<std::int64_t>(v));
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
    int codigo = 0, caixaGeral = 0, planoVenda = 0, planoTaxa = 0;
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
                          "CADASTRE E ATIVE O PIX NAS CONFIGURAÇÕES OU ESCOLHA OUTRA FORMA DE PAGAMENTO.");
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

TFinalizaPagamento::Empresa TFinalizaPagamento::leEmpresa()
{
    Query &e = m_dados.qryEmpresa;
    int codigo = e.isActive() && !e.isEmpty() ? int(e.fieldByName(QStringLiteral("CODIGO")).asInteger()) : 0;
    if (codigo == 0)
        codigo = comoInteiro(umValor(kPrimeiraEmpresa, {}));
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
    r.codigo = codigo;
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

int TFinalizaPagamento::clientePadrao()
{
    return comoInteiro(umValor(kClientePadrao, {{"EMPRESA", std::int64_t(leEmpresa().codigo)}}));
}

Currency TFinalizaPagamento::Exposicao(int cliente, Currency valor)
{
    const db::Value v = umValor(kAbertas, {{"CLIENTE", std::int64_t(cliente)}});
    return (db::isNull(v) ? Currency() : std::get<Currency>(v)) + valor;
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
    const std::optional<TVendaPagamento> agora = LeVendaPagamento(m_dados, venda.codigo);
    if (!agora || agora->situacao != QLatin1String("X")) {
        aviso(MsgPedidoFechado());
        return false;
    }
    const std::vector<TPagamentoSelecionado> formas = pagamentos.porForma();
    Currency aPrazo;
    for (const TPagamentoSelecionado &p : formas)
        if (p.forma.tipo == kPrazo || p.forma.tipo == kCheque)
            aPrazo += p.VALOR;
    if (!aPrazo.isZero() && (venda.idCliente <= 1 || venda.idCliente == clientePadrao())) {
        aviso(MsgClienteInvalido());
        return false;
    }
    std::optional<TConfiguraPix> pix;
    if (pagamentos.temTipo(kPix)) {
        pix = m_efeitos.pixAtivo();
        if (!pix) {
            aviso(MsgSemPix());
            return false;
        }
    }
    if (!aPrazo.isZero() && leEmpresa().checaLimite) {
        const db::Value limite = umValor(kLimite, {{"CLIENTE", std::int64_t(venda.idCliente)}});
        const Currency lim = db::isNull(limite) ? Currency() : std::get<Currency>(limite);
        if (Exposicao(venda.idCliente, aPrazo) >= lim && !m_efeitos.supervisorAutoriza(MsgClienteBloqueado()))
            return false;
    }
    for (const TPagamentoSelecionado &p : formas) {
        if (p.forma.tipo != kPix)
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

void TFinalizaPagamento::insereCaixa(const QString &tipo, const QDate &emissao, const QString &doc,
                                     const QString &historico, Currency entrada, Currency saida, int plano,
                                     int conta, const QString &cartao, int usuario, int empresa, int venda,
                                     int fpg, int fkCartao)
{
    Query &q = consulta(kCaixa);
    param(q, "EMPRESA", std::int64_t(empresa));
    param(q, "VENDA", std::int64_t(venda));
    param(q, "FPG", std::int64_t(fpg));
    param(q, "CADASTRO", Clock::today());
    param(q, "TIPO", tipo);
    param(q, "EMISSAO", emissao);
    param(q, "DOC", doc);
    param(q, "HISTORICO", historico);
    param(q, "ENTRADA", entrada.rounded(2));
    param(q, "SAIDA", saida.rounded(2));
    param(q, "PLANO", inteiroOuNulo(plano));
    param(q, "CONTA", inteiroOuNulo(conta));
    param(q, "CARTAO", textoOuNulo(cartao));
    param(q, "USUARIO", std::int64_t(usuario));
    param(q, "HORA", Clock::time());
    param(q, "FKCARTAO", inteiroOuNulo(fkCartao));
    db::insertWithNextKey(m_dados.Conexao, QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](std::int64_t chave) {
        param(q, "CODIGO", chave);
        q.execSql();
    });
}

void TFinalizaPagamento::lancaCaixa(const Empresa &e, int venda, const TPagamentoSelecionado &p)
{
    const QString tipo = p.forma.tipo;
    const QDate hoje = Clock::today();
    const QString doc = QString::number(venda);
    const QString ref = QStringLiteral("VENDA Nº") + doc;
    const int conta = p.forma.contaDestino >= 1 ? p.forma.contaDestino : e.caixaGeral;
    const int fpg = p.forma.codigo;
    const int usuario = m_dados.idUsuario;
    const Currency taxa = (p.VALOR * p.forma.taxa / Currency::fromInt(100)).rounded(2);
    const QDate dia = hoje.addDays(p.forma.dias);
    if (tipo == kDinheiro) {
        insereCaixa(QStringLiteral("VA"), hoje, doc, ref + QStringLiteral(" - DINHEIRO"), p.VALOR, {}, e.planoVenda,
                    e.caixaGeral, {}, FID_Usuario, e.codigo, venda, fpg, 0);
    } else if (tipo == kDebito && e.lancaCartao) {
        insereCaixa(QStringLiteral("CD"), dia, doc, ref + QStringLiteral(" - CARTÃO DE DÉBITO"), p.VALOR, {},
                    e.planoVenda, conta, QStringLiteral("D"), usuario, e.codigo, venda, fpg, 0);
    } else if (tipo == kCredito && e.lancaCartao) {
        // The last instalment takes what the rounded ones leave, so they add up to the amount.
        const int n = p.forma.parcelas <= 0 ? 1 : p.forma.parcelas;
        const Currency parcela = (p.VALOR / Currency::fromInt(n)).rounded(2);
        for (int i = 1; i <= n; ++i)
            insereCaixa(QStringLiteral("CC"), hoje.addDays(qint64(p.forma.dias) * i), doc + QLatin1Char('/') + QString::number(i),
                        QStringLiteral("REF.") + ref + QStringLiteral(" - CARTÃO DE CRÉDITO"),
                        i < n ? parcela : p.VALOR - parcela * (n - 1), {}, e.planoVenda, conta, QStringLiteral("C"),
                        usuario, e.codigo, venda, fpg, p.forma.codigo);
    } else if (tipo == kPix && e.lancaPix) {
        insereCaixa(QStringLiteral("PX"), dia, doc, ref + QStringLiteral(" - PIX"), p.VALOR, {}, e.planoVenda, conta,
                    {}, usuario, e.codigo, venda, fpg, 0);
        if (taxa > Currency())
            insereCaixa(QStringLiteral("PX"), dia, doc, ref + QStringLiteral(" - TAXA PIX"), {}, taxa, e.planoTaxa,
                        conta, {}, usuario, e.codigo, venda, fpg, 0);
        return;
    } else {
        return;
    }
    if ((tipo == kDebito || tipo == kCredito) && taxa > Currency())
        insereCaixa(QStringLiteral("TD"), dia, doc, ref + QStringLiteral(" - TAXA CARTÃO"), {}, taxa, e.planoTaxa, conta,
                    QStringLiteral("D"), usuario, e.codigo, venda, fpg, 0);
}

void TFinalizaPagamento::GravaRegistros(const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos,
                                        const QString &qrcode)
{
    db::Connection &c = m_dados.Conexao;
    const Empresa e = leEmpresa();
    const int padrao = clientePadrao();
    const int codigo = venda.codigo;
    const QDate hoje = Clock::today();
    const QString ref = QStringLiteral("REF.VENDA Nº") + QString::number(codigo);
    db::inTransaction(c, [&] {
        // The order is taken for this terminal: another one finishing it waits, then finds it paid.
        Query *q = &consulta(kTrava);
        param(*q, "CODIGO", std::int64_t(codigo));
        q->open();
        if (q->isEmpty() || db::textOf(*q, "SITUACAO").trimmed() != QLatin1String("X"))
            throw ERecusa(MsgPedidoFechado());
        TVendaPagamento lida = venda;
        lida.subtotal = q->fieldByName(QStringLiteral("SUBTOTAL")).asCurrency();
        lida.taxaEntrega = q->fieldByName(QStringLiteral("TAXA_ENTREGA")).asCurrency();
        if (lida.devido() != pagamentos.fatura())
            throw ERecusa(MsgValorMudou());
        const Currency total = lida.devido();

        QString cpf = venda.cpfNota;
        if (venda.idCliente != padrao) {
            const db::Value doc = umValor(kDocumento, {{"CLIENTE", std::int64_t(venda.idCliente)}});
            if (const auto d = DocumentoDaNota(db::isNull(doc) ? QString() : std::get<QString>(doc)))
                cpf = *d;
        }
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
        param(*q, "LOTE", std::int64_t(m_dados.Lote));
        param(*q, "CODIGO", std::int64_t(codigo));
        q->execSql();

        for (const TPagamentoSelecionado &p : pagamentos.porForma()) {
            q = &consulta(kFpgExistente);
            param(*q, "VENDA", std::int64_t(codigo));
            param(*q, "FORMA", p.forma.descricao);
            q->open();
            const int existente = q->isEmpty() ? 0 : int(q->field(0).asInteger());
            Query &grava = consulta(existente ? kFpgAltera : kFpgInsere);
            param(grava, "FORMA", std::int64_t(p.forma.codigo));
            param(grava, "VALOR", p.VALOR);
            param(grava, "USUARIO", std::int64_t(FID_Usuario));
            param(grava, "TIPO", p.forma.tipo);
            if (existente) {
                param(grava, "CODIGO", std::int64_t(existente));
                grava.execSql();
            } else {
                param(grava, "VENDA", std::int64_t(codigo));
                param(grava, "DESCRICAO", p.forma.descricao);
                db::insertWithNextKey(c, QStringLiteral("VENDAS_FPG"), QStringLiteral("CODIGO"), [&](std::int64_t k) {
                    param(grava, "CODIGO", k);
                    grava.execSql();
                });
            }

            lancaCaixa(e, codigo, p);

            if (p.forma.tipo == kPrazo || p.forma.tipo == kCheque) {
                q = &consulta(kReceber);
                param(*q, "DATA", hoje);
                param(*q, "CLIENTE", std::int64_t(venda.idCliente));
                param(*q, "DOC", QString::number(codigo) + QStringLiteral("/1"));
                param(*q, "VALOR", p.VALOR);
                param(*q, "VENCIMENTO", hoje.addDays(30));
                param(*q, "HISTORICO", p.forma.tipo == kCheque ? ref + QStringLiteral(" RECEBIDO C/ CHEQUE") : ref);
                param(*q, "EMPRESA", std::int64_t(e.codigo));
                param(*q, "VENDA", std::int64_t(codigo));
                param(*q, "VENDEDOR", inteiroOuNulo(venda.fkVendedor));
                param(*q, "FPG", std::int64_t(p.forma.codigo));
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
    TPagamentoNfce p;
    p.venda = venda.codigo;
    p.nome = venda.nome;
    p.troco = pagamentos.troco();
    for (const TPagamentoSelecionado &l : pagamentos.porForma())
        p.formas.push_back({l.forma.codigo, l.forma.descricao, l.forma.tipo, l.VALOR,
                            l.forma.parcelas <= 0 ? 1 : l.forma.parcelas});
    m_dados.vEnviarSefa = false;
    m_efeitos.janelaNfce(p);
}

void TFinalizaPagamento::EnviarWhatsApp(int venda)
{
    if (!leEmpresa().enviaWhats)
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
    const bool aPrazo = pagamentos.temTipo(kPrazo);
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
