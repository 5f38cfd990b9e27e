#include "ResumoCaixa.h"

#include "Dados.h"
#include "constantes/FlagResumo.h"
#include "constantes/SituacaoCaixa.h"
#include "constantes/TipoPagamento.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "sys/Clock.h"

namespace tavo {

namespace {

// The summary source. Firebird compares text ignoring trailing blanks, so the opening row
// stored as "ABERTURA DE CAIXA " is found by 'ABERTURA DE CAIXA'. The payments are those of
// the orders that have a movement of the user in the batch, each order once.
const QString kFonte = QStringLiteral(
    "select cast('ABERTURA DE CAIXA' as varchar(104)) as HISTORICO, cast('D' as varchar(1)) as TIPO, "
    "cast(sum(ENTRADA) as numeric(18,4)) as ENTRADA, cast(0 as numeric(18,4)) as SAIDA "
    "from CONTAS_MOVIMENTO where ID_USUARIO = :USUARIO and LOTE = :LOTE and FKVENDA = 0 "
    "and HISTORICO = 'ABERTURA DE CAIXA' "
    "union all "
    "select 'SUPRIMENTO DE CAIXA', 'D', sum(ENTRADA), 0 "
    "from CONTAS_MOVIMENTO where ID_USUARIO = :USUARIO and LOTE = :LOTE and FKVENDA = 0 "
    "and coalesce(HISTORICO, '') <> 'ABERTURA DE CAIXA' "
    "union all "
    "select HISTORICO, 'D', 0, sum(SAIDA) "
    "from CONTAS_MOVIMENTO where ID_USUARIO = :USUARIO and LOTE = :LOTE and FKVENDA = 0 "
    "group by HISTORICO "
    "union all "
    "select 'REC.' || coalesce(P.RAZAO, ''), F.TIPO, sum(R.VALOR_RECEBIDO), 0 "
    "from CRRECEBIMENTO R left join CRECEBER C on C.CODIGO = R.FK_CRECEBER "
    "left join PESSOA P on P.CODIGO = C.FKCLIENTE "
    "left join FORMA_PAGAMENTO F on F.CODIGO = R.FK_FORMA_PGTO "
    "where R.FKUSUARIO = :USUARIO and R.ID_SUBCAIXA = :LOTE "
    "group by P.RAZAO, F.TIPO "
    "union all "
    "select F.DESCRICAO, F.TIPO, sum(V.VALOR - coalesce(V.TROCO, 0)), 0 "
    "from (select distinct FKVENDA from CONTAS_MOVIMENTO "
    "      where ID_USUARIO = :USUARIO and LOTE = :LOTE and FKVENDA > 0) M "
    "join VENDAS_FPG V on V.VENDAS_MASTER = M.FKVENDA "
    "join FORMA_PAGAMENTO F on F.CODIGO = V.ID_FORMA "
    "where V.VALOR > 0 and V.SITUACAO = 'F' "
    "group by F.CODIGO, F.DESCRICAO, F.TIPO");

const QString kInsere = QStringLiteral(
    "insert into RESUMO_CAIXA (CODIGO, LOTE, USUARIO, FPG, CAIXA, DATA_HORA, HISTORICO, ENTRADA, "
    "SAIDA, TIPO, FLAG, FKEMPRESA) values (:CODIGO, :LOTE, :USUARIO, :FPG, :CAIXA, :DATA_HORA, "
    ":HISTORICO, :ENTRADA, :SAIDA, :TIPO, :FLAG, :FKEMPRESA)");

// A statement over the rows of the batch (:lote) and the user (:usuario).
void preparaDoLote(db::Query &q, const QString &sql, int lote, int usuario)
{
    q.setSql(sql);
    q.paramByName(QStringLiteral("lote")).setAsInteger(lote);
    q.paramByName(QStringLiteral("usuario")).setAsInteger(usuario);
}

void executa(db::Connection &c, const QString &sql, int lote, int usuario)
{
    db::Query q(c);
    preparaDoLote(q, sql, lote, usuario);
    q.execSql();
}

QString texto(db::Query &q, const char *campo)
{
    return q.fieldByName(QLatin1String(campo)).asString();
}

} // namespace

TResumo::TResumo(TDados &dados, int lote, int usuario) : m_dados(dados), m_lote(lote), m_usuario(usuario) {}

int TResumo::empresa() const
{
    db::Query &e = m_dados.qryEmpresa;
    if (!e.isActive() || e.isEmpty())
        return 0;
    return int(e.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

QList<TLinhaResumo> TResumo::Fonte()
{
    db::Query q(m_dados.Conexao);
    preparaDoLote(q, kFonte, m_lote, m_usuario);
    q.open();
    QList<TLinhaResumo> linhas;
    for (; !q.eof(); q.next()) {
        TLinhaResumo l;
        l.Flag = Texto(FlagResumo::Movimento);
        l.Historico = texto(q, "HISTORICO").trimmed().left(LarguraHistorico);
        l.Tipo = texto(q, "TIPO");
        l.Entrada = q.fieldByName(QStringLiteral("ENTRADA")).asCurrency();
        l.Saida = q.fieldByName(QStringLiteral("SAIDA")).asCurrency();
        if (l.Entrada.isZero() && l.Saida.isZero())
            continue;
        linhas.append(l);
    }
    return linhas;
}

void TResumo::ExecutaSql(bool visualizacao)
{
    const QList<TLinhaResumo> fonte = Fonte();
    db::inTransaction(m_dados.Conexao, [&] {
        if (visualizacao)
            LimpaLinhasDoResumo();
        else
            LimpaResumo();
        for (TLinhaResumo l : fonte) {
            l.Lote = m_lote;
            l.Usuario = m_usuario;
            l.Caixa = m_dados.idCaixa;
            l.FkEmpresa = empresa();
            l.Data = Clock::now();
            InsereResumo(l);
        }
    });
}

void TResumo::LimpaResumo()
{
    executa(m_dados.Conexao, QStringLiteral("delete from resumo_caixa where lote=:lote and usuario=:usuario"),
            m_lote, m_usuario);
}

void TResumo::LimpaFechamento()
{
    executa(m_dados.Conexao,
            QStringLiteral("delete from resumo_caixa where lote=:lote and usuario=:usuario and flag='B'"),
            m_lote, m_usuario);
}

void TResumo::LimpaLinhasDoResumo()
{
    executa(m_dados.Conexao,
            QStringLiteral("delete from resumo_caixa where lote=:lote and usuario=:usuario and flag='A'"),
            m_lote, m_usuario);
}

TLinhaResumo TResumo::FechaCaixa(Currency contado)
{
    TLinhaResumo l;
    l.Lote = m_lote;
    l.Usuario = m_usuario;
    l.Flag = Texto(FlagResumo::Fechamento);
    l.Historico = QStringLiteral("FECHAMENTO DE CAIXA");
    l.Tipo = Texto(TipoPagamento::Dinheiro);
    l.Fpg = m_dados.buscafpg(TipoPagamento::Dinheiro);
    l.Saida = contado.rounded(2);
    l.Caixa = m_dados.idCaixa;
    l.FkEmpresa = empresa();
    l.Data = Clock::now();
    return l;
}

void TResumo::InsereResumo(const TLinhaResumo &l)
{
    db::Query q(m_dados.Conexao);
    q.setSql(kInsere);
    auto p = [&q](const char *nome) -> db::Param & { return q.paramByName(QLatin1String(nome)); };
    p("LOTE").setAsInteger(l.Lote);
    p("USUARIO").setAsInteger(l.Usuario);
    p("FPG").setAsInteger(l.Fpg);
    p("CAIXA").setAsInteger(l.Caixa);
    p("DATA_HORA").setAsDateTime(l.Data);
    p("HISTORICO").setAsString(l.Historico.left(LarguraHistorico));
    p("ENTRADA").setAsCurrency(l.Entrada);
    p("SAIDA").setAsCurrency(l.Saida);
    p("TIPO").setAsString(l.Tipo.left(1));
    p("FLAG").setAsString(l.Flag);
    p("FKEMPRESA").setAsInteger(l.FkEmpresa);
    db::insertWithNextKey(m_dados.Conexao, QStringLiteral("RESUMO_CAIXA"), QStringLiteral("CODIGO"),
                          [&](std::int64_t chave) {
                              p("CODIGO").setAsInteger(chave);
                              q.execSql();
                          });
}

QList<TLinhaResumo> TResumo::Linhas()
{
    db::Query q(m_dados.Conexao);
    preparaDoLote(q, QStringLiteral("select * from resumo_caixa where lote=:lote and usuario=:usuario "
                            "order by FLAG, HISTORICO"), m_lote, m_usuario);
    q.open();
    QList<TLinhaResumo> linhas;
    for (; !q.eof(); q.next()) {
        TLinhaResumo l;
        l.Codigo = int(q.fieldByName(QStringLiteral("CODIGO")).asInteger());
        l.Lote = m_lote;
        l.Usuario = m_usuario;
        l.Fpg = int(q.fieldByName(QStringLiteral("FPG")).asInteger());
        l.Caixa = int(q.fieldByName(QStringLiteral("CAIXA")).asInteger());
        l.FkEmpresa = int(q.fieldByName(QStringLiteral("FKEMPRESA")).asInteger());
        l.Data = q.fieldByName(QStringLiteral("DATA_HORA")).asDateTime();
        l.Flag = texto(q, "FLAG");
        l.Historico = texto(q, "HISTORICO");
        l.Tipo = texto(q, "TIPO");
        l.Entrada = q.fieldByName(QStringLiteral("ENTRADA")).asCurrency();
        l.Saida = q.fieldByName(QStringLiteral("SAIDA")).asCurrency();
        linhas.append(l);
    }
    return linhas;
}

TResumo::Totais TResumo::Soma(const QList<TLinhaResumo> &linhas)
{
    Totais t;
    for (const TLinhaResumo &l : linhas) {
        t.Entrada += l.Entrada;
        t.Saida += l.Saida;
    }
    t.Total = t.Entrada - t.Saida;
    return t;
}

Currency TResumo::Dinheiro()
{
    db::Query q(m_dados.Conexao);
    preparaDoLote(q, QStringLiteral("select coalesce(sum(coalesce(ENTRADA, 0) - coalesce(SAIDA, 0)), 0) "
                            "from resumo_caixa where lote=:lote and usuario=:usuario "
                            "and TIPO = 'D' and FLAG = 'A'"), m_lote, m_usuario);
    q.open();
    return q.field(0).asCurrency();
}

QList<TProdutoVendido> TResumo::Produtos()
{
    db::Query q(m_dados.Conexao);
    // The outer join keeps the batch's orders first (by their LOTE index) and their lines
    // by order, whatever the indexes' statistics say: with the statistics of indexes made on
    // empty tables the inner join read every order line.
    q.setSql(QStringLiteral(
        "select D.ID_PRODUTO, P.DESCRICAO, sum(D.QTD) as QUANTIDADE, sum(D.TOTAL) as TOTAL "
        "from VENDAS_MASTER V left join VENDAS_DETALHE D on D.FKVENDA = V.CODIGO "
        "left join PRODUTO P on P.CODIGO = D.ID_PRODUTO "
        "where V.LOTE = :LOTE and V.SITUACAO in ('F', 'M') and D.FKVENDA is not null "
        "group by D.ID_PRODUTO, P.DESCRICAO order by P.DESCRICAO"));
    q.paramByName(QStringLiteral("LOTE")).setAsInteger(m_lote);
    q.open();
    QList<TProdutoVendido> produtos;
    for (; !q.eof(); q.next())
        produtos.append({int(q.field(0).asInteger()), q.field(1).asString(), q.field(2).asCurrency(),
                         q.field(3).asCurrency()});
    return produtos;
}

int TResumo::AberturasGaveta()
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("SELECT coalesce(sum(QTD_ABERTO), 0) FROM GAVETA WHERE FLAG = :FLAG"));
    q.paramByName(QStringLiteral("FLAG")).setAsInteger(m_lote);
    q.open();
    return int(q.field(0).asInteger());
}

std::optional<QString> TResumo::ConfereContagem(Currency contado, bool fechamento)
{
    const Currency dinheiro = Dinheiro();
    if (dinheiro.isZero() && !contado.isZero())
        return MsgDinheiroZero();
    if (fechamento && !dinheiro.isZero() && contado.isZero())
        return MsgInformeDinheiro();
    return std::nullopt;
}

void TResumo::GravaContagem(Currency contado)
{
    db::inTransaction(m_dados.Conexao, [&] {
        LimpaFechamento();
        InsereResumo(FechaCaixa(contado));
    });
}

void TResumo::Fechamento(Currency contado)
{
    try {
        db::inTransaction(m_dados.Conexao, [&] {
            LimpaFechamento();
            InsereResumo(FechaCaixa(contado));
            if (contado > Currency())
                GeraCaixa(Dinheiro());
            FechaConta(m_dados.Conexao, m_dados.idCaixa);
        });
    } catch (...) {
        if (m_dados.qryCaixa.isEditing())
            m_dados.qryCaixa.cancel();
        throw;
    }
    m_dados.vPodeFecharCaixa = true;
}

// The closing's row of the general ledger, through the ledger's own dataset (its key and
// its new-row rules).
void TResumo::GeraCaixa(Currency dinheiro)
{
    db::Query &c = m_dados.qryCaixa;
    db::Query &e = m_dados.qryEmpresa;
    c.close();
    c.paramByName(QStringLiteral("id")).setAsInteger(-1);
    c.paramByName(QStringLiteral("data1")).setAsDate(Clock::today());
    c.paramByName(QStringLiteral("data2")).setAsDate(Clock::today());
    c.open();
    c.append();
    const QDateTime agora = Clock::now();
    auto f = [&c](const char *nome) -> db::Field & { return c.fieldByName(QLatin1String(nome)); };
    f("EMISSAO").setAsDate(agora.date());
    f("EMPRESA").setAsInteger(empresa());
    f("TIPO_MOVIMENTO").setAsString(QStringLiteral("VA"));
    f("DOC").setAsString(QStringLiteral("CX.") + QString::number(m_dados.idCaixa));
    f("HISTORICO").setAsString((QStringLiteral("FECHAMENTO DO CX:") + m_dados.vConta + QLatin1Char('-')
                                + m_dados.vUsuario + QLatin1Char('-')
                                + agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                                   .left(LarguraHistoricoCaixa));
    f("ENTRADA").setAsCurrency(dinheiro);
    f("SAIDA").setAsCurrency(Currency());
    f("HORA_EMISSAO").setAsTime(agora.time());
    f("ID_USUARIO").setAsInteger(m_dados.idUsuario);
    f("FKPLANO").setValue(e.fieldByName(QStringLiteral("ID_PLANO_VENDA")).value());
    f("FKCONTA").setValue(e.fieldByName(QStringLiteral("ID_CAIXA_GERAL")).value());
    f("RESUMO_CAIXA").setAsString(QStringLiteral("S"));
    f("TRANSFERENCIA").setAsInteger(0);
    f("FPG").setAsInteger(m_dados.buscafpg(TipoPagamento::Dinheiro));
    c.post();
}

void TResumo::FechaConta(db::Connection &conexao, int caixa)
{
    db::inTransaction(conexao, [&] {
        db::Query q(conexao);
        q.setSql(QStringLiteral(
            "UPDATE CONTAS SET ID_USUARIO=NULL, DATA_ABERTURA=NULL, SITUACAO=:SITUACAO, LOTE=0 WHERE CODIGO=:COD"));
        q.paramByName(QStringLiteral("SITUACAO")).setAsString(Texto(SituacaoCaixa::Fechado));
        q.paramByName(QStringLiteral("COD")).setAsInteger(caixa);
        q.execSql();
    });
}

std::optional<report::Valor> TResumo::Variavel(const QString &nome, Currency contado)
{
    const QString n = nome.toUpper();
    if (n == QLatin1String("CAIXA"))
        return m_dados.vConta;
    if (n == QLatin1String("USUARIO"))
        return m_dados.vUsuario;
    if (n == QLatin1String("VALOR"))
        return contado.format(2);
    if (n == QLatin1String("PARAMETROS"))
        return QStringLiteral("DATA: ") + Clock::today().toString(QStringLiteral("dd/MM/yyyy"))
               + QStringLiteral(" | USUÁRIO: ") + m_dados.vUsuario + QStringLiteral(" | CAIXA: ")
               + QString::number(m_dados.idCaixa);
    if (n != QLatin1String("ENTRADAS") && n != QLatin1String("SAIDAS") && n != QLatin1String("TOTAL"))
        return std::nullopt;
    // A line without a kind of payment counts in neither total.
    db::Query q(m_dados.Conexao);
    preparaDoLote(q, QStringLiteral("select coalesce(sum(ENTRADA), 0), coalesce(sum(SAIDA), 0) from resumo_caixa "
                            "where lote=:lote and usuario=:usuario and coalesce(TIPO, '') <> ''"), m_lote, m_usuario);
    q.open();
    const Currency entradas = q.field(0).asCurrency();
    const Currency saidas = q.field(1).asCurrency();
    if (n == QLatin1String("ENTRADAS"))
        return entradas;
    if (n == QLatin1String("SAIDAS"))
        return saidas;
    return entradas - saidas;
}

void TResumo::PreencheRelatorio(report::Dados &dados, Currency contado)
{
    QList<report::Linha> linhas;
    for (const TLinhaResumo &l : Linhas())
        linhas.append({{QStringLiteral("historico"), l.Historico},
                       {QStringLiteral("entrada"), l.Entrada},
                       {QStringLiteral("saida"), l.Saida},
                       {QStringLiteral("tipo"), l.Tipo},
                       {QStringLiteral("flag"), l.Flag},
                       {QStringLiteral("fechamento"),
                        FlagResumoDe(l.Flag) == FlagResumo::Fechamento ? QStringLiteral("S") : QString()}});
    dados.conjunto(QStringLiteral("resumo"), linhas);

    QList<report::Linha> produtos;
    for (const TProdutoVendido &p : Produtos())
        produtos.append({{QStringLiteral("produto"), qint64(p.IdProduto)},
                         {QStringLiteral("descricao"), p.Descricao},
                         {QStringLiteral("quantidade"), p.Quantidade},
                         {QStringLiteral("total"), p.Total}});
    dados.conjunto(QStringLiteral("produtos"), produtos);
    dados.conjunto(QStringLiteral("gaveta"), {{{QStringLiteral("qtd_aberto"), qint64(AberturasGaveta())}}});

    report::Linha empresa;
    db::Query &e = m_dados.qryEmpresa;
    if (e.isActive() && !e.isEmpty())
        for (const char *campo : {"FANTASIA", "RAZAO", "CNPJ", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "FONE"})
            empresa.insert(QString::fromLatin1(campo).toLower(), e.fieldByName(QLatin1String(campo)).asString());
    dados.conjunto(QStringLiteral("empresa"), {empresa});

    dados.fonteVariaveis([this, contado](const QString &nome) { return Variavel(nome, contado); });
}

} // namespace tavo
