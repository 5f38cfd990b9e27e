#include "PedidoVenda.h"

#include "Dados.h"
#include "PedidoCarregado.h"
#include "TotaisPedido.h"
#include "constantes/FecharMotoboy.h"
#include "constantes/SituacaoPedido.h"
#include "constantes/TipoDesconto.h"
#include "constantes/TipoPedido.h"
#include "db/Connection.h"
#include "sys/Clock.h"

#include <stdexcept>

namespace tavo {

namespace {

using db::Query;

const QString kDelivery = QStringLiteral("DELIVERY");
const QString kVenda = QStringLiteral("SELECT * FROM VENDAS_MASTER WHERE CODIGO=:COD AND TELA=:TELA");
const QString kParametros = QStringLiteral(
    "SELECT CLIENTE_PADRAO, VENDEDOR_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = :EMPRESA");
const QString kUsuario = QStringLiteral("select UCIDUSER from UCTABUSERS where UCIDUSER=:id");
const QString kRazao = QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = :CODIGO");
const QString kEndereco = QStringLiteral(
    "SELECT BAIRRO, MUNICIPIO FROM ENDERECO WHERE CODIGO = :ENDERECO AND FK_PESSOA = :CLIENTE");
const QString kBairro = QStringLiteral("SELECT * FROM BAIRRO WHERE NOME=:NOME AND MUNICIPIO=:MUNICIPIO");
const QString kTemItens = QStringLiteral(
    "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM VENDAS_DETALHE WHERE FKVENDA = :CODIGO)");
const QString kPrimeiraEmpresa = QStringLiteral("SELECT FIRST 1 CODIGO FROM EMPRESA ORDER BY CODIGO");

db::Field &campo(Query &q, const char *nome)
{
    return q.fieldByName(QString::fromLatin1(nome));
}

// One value read by key: the first column of the first row, NULL when there is none.
db::Value umValor(db::Connection &conexao, const QString &sql,
                  std::initializer_list<std::pair<const char *, db::Value>> params)
{
    Query q(conexao);
    q.setSql(sql);
    for (const auto &[nome, valor] : params)
        q.paramByName(QString::fromLatin1(nome)).setValue(valor);
    q.open();
    db::Value v = q.isEmpty() ? db::Value{} : q.field(0).value();
    q.close();
    return v;
}

struct Parametros {
    db::Value clientePadrao;
    db::Value vendedorPadrao;
};

Parametros parametros(db::Connection &conexao, int empresa)
{
    Query q(conexao);
    q.setSql(kParametros);
    q.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa);
    q.open();
    Parametros p;
    if (!q.isEmpty()) {
        p.clientePadrao = campo(q, "CLIENTE_PADRAO").value();
        p.vendedorPadrao = campo(q, "VENDEDOR_PADRAO").value();
    }
    q.close();
    return p;
}

} // namespace

QString TPedidoVenda::MsgVendaCancelada()
{
    return QStringLiteral("VENDA CANCELADA!\nVOCÊ NÃO SELECIONOU CLIENTE! ");
}

QString TPedidoVenda::MsgBairroNaoTaxado()
{
    return QStringLiteral("NÃO FOI POSIVEL COBRAR A TAXA DE ENTREGA, BAIRRO NÃO TAXADO!");
}

QString TPedidoVenda::MsgSelecioneCliente()
{
    return QStringLiteral("ESTA CONTA NÃO PODE SER RECEBIDA. SELECIONE UM CLIENTE PRIMEIRO!");
}

QString TPedidoVenda::MsgTerminalNaoDelivery()
{
    return QStringLiteral("ESTE TERMINAL NÃO É DE DELIVERY!\n"
                          "OS PEDIDOS DE ENTREGA SÓ PODEM SER LANÇADOS EM UM TERMINAL DELIVERY.");
}

QString TPedidoVenda::TituloAviso()
{
    return QStringLiteral("VORNE DOVAZIZI");
}

TPedidoVenda::TPedidoVenda(TDados &dados) : qryVenda(dados.Conexao), m_dados(dados)
{
    qryVenda.setSql(kVenda);
    qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"), {QStringLiteral("CODIGO")});
    qryVenda.setNumberedKey(QStringLiteral("CODIGO"));
}

std::optional<QString> TPedidoVenda::podeVender() const
{
    if (m_dados.FTIpoPDV != kDelivery)
        return MsgTerminalNaoDelivery();
    return std::nullopt;
}

