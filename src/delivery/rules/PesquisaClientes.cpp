#include "PesquisaClientes.h"

#include "QuadroPedidos.h"
#include "db/Like.h"
#include "sys/Cp1252.h"

#include <limits>

namespace tavo {

namespace {

// Both walk the key index in CODIGO order from the last key read and stop after a page of
// matches: a text that matches many costs one page, one that matches none one pass over the
// table. The pattern is cast as wide as the column's longest escaped text, so any text the
// column could contain is taken (PadraoLike refuses the rest before the statement runs).
const QString kPorNome = QStringLiteral(
    "SELECT FIRST :PAGINA CODIGO, RAZAO, CELULAR1, WHATSAPP FROM PESSOA "
    "WHERE UPPER(RAZAO) LIKE CAST(:TEXTO AS VARCHAR(202)) ESCAPE '\\' "
    "AND CLI = 'S' AND ATIVO = 'S' AND CODIGO > :ULTIMO ORDER BY CODIGO");
const QString kPorCelular = QStringLiteral(
    "SELECT FIRST :PAGINA CODIGO, RAZAO, CELULAR1, WHATSAPP FROM PESSOA "
    "WHERE CELULAR1 LIKE CAST(:TEXTO AS VARCHAR(30)) ESCAPE '\\' "
    "AND CLI = 'S' AND ATIVO = 'S' AND CODIGO > :ULTIMO ORDER BY CODIGO");
const QString kTextoQueAcha = QStringLiteral(
    "SELECT COALESCE(NULLIF(TRIM(CELULAR1), ''), RAZAO) FROM PESSOA WHERE CODIGO = :CODIGO");
constexpr int kLarguraRazao = 100;
constexpr int kLarguraCelular = 14;
static_assert(LarguraPadrao(kLarguraRazao) == 202 && LarguraPadrao(kLarguraCelular) == 30);

// "+ 0": sort the customer's few addresses found by FK_PESSOA instead of walking the whole key
// index of ENDERECO in order.
const QString kEnderecos = QStringLiteral(
    "SELECT CODIGO, NOME, ENDERECO, BAIRRO FROM ENDERECO WHERE FK_PESSOA = :CODIGO "
    "AND UPPER(ENDERECO) LIKE CAST(:TEXTO AS VARCHAR(402)) ESCAPE '\\' ORDER BY CODIGO + 0");
constexpr int kLarguraEndereco = 200;
static_assert(LarguraPadrao(kLarguraEndereco) == 402);

QString texto(const db::Value &v)
{
    return db::isNull(v) ? QString() : db::valueToText(v).trimmed();
}

} // namespace

std::optional<QString> PadraoLike(const QString &texto, int largura, bool contem)
{
    if (texto.size() > largura || !cp1252::encode(texto))
        return std::nullopt;
    const QString literal = db::likeLiteral(texto);
    return contem ? QLatin1Char('%') + literal + QLatin1Char('%') : literal + QLatin1Char('%');
}

TPesquisaClientes::TPesquisaClientes(db::Connection &conexao, QObject *parent)
    : ModeloPaginado(parent), m_pagina(conexao)
{
}

QString TPesquisaClientes::SqlPagina(const QString &texto)
{
    return TQuadroPedidos::ContemLetras(texto) ? kPorNome : kPorCelular;
}

void TPesquisaClientes::Pesquisa(const QString &texto)
{
    const bool porNome = TQuadroPedidos::ContemLetras(texto);
    // Names are compared in upper case on both sides, so a name stored in lower case is found.
    const std::optional<QString> padrao = porNome ? PadraoLike(texto.toUpper(), kLarguraRazao, true)
                                                  : PadraoLike(texto, kLarguraCelular, true);
    // Read before the reset: a failing statement leaves the list as it was.
    // No pattern: no row can match, and the empty first page ends the list.
    std::vector<LinhaCliente> primeira;
    if (padrao)
        primeira = lePagina(SqlPagina(texto), *padrao, std::numeric_limits<int>::min());
    Recomeca(std::move(primeira), [&] {
        m_texto = texto;
        m_padrao = padrao;
    });
}

std::vector<LinhaCliente> TPesquisaClientes::lePagina(const QString &sql, const QString &padrao, int ultimo)
{
    if (m_pagina.sql() != sql)
        m_pagina.setSql(sql);
    m_pagina.close();
    m_pagina.paramByName(QStringLiteral("PAGINA")).setAsInteger(Pagina);
    m_pagina.paramByName(QStringLiteral("TEXTO")).setAsString(padrao);
    m_pagina.paramByName(QStringLiteral("ULTIMO")).setAsInteger(ultimo);
    m_pagina.open();
    std::vector<LinhaCliente> pagina;
    pagina.reserve(size_t(m_pagina.recordCount()));
    for (int r = 0; r < m_pagina.recordCount(); ++r) {
        LinhaCliente c;
        const auto *codigo = std::get_if<std::int64_t>(&m_pagina.valueAt(r, 0));
        c.codigo = codigo ? int(*codigo) : 0;
        c.razao = texto(m_pagina.valueAt(r, 1));
        c.celular1 = texto(m_pagina.valueAt(r, 2));
        c.whatsapp = texto(m_pagina.valueAt(r, 3));
        pagina.push_back(std::move(c));
    }
    m_pagina.close();
    return pagina;
}

std::vector<LinhaCliente> TPesquisaClientes::lePaginaApos(const LinhaCliente &ultima)
{
    return lePagina(SqlPagina(m_texto), *m_padrao, ultima.codigo);
}

int TPesquisaClientes::Codigo(int linha) const
{
    const LinhaCliente *c = LinhaEm(linha);
    return c ? c->codigo : 0;
}

QString TPesquisaClientes::WhatsApp(int linha) const
{
    const LinhaCliente *c = LinhaEm(linha);
    return c ? c->whatsapp : QString();
}

int TPesquisaClientes::LinhaDe(int codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo)
            return int(i);
    return -1;
}

