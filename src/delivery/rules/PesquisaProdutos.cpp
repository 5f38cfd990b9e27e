#include "PesquisaProdutos.h"

#include "PesquisaClientes.h"
#include "db/Like.h"
#include "sys/Cp1252.h"

#include <QStringList>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tavo {

namespace {

// Column widths the patterns are cast to.
constexpr int kLarguraDescricao = 120;  // PRODUTO.DESCRICAO
constexpr int kLarguraReferencia = 50;  // PRODUTO.REFERENCIA
constexpr int kLarguraAplicacao = 100;  // PRODUTO.APLICACAO
constexpr int kLarguraMarca = 50;       // MARCA.DESCRICAO
constexpr int kLarguraBarra = 14;       // PRODUTO.CODBARRA
constexpr int kLarguraAdicional = 100;  // ADICIONAL.DESCRICAO

const QString kNada = QStringLiteral("1 = 0");

// A condition on a column compared as LIKE with a pattern bound to :nome.
QString condicaoLike(const char *coluna, const char *nome, int largura)
{
    return QStringLiteral("UPPER(%1) LIKE CAST(:%2 AS VARCHAR(%3))%4")
        .arg(QLatin1String(coluna), QLatin1String(nome))
        .arg(LarguraPadrao(largura))
        .arg(db::LikeEscape);
}

// The text itself, when a column of that width can hold it.
std::optional<QString> valorExato(const QString &texto, int largura)
{
    if (texto.size() > largura || !cp1252::encode(texto))
        return std::nullopt;
    return texto;
}

// Conditions joined by AND, with the values they bind.
struct Condicoes
{
    QStringList textos;
    std::vector<std::pair<QString, db::Value>> valores;

    void soma(const QString &condicao) { textos << condicao; }
    void soma(const QString &condicao, const char *nome, db::Value valor)
    {
        textos << condicao;
        valores.emplace_back(QLatin1String(nome), std::move(valor));
    }
    // A text with a pattern: nothing can match when there is no pattern.
    void somaTexto(const QString &condicao, const char *nome, const std::optional<QString> &padrao)
    {
        if (padrao)
            soma(condicao, nome, db::Value(*padrao));
        else
            soma(kNada);
    }
    void aplica(db::Query &q, const QString &inicio, const QString &fim) const
    {
        q.close();
        q.setSql(inicio + (textos.isEmpty() ? QString() : QStringLiteral(" AND ") + textos.join(QStringLiteral(" AND ")))
                 + QLatin1Char(' ') + fim);
        for (const auto &[nome, valor] : valores)
            q.paramByName(nome).setValue(valor);
    }
};

} // namespace

void PreparaPesquisaCardapio(db::Query &q, const QString &texto)
{
    Condicoes c;
    c.somaTexto(condicaoLike("DESCRICAO", "DESCRICAO", kLarguraDescricao), "DESCRICAO",
                PadraoLike(texto.toUpper(), kLarguraDescricao, true));
    c.aplica(q,
             QStringLiteral("SELECT CODIGO, CODBARRA, DESCRICAO, COMPLEMENTO, PR_VENDA, FOTO FROM PRODUTO "
                            "WHERE ATIVO = 'S' AND RESTAUTANTE = 'S'"),
             QStringLiteral("ORDER BY DESCRICAO, CODIGO"));
}

void PreparaPaginaPreco(db::Query &q, const FiltrosPreco &filtros, OpcoesPreco opcoes, int pagina,
                        const std::optional<ChavePreco> &depois)
{
    Condicoes c;
    // After the page's start in (DESCRICAO, CODIGO) order, nulls first as the engine sorts
    // them; the lower bound on DESCRICAO lets the walk start there in the index.
    if (depois && depois->descricao) {
        c.soma(QStringLiteral("pro.DESCRICAO >= :DEPOIS_DESCRICAO AND (pro.DESCRICAO > :DEPOIS_DESCRICAO "
                              "OR pro.CODIGO > :DEPOIS_CODIGO)"),
               "DEPOIS_DESCRICAO", db::Value(*depois->descricao));
        c.valores.emplace_back(QStringLiteral("DEPOIS_CODIGO"), db::Value(std::int64_t(depois->codigo)));
    } else if (depois) {
        c.soma(QStringLiteral("(pro.DESCRICAO IS NOT NULL OR pro.CODIGO > :DEPOIS_CODIGO)"), "DEPOIS_CODIGO",
               db::Value(std::int64_t(depois->codigo)));
    }
    if (opcoes.soComEstoque)
        c.soma(QStringLiteral("pro.QTD_ATUAL > 0"));
    if (const QString codigo = filtros.codigo.trimmed(); !codigo.isEmpty()) {
        bool ok = false;
        const qlonglong numero = codigo.toLongLong(&ok);
        if (ok && numero >= 0 && numero <= std::numeric_limits<std::int32_t>::max())
            c.soma(QStringLiteral("pro.CODIGO = :CODIGO"), "CODIGO", db::Value(std::int64_t(numero)));
        else
            c.soma(kNada);
    }
    // Start of the text, or anywhere in it with porParte.
    const auto parte = [&](const QString &campo, const char *coluna, const char *nome, int largura) {
        const QString texto = campo.trimmed().toUpper();
        if (!texto.isEmpty())
            c.somaTexto(condicaoLike(coluna, nome, largura), nome, PadraoLike(texto, largura, opcoes.porParte));
    };
    // The whole value, or anywhere in it with porParte.
    const auto exato = [&](const QString &campo, const char *coluna, const char *nome, int largura) {
        const QString texto = campo.trimmed().toUpper();
        if (texto.isEmpty())
            return;
        if (opcoes.porParte)
            c.somaTexto(condicaoLike(coluna, nome, largura), nome, PadraoLike(texto, largura, true));
        else
            c.somaTexto(QStringLiteral("UPPER(%1) = CAST(:%2 AS VARCHAR(%3))")
                            .arg(QLatin1String(coluna), QLatin1String(nome)).arg(largura),
                        nome, valorExato(texto, largura));
    };
    parte(filtros.descricao, "pro.DESCRICAO", "DESCRICAO", kLarguraDescricao);
    exato(filtros.referencia, "pro.REFERENCIA", "REFERENCIA", kLarguraReferencia);
    exato(filtros.aplicacao, "pro.APLICACAO", "APLICACAO", kLarguraAplicacao);
    parte(filtros.marca, "ma.DESCRICAO", "MARCA", kLarguraMarca);
    if (const QString barra = filtros.barra.trimmed(); !barra.isEmpty())
        c.somaTexto(QStringLiteral("pro.CODBARRA = CAST(:BARRA AS VARCHAR(%1))").arg(kLarguraBarra), "BARRA",
                    valorExato(barra, kLarguraBarra));
    c.valores.emplace_back(QStringLiteral("PAGINA"), db::Value(std::int64_t(pagina)));
    c.aplica(q,
             QStringLiteral("SELECT FIRST :PAGINA pro.CODIGO, pro.DESCRICAO, ma.DESCRICAO AS MARCA, pro.PR_VENDA, "
                            "CAST(pro.QTD_ATUAL AS NUMERIC(18, 2)) AS QTD_ATUAL, "
                            "pro.CODBARRA FROM PRODUTO pro LEFT JOIN MARCA ma ON ma.CODIGO = pro.FK_MARCA "
                            "WHERE pro.ATIVO = 'S'"),
             QStringLiteral("ORDER BY pro.DESCRICAO, pro.CODIGO"));
}