// The company row the session has open; without one (a tool that opened nothing) the first
// company of the database.
int TPedidoVenda::empresa() const
{
    Query &e = m_dados.qryEmpresa;
    if (e.isActive() && !e.isEmpty())
        return int(campo(e, "CODIGO").asInteger());
    const db::Value v = umValor(m_dados.Conexao, kPrimeiraEmpresa, {});
    return db::isNull(v) ? 0 : int(std::get<std::int64_t>(v));
}

// One change of the order's row, its totals and its commit, all or nothing; a failure leaves
// the row in memory as the database has it.
template<class F> void TPedidoVenda::gravaVenda(F &&f)
{
    try {
        db::inTransaction(m_dados.Conexao, [&] {
            f();
            AtualizaTotais();
        });
    } catch (...) {
        if (qryVenda.isEditing())
            qryVenda.cancel();
        try {
            qryVenda.refresh();
        } catch (const std::exception &) {
            // the error that stopped the change is the one to report
        }
        throw;
    }
}

int TPedidoVenda::InsereVenda()
{
    if (const auto recusa = podeVender())
        throw std::runtime_error(recusa->toStdString());
    db::Connection &conexao = m_dados.Conexao;
    const int codEmpresa = empresa();
    const Parametros p = parametros(conexao, codEmpresa);

    // The seller is the user when the user-control table has the user (as the program has
    // always stored it), else the configured default seller.
    db::Value vendedor = p.vendedorPadrao;
    const db::Value usuario =
        umValor(conexao, kUsuario, {{"id", db::Value(std::int64_t(m_dados.idUsuario))}});
    if (!db::isNull(usuario))
        vendedor = usuario;
    // The default customer's own name, read by its key.
    const db::Value nome = db::isNull(p.clientePadrao)
                               ? db::Value{}
                               : umValor(conexao, kRazao, {{"CODIGO", p.clientePadrao}});

    const QDateTime agora = Clock::now();
    int codigo = 0;
    db::inTransaction(conexao, [&] {
        qryVenda.close();
        qryVenda.paramByName(QStringLiteral("COD")).setAsInteger(0);
        qryVenda.paramByName(QStringLiteral("TELA")).setAsString(m_dados.FTIpoPDV);
        qryVenda.open();
        try {
            qryVenda.append();
            campo(qryVenda, "TIPO").setAsString(Texto(TipoPedido::Aberto));
            campo(qryVenda, "FKEMPRESA").setAsInteger(codEmpresa);
            campo(qryVenda, "FK_USUARIO").setAsInteger(m_dados.idUsuario);
            campo(qryVenda, "ID_CLIENTE").setValue(p.clientePadrao);
            campo(qryVenda, "ID_ENDERECO").setAsInteger(0);
            campo(qryVenda, "FK_VENDEDOR").setValue(vendedor);
            campo(qryVenda, "TELA").setAsString(m_dados.FTIpoPDV);
            campo(qryVenda, "FK_TABELA").setAsInteger(1);
            campo(qryVenda, "CPF_NOTA").setAsString(QStringLiteral(""));  // empty, not NULL
            campo(qryVenda, "NOME").setValue(nome);
            campo(qryVenda, "FK_CAIXA").setAsInteger(m_dados.idCaixa);
            campo(qryVenda, "LOTE").setAsInteger(m_dados.Lote);
            campo(qryVenda, "DATA_EMISSAO").setAsDate(agora.date());
            campo(qryVenda, "HORA_EMISSAO").setAsTime(agora.time());
            campo(qryVenda, "DATA_SAIDA").setAsDate(agora.date());
            for (const char *dinheiro : {"SUBTOTAL", "TAXA_ENTREGA", "DESCONTO", "PERCENTUAL",
                                         "ACRESCIMO", "TOTAL", "TROCO", "DINHEIRO"})
                campo(qryVenda, dinheiro).setAsCurrency(Currency());
            campo(qryVenda, "TIPO_DESCONTO").setAsString(Texto(TipoDesconto::Padrao));
            campo(qryVenda, "FK_MESA").setAsInteger(0);
            campo(qryVenda, "SITUACAO").setAsString(Texto(SituacaoPedido::Aberto));
            campo(qryVenda, "FECHAR_MOTOBOY").setAsString(Texto(FecharMotoboy::NoQuadro));
            campo(qryVenda, "IMPRIMIR_ITENS").setAsString(QStringLiteral("N"));
            qryVenda.post();
        } catch (...) {
            if (qryVenda.isEditing())
                qryVenda.cancel();
            throw;
        }
        codigo = int(campo(qryVenda, "CODIGO").asInteger());
    });
    AbreVenda(codigo);
    return codigo;
}