QString TPesquisaClientes::TextoQueAcha(int codigo)
{
    db::Query q(m_pagina.connection());
    q.setSql(kTextoQueAcha);
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.open();
    return q.isEmpty() ? QString() : texto(q.field(0).value());
}

int TPesquisaClientes::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NumColunas;
}

QVariant TPesquisaClientes::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const LinhaCliente &c = m_linhas[size_t(index.row())];
    switch (index.column()) {
    case ColCodigo: return c.codigo;
    case ColNome: return c.razao;
    case ColCelular: return c.celular1;
    default: return {};
    }
}

QVariant TPesquisaClientes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColCodigo: return QStringLiteral("Código");
    case ColNome: return QStringLiteral("Nome");
    case ColCelular: return QStringLiteral("Celular");
    default: return {};
    }
}

TEnderecosCliente::TEnderecosCliente(db::Connection &conexao) : qryEndereco(conexao)
{
    qryEndereco.setSql(kEnderecos);
}

void TEnderecosCliente::Filtra(int cliente, const QString &texto)
{
    qryEndereco.close();
    const std::optional<QString> padrao = PadraoLike(texto.toUpper(), kLarguraEndereco, true);
    qryEndereco.paramByName(QStringLiteral("CODIGO")).setAsInteger(padrao ? cliente : 0);
    // No address has key 0's person nor this pattern: the list opens empty.
    qryEndereco.paramByName(QStringLiteral("TEXTO")).setAsString(padrao.value_or(QStringLiteral("%")));
    qryEndereco.open();
}

int TEnderecosCliente::Codigo(int linha) const
{
    if (!qryEndereco.isActive() || linha < 0 || linha >= qryEndereco.recordCount())
        return 0;
    const auto *codigo = std::get_if<std::int64_t>(&qryEndereco.valueAt(linha, 0));
    return codigo ? int(*codigo) : 0;
}

} // namespace tavo
