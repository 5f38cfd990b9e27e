#include "RelatorioEstoqueFiscal.h"

#include "Dados.h"
#include "db/Query.h"

#include <QMap>

namespace tavo {

namespace {

// Every fiscal movement of the company, one row per document line: TIPO, FK_PRODUTO, NUMERO,
// CHAVE, DTENTRADA, QTDE (in), QTDS (out). An NF-e goes the way of its header's CFOP; a
// purchase that names no company is the first company's, as the stock module moved it.
const QString kMovimentos = QStringLiteral(
    "select cast('COMPRA' as varchar(20)) as TIPO, i.FK_PRODUTO, cast(c.NR_NOTA as varchar(20)) as NUMERO, "
    "cast(c.CHAVE as varchar(50)) as CHAVE, c.DTENTRADA, cast(i.E_MEDIO as numeric(18,3)) as QTDE, "
    "cast(0 as numeric(18,3)) as QTDS "
    "from COMPRA_ITENS i join COMPRA c on c.ID = i.FK_COMPRA "
    "where c.STATUS = 'F' and c.EHFISCAL = 'S' and i.BLOQUEADO is null "
    "and coalesce(c.EMPRESA, (select min(e.CODIGO) from EMPRESA e)) = :EMPRESA "
    "and (:PRODUTO = 0 or i.FK_PRODUTO = :PRODUTO) "
    "union all "
    "select case a.E_S when 'E' then 'AJUSTE ENTRADA' else 'AJUSTE SAIDA' end, a.FKPRODUTO, "
    "cast(a.CODIGO as varchar(20)), cast('' as varchar(50)), a.DATA, "
    "case a.E_S when 'E' then a.QTD_F else 0 end, case a.E_S when 'S' then a.QTD_F else 0 end "
    "from ACERTA_ESTOQUE a where a.E_S in ('E', 'S') and a.QTD_F > 0 "
    "and (:PRODUTO = 0 or a.FKPRODUTO = :PRODUTO) "
    "union all "
    "select 'NFCE/SAT', d.ID_PRODUTO, cast(n.NUMERO as varchar(20)), n.CHAVE, n.DATA_EMISSAO, 0, d.QTD "
    "from NFCE_DETALHE d join NFCE_MASTER n on n.CODIGO = d.FKVENDA "
    "where n.SITUACAO in ('T', 'O') and d.BLOQUEADO is null and n.FKEMPRESA = :EMPRESA "
    "and (:PRODUTO = 0 or d.ID_PRODUTO = :PRODUTO) "
    "union all "
    "select case cf.MOV_ES when 'E' then 'NFE ENTRADA' else 'NFE SAIDA' end, d.ID_PRODUTO, "
    "cast(n.NUMERO as varchar(20)), n.CHAVE, n.DATA_EMISSAO, "
    "case cf.MOV_ES when 'E' then d.QTD else 0 end, case cf.MOV_ES when 'S' then d.QTD else 0 end "
    "from NFE_DETALHE d join NFE_MASTER n on n.CODIGO = d.FKNFE join CFOP cf on cf.CODIGO = n.CFOP "
    "where cf.MOV_ES in ('E', 'S') and n.SITUACAO in ('2', '4', '7') and d.BLOQUEADO is null "
    "and n.FKEMPRESA = :EMPRESA and (:PRODUTO = 0 or d.ID_PRODUTO = :PRODUTO)");

const QString kResumido = QStringLiteral(
    "select m.FK_PRODUTO, p.DESCRICAO, sum(m.QTDE) as QTDE, sum(m.QTDS) as QTDS, "
    "sum(m.QTDE) - sum(m.QTDS) as SALDO from (%1) m left join PRODUTO p on p.CODIGO = m.FK_PRODUTO "
    "group by m.FK_PRODUTO, p.DESCRICAO "
    "having :OPCAO = 0 or (:OPCAO = 1 and sum(m.QTDE) - sum(m.QTDS) < 0) "
    "or (:OPCAO = 2 and sum(m.QTDE) - sum(m.QTDS) = 0) or (:OPCAO = 3 and sum(m.QTDE) - sum(m.QTDS) > 0) "
    "order by p.DESCRICAO, m.FK_PRODUTO").arg(kMovimentos);

const QString kDetalhado = QStringLiteral(
    "select m.TIPO, m.FK_PRODUTO, p.DESCRICAO, m.NUMERO, m.CHAVE, m.DTENTRADA, sum(m.QTDE) as QTDE, "
    "sum(m.QTDS) as QTDS, sum(m.QTDE) - sum(m.QTDS) as SALDO "
    "from (%1) m left join PRODUTO p on p.CODIGO = m.FK_PRODUTO "
    "group by m.TIPO, m.FK_PRODUTO, p.DESCRICAO, m.NUMERO, m.CHAVE, m.DTENTRADA "
    "order by p.DESCRICAO, m.FK_PRODUTO, m.DTENTRADA, m.TIPO, m.NUMERO").arg(kMovimentos);

const QString kReferencias = QStringLiteral(
    "select CODIGO, REFERENCIA from PRODUTO where trim(coalesce(REFERENCIA, '')) <> '' "
    "order by REFERENCIA, CODIGO");
const QString kCodigos = QStringLiteral("select CODIGO, cast(CODIGO as varchar(12)) from PRODUTO order by CODIGO");
const QString kProdutos = QStringLiteral(
    "select CODIGO, trim(DESCRICAO) from PRODUTO order by trim(DESCRICAO), CODIGO");

// One row per product of the movements, with their sums, in the movements' order.
QList<report::Linha> produtosDe(const QList<report::Linha> &movimentos)
{
    QList<report::Linha> produtos;
    QMap<qint64, qsizetype> posicao;
    const QString chave = QStringLiteral("FK_PRODUTO");
    for (const report::Linha &m : movimentos) {
        const report::Valor produto = m.value(chave);
        const auto *codigo = std::get_if<qint64>(&produto);
        const qint64 c = codigo ? *codigo : 0;
        if (!posicao.contains(c)) {
            posicao.insert(c, produtos.size());
            produtos.append({{chave, m.value(chave)},
                             {QStringLiteral("DESCRICAO"), m.value(QStringLiteral("DESCRICAO"))}});
        }
        report::Linha &p = produtos[posicao.value(c)];
        for (const char *campo : {"QTDE", "QTDS", "SALDO"}) {
            const QString nome = QLatin1String(campo);
            const report::Valor valor = m.value(nome);
            const auto *atual = std::get_if<Currency>(&p[nome]);
            const auto *mais = std::get_if<Currency>(&valor);
            p[nome] = (atual ? *atual : Currency()) + (mais ? *mais : Currency());
        }
    }
    return produtos;
}

} // namespace

TRelatorioEstoqueFiscal::TRelatorioEstoqueFiscal(TDados &dados) : m_dados(dados) {}

QStringList TRelatorioEstoqueFiscal::Opcoes()
{
    return {QStringLiteral("Todos"), QStringLiteral("Negativo"), QStringLiteral("Zerado"), QStringLiteral("Positivo")};
}

QStringList TRelatorioEstoqueFiscal::Tipos() { return {QStringLiteral("Resumido"), QStringLiteral("Detalhado")}; }

QString TRelatorioEstoqueFiscal::Layout(bool detalhado)
{
    return detalhado ? QStringLiteral("Report/A4/EstoqueFiscalDetalhado") : QStringLiteral("Report/A4/EstoqueFiscalResumido");
}

QString TRelatorioEstoqueFiscal::SqlResumido() { return kResumido; }

QString TRelatorioEstoqueFiscal::SqlDetalhado() { return kDetalhado; }

QList<TRelatorioEstoqueFiscal::Item> TRelatorioEstoqueFiscal::lista(const QString &sql)
{
    db::Query q(m_dados.Conexao);
    q.setSql(sql);
    q.open();
    QList<Item> itens;
    for (; !q.eof(); q.next())
        itens.append({int(q.field(0).asInteger()), q.field(1).asString()});
    return itens;
}

QList<TRelatorioEstoqueFiscal::Item> TRelatorioEstoqueFiscal::Referencias() { return lista(kReferencias); }

QList<TRelatorioEstoqueFiscal::Item> TRelatorioEstoqueFiscal::Codigos() { return lista(kCodigos); }

QList<TRelatorioEstoqueFiscal::Item> TRelatorioEstoqueFiscal::Produtos() { return lista(kProdutos); }

int TRelatorioEstoqueFiscal::Empresa() const
{
    db::Query &e = m_dados.qryEmpresa;
    return e.isActive() && !e.isEmpty() ? int(e.fieldByName(QStringLiteral("CODIGO")).asInteger()) : 0;
}

int TRelatorioEstoqueFiscal::Preenche(const TFiltroEstoqueFiscal &f, report::Dados &dados)
{
    db::Query empresa(m_dados.Conexao);
    empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :EMPRESA"));
    empresa.paramByName(QStringLiteral("EMPRESA")).setAsInteger(Empresa());
    empresa.open();
    dados.conjunto(QStringLiteral("empresa"), report::linhasDe(empresa));

    db::Query q(m_dados.Conexao);
    q.setSql(f.detalhado ? kDetalhado : kResumido);
    q.paramByName(QStringLiteral("EMPRESA")).setAsInteger(Empresa());
    q.paramByName(QStringLiteral("PRODUTO")).setAsInteger(f.produto);
    if (!f.detalhado)
        q.paramByName(QStringLiteral("OPCAO")).setAsInteger(f.opcao);
    q.open();
    const QList<report::Linha> linhas = report::linhasDe(q);
    if (f.detalhado) {
        dados.conjunto(QStringLiteral("produtos"), produtosDe(linhas));
        dados.detalhe(QStringLiteral("inventario"), linhas, QStringLiteral("produtos"), QStringLiteral("FK_PRODUTO"),
                      QStringLiteral("FK_PRODUTO"));
    } else {
        dados.conjunto(QStringLiteral("inventario"), linhas);
    }
    QString parametro = QStringLiteral("PRODUTO: %1").arg(f.produto == 0 ? QStringLiteral("TODOS") : f.textoProduto.trimmed());
    if (!f.detalhado)
        parametro += QStringLiteral(" | OPÇÃO: %1").arg(Opcoes().value(f.opcao).toUpper());
    dados.variavel(QStringLiteral("PARAMETRO"), parametro);
    return int(linhas.size());
}

} // namespace tavo