void TPedidoVenda::AbreVenda(int codigo)
{
    if (const auto recusa = podeVender())
        throw std::runtime_error(recusa->toStdString());
    qryVenda.close();
    qryVenda.paramByName(QStringLiteral("COD")).setAsInteger(codigo);
    qryVenda.paramByName(QStringLiteral("TELA")).setAsString(m_dados.FTIpoPDV);
    qryVenda.open();
    cTaxaEntrega = qryVenda.isEmpty() ? Currency() : campo(qryVenda, "TAXA_ENTREGA").asCurrency();
}

int TPedidoVenda::codigo() const
{
    auto &q = const_cast<Query &>(qryVenda);
    if (!q.isActive() || q.isEmpty())
        return 0;
    return int(campo(q, "CODIGO").asInteger());
}

std::optional<QString> TPedidoVenda::SelecionaCliente(int cliente, int endereco)
{
    db::Connection &conexao = m_dados.Conexao;
    // The address must be the customer's own: a customer without one pays no known fee.
    Query end(conexao);
    end.setSql(kEndereco);
    end.paramByName(QStringLiteral("ENDERECO")).setAsInteger(endereco);
    end.paramByName(QStringLiteral("CLIENTE")).setAsInteger(cliente);
    end.open();
    if (end.isEmpty())
        return MsgBairroNaoTaxado();

    Query bairro(conexao);
    bairro.setSql(kBairro);
    bairro.paramByName(QStringLiteral("NOME")).setValue(campo(end, "BAIRRO").value());
    bairro.paramByName(QStringLiteral("MUNICIPIO")).setValue(campo(end, "MUNICIPIO").value());
    bairro.open();
    if (bairro.isEmpty())
        return MsgBairroNaoTaxado();
    const Currency taxa = campo(bairro, "TAXA").asCurrency();
    const db::Value razao = umValor(conexao, kRazao, {{"CODIGO", db::Value(std::int64_t(cliente))}});

    const Currency taxaAntes = cTaxaEntrega;
    try {
        gravaVenda([&] {
            cTaxaEntrega = taxa;
            qryVenda.edit();
            campo(qryVenda, "ID_CLIENTE").setAsInteger(cliente);
            campo(qryVenda, "ID_ENDERECO").setAsInteger(endereco);
            campo(qryVenda, "NOME").setValue(razao);
            campo(qryVenda, "SITUACAO").setAsString(Texto(SituacaoPedido::Aberto));
            qryVenda.post();
        });
    } catch (...) {
        cTaxaEntrega = taxaAntes;
        throw;
    }
    return std::nullopt;
}

void TPedidoVenda::AtualizaTotais()
{
    const int cod = codigo();
    if (cod == 0)
        return;
    tavo::AtualizaTotais(m_dados.Conexao, cod, cTaxaEntrega,
                         campo(qryVenda, "TROCO").asCurrency());
    qryVenda.refresh();
}

std::optional<QString> TPedidoVenda::Salva(int &fecharTela)
{
    fecharTela = 0;
    if (codigo() == 0)
        return std::nullopt;
    // Customer 1 is "no customer"; the configured default customer is one like any other here
    // (the payment refuses it on account).
    const db::Field &cliente = campo(qryVenda, "ID_CLIENTE");
    if (cliente.isNull() || cliente.asInteger() == 1)
        return MsgSelecioneCliente();
    gravaVenda([&] {
        if (qryVenda.isEditing())
            qryVenda.post();
    });
    fecharTela = temItens() ? 1 : 0;
    return std::nullopt;
}

void TPedidoVenda::Fecha()
{
    if (codigo() == 0 || temItens())
        return;
    gravaVenda([&] {
        if (!qryVenda.isEditing())
            qryVenda.edit();
        campo(qryVenda, "SITUACAO").setAsString(Texto(SituacaoPedido::Cancelado));
        campo(qryVenda, "FECHAR_MOTOBOY").setAsString(Texto(FecharMotoboy::ForaDoQuadro));
        qryVenda.post();
    });
}

bool TPedidoVenda::temItens()
{
    const int cod = codigo();
    return cod != 0
           && !db::isNull(umValor(m_dados.Conexao, kTemItens,
                                  {{"CODIGO", db::Value(std::int64_t(cod))}}));
}

bool SeguePagamento(TPedidoCarregado &pedido, int codigo)
{
    if (codigo <= 0 || !pedido.Carregado() || pedido.Codigo() != codigo)
        return false;
    return pedido.Situacao() == SituacaoPedido::Aberto
           && pedido.qryItem.isActive() && !pedido.qryItem.isEmpty();
}

} // namespace tavo