TPesquisaPrecos::TPesquisaPrecos(db::Connection &conexao, QObject *parent)
    : ModeloPaginado(parent), m_pagina(conexao)
{
}

void TPesquisaPrecos::Pesquisa(const FiltrosPreco &filtros, OpcoesPreco opcoes)
{
    // Read before the reset: a failing statement leaves the list as it was.
    m_filtros = filtros;
    m_opcoes = opcoes;
    Recomeca(lePagina(std::nullopt));
}

std::vector<LinhaPreco> TPesquisaPrecos::lePagina(const std::optional<ChavePreco> &depois)
{
    PreparaPaginaPreco(m_pagina, m_filtros, m_opcoes, Pagina, depois);
    m_pagina.open();
    std::vector<LinhaPreco> pagina;
    pagina.reserve(size_t(m_pagina.recordCount()));
    for (int r = 0; r < m_pagina.recordCount(); ++r) {
        const auto *codigo = std::get_if<std::int64_t>(&m_pagina.valueAt(r, 0));
        const db::Value &descricao = m_pagina.valueAt(r, 1);
        LinhaPreco p;
        p.chave.codigo = codigo ? int(*codigo) : 0;
        if (!db::isNull(descricao))
            p.chave.descricao = db::valueToText(descricao);
        p.marca = db::valueToText(m_pagina.valueAt(r, 2));
        p.preco = db::displayText(m_pagina.valueAt(r, 3), 2);
        p.estoque = db::displayText(m_pagina.valueAt(r, 4), 2);
        pagina.push_back(std::move(p));
    }
    m_pagina.close();
    return pagina;
}

std::vector<LinhaPreco> TPesquisaPrecos::lePaginaApos(const LinhaPreco &ultima)
{
    return lePagina(ultima.chave);
}

QString TPesquisaPrecos::Descricao(int linha) const
{
    const LinhaPreco *p = LinhaEm(linha);
    return p ? p->chave.descricao.value_or(QString()) : QString();
}

int TPesquisaPrecos::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NumColunas;
}

QVariant TPesquisaPrecos::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const LinhaPreco &p = m_linhas[size_t(index.row())];
    switch (index.column()) {
    case ColCodigo: return QString::number(p.chave.codigo);
    case ColDescricao: return p.chave.descricao.value_or(QString());
    case ColMarca: return p.marca;
    case ColPreco: return p.preco;
    case ColEstoque: return p.estoque;
    default: return {};
    }
}

QVariant TPesquisaPrecos::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColCodigo: return QStringLiteral("Código");
    case ColDescricao: return QStringLiteral("Descrição");
    case ColMarca: return QStringLiteral("Marca");
    case ColPreco: return QStringLiteral("Preço");
    case ColEstoque: return QStringLiteral("Estoque");
    default: return {};
    }
}

void PreparaPesquisaAdicionais(db::Query &q, int grupo, const QString &texto)
{
    Condicoes c;
    c.soma(QStringLiteral("ID_GRUPO = :GRUPO"), "GRUPO", db::Value(std::int64_t(grupo)));
    c.somaTexto(condicaoLike("DESCRICAO", "DESCRICAO", kLarguraAdicional), "DESCRICAO",
                PadraoLike(texto.toUpper(), kLarguraAdicional, true));
    c.aplica(q, QStringLiteral("SELECT CODIGO, DESCRICAO, PRECO FROM ADICIONAL WHERE 1 = 1"),
             QStringLiteral("ORDER BY DESCRICAO, CODIGO"));
}

void PreparaSaboresDoGrupo(db::Query &q, int grupo)
{
    q.close();
    q.setSql(QStringLiteral("SELECT CODIGO, DESCRICAO, PR_VENDA FROM PRODUTO WHERE GRUPO = :GRUPO "
                            "ORDER BY DESCRICAO, CODIGO"));
    q.paramByName(QStringLiteral("GRUPO")).setAsInteger(grupo);
}

} // namespace tavo
