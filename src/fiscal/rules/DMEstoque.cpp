/*
 * Changes the stock columns of PRODUTO and PRODUTO_GRADE. Document routines (purchases, returns,
 * service orders, fiscal documents) read their lines into LinhaEstoque vectors and hand them to
 * MovimentaLinhas. MovimentaLinhas opens kits into their components and sums each product's moves
 * in a std::map. It then issues one relative UPDATE per product and kind through moveProduto. Grid
 * rows go through AtualizaGrade instead. Statements that are run again and again are cached per
 * connection by consulta. Each routine wraps its work in db::inRetriedTransaction, whose lambda
 * may run more than once, so per-try state is reset inside it.
 */
#include "DMEstoque.h"

#include "Dados.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "sys/Clock.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace tavo {

namespace {

const QString Entrada = QStringLiteral("E");
const QString Saida = QStringLiteral("S");
const QString Fisico = QStringLiteral("R");
const QString Fiscal = QStringLiteral("F");
// Sim and Saida are the same letter "S"; which one a comparison means depends only on the column
// or argument it is compared with.
const QString Sim = QStringLiteral("S");

// The relative UPDATE of a product's stock for a direction and a kind; none for other letters.
const char *sqlMovimento(const QString &movimento, const QString &tipo)
{
    // The SERVICO filter makes a service match no row, so its stock never moves; a direction or
    // kind other than the four letter pairs yields nullptr, which AtualizaEstoque tests before
    // use.
    if (movimento == Entrada && tipo == Fisico)
        return "UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL + CAST(:D AS NUMERIC(18,3)) "
               "WHERE CODIGO = :P AND (SERVICO IS NULL OR SERVICO = 'N')";
    if (movimento == Saida && tipo == Fisico)
        return "UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - CAST(:D AS NUMERIC(18,3)) "
               "WHERE CODIGO = :P AND (SERVICO IS NULL OR SERVICO = 'N')";
    if (movimento == Entrada && tipo == Fiscal)
        return "UPDATE PRODUTO SET QTD_FISCAL = QTD_FISCAL + CAST(:D AS NUMERIC(18,3)) "
               "WHERE CODIGO = :P AND (SERVICO IS NULL OR SERVICO = 'N')";
    if (movimento == Saida && tipo == Fiscal)
        return "UPDATE PRODUTO SET QTD_FISCAL = QTD_FISCAL - CAST(:D AS NUMERIC(18,3)) "
               "WHERE CODIGO = :P AND (SERVICO IS NULL OR SERVICO = 'N')";
    return nullptr;
}

// The outgoing physical move that leaves the row alone when the stock does not cover it.
const char *const SqlSaidaGuardada =
    "UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - CAST(:D AS NUMERIC(18,3)) "
    "WHERE CODIGO = :P AND (SERVICO IS NULL OR SERVICO = 'N') AND QTD_ATUAL >= CAST(:D AS NUMERIC(18,3))";

Quantidade comSinal(const QString &movimento, Quantidade q)
{
    // Entrada keeps the quantity positive and Saida negates it, so one signed sum per product nets
    // ins against outs.
    return movimento == Saida ? -q : q;
}

// The lines of a fiscal document; an unknown table is refused by name.
QString sqlLinhasDocumento(const QString &tabela)
{
    // The table name is compared exactly: "nfce" is refused. The columns are read by position:
    // product 0, quantity 1, GERA_ES 2.
    if (tabela == QLatin1String("NFCE"))
        return QStringLiteral("SELECT ID_PRODUTO, QTD, GERA_ES FROM NFCE_DETALHE WHERE FKVENDA = :N");
    if (tabela == QLatin1String("NFE"))
        return QStringLiteral("SELECT ID_PRODUTO, QTD, GERA_ES FROM NFE_DETALHE WHERE FKNFE = :N");
    throw std::invalid_argument(
        QStringLiteral("Tabela \"%1\" desconhecida para o estoque: use NFCE ou NFE.").arg(tabela).toStdString());
}

// Calls linha for each row of a statement of one integer parameter, :N (every row is read
// before the first call, so linha may run statements of its own).
template <class F>
void cadaLinha(db::Connection &c, const QString &sql, int valor, F &&linha)
{
    // A fresh Query for each call, so statements that linha runs through consulta never reuse this
    // cursor.
    db::Query q(c);
    q.setSql(sql);
    q.paramByName(QStringLiteral("N")).setAsInteger(valor);
    q.open();
    for (; !q.eof(); q.next())
        linha(q);
}

// cadaLinha, all in one transaction scope.
template <class F>
void porLinha(db::Connection &c, const QString &sql, int valor, F &&linha)
{
    db::inRetriedTransaction(c, [&] { cadaLinha(c, sql, valor, linha); });
}

int inteiro(db::Query &q, int coluna) { return int(q.field(coluna).asInteger()); }

// The rows of a statement of one integer parameter, :N, as lines of a set of moves.
template <class F>
std::vector<LinhaEstoque> linhasDe(db::Connection &c, const QString &sql, int valor, F &&linha)
{
    std::vector<LinhaEstoque> linhas;
    // The whole vector is built and this cursor destroyed before the caller hands the lines to
    // MovimentaLinhas.
    cadaLinha(c, sql, valor, [&](db::Query &q) { linha(q, linhas); });
    return linhas;
}

Quantidade qtdDe(db::Query &q, int coluna) { return q.field(coluna).asCurrency(); }

// Whether the purchase's company (the first company when the purchase names none) keeps
// fiscal stock.
bool compraComEstoqueFiscal(db::Connection &c, int compra)
{
    db::Query q(c);
    // When the purchase has no EMPRESA (or no purchase has that id) the COALESCE yields E.CODIGO
    // itself, every company matches, and FIRST 1 with ORDER BY picks the lowest code; with EMPRESA
    // 7 only company 7 can match.
    q.setSql(QStringLiteral(
        "SELECT FIRST 1 E.EXIBE_ESTOQUE_FISCAL FROM EMPRESA E "
        "WHERE E.CODIGO = COALESCE((SELECT C.EMPRESA FROM COMPRA C WHERE C.ID = :C), E.CODIGO) "
        "ORDER BY E.CODIGO"));
    q.paramByName(QStringLiteral("C")).setAsInteger(compra);
    q.open();
    // No company row at all counts as not keeping fiscal stock.
    return !q.isEmpty() && q.field(0).asString() == Sim;
}

// A purchase's lines (product, quantity) in or out.
void movimentaCompra(TDMEstoque &estoque, db::Connection &c, int compra, const QString &fiscal,
                     const QString &movimento)
{
    db::inRetriedTransaction(c, [&] {
        // The company is queried only when fiscal is "S", because && stops at the first false.
        const bool moveFiscal = fiscal == Sim && compraComEstoqueFiscal(c, compra);
        estoque.MovimentaLinhas(linhasDe(c, QStringLiteral("SELECT FK_PRODUTO, QTD FROM COMPRA_ITENS WHERE FK_COMPRA = :N AND QTD > 0"),
                                         compra, [&](db::Query &q, std::vector<LinhaEstoque> &linhas) {
                                             // Pushing the fiscal line before the physical one
                                             // changes nothing: MovimentaLinhas sums per product
                                             // and kind before writing.
                                             if (moveFiscal)
                                                 linhas.push_back({inteiro(q, 0), qtdDe(q, 1), movimento, Fiscal});
                                             linhas.push_back({inteiro(q, 0), qtdDe(q, 1), movimento, Fisico});
                                         }));
    });
}

// Lines (product, quantity) in or out of the physical stock, a kit's components with the kit.
void movimentaComComponentes(TDMEstoque &estoque, db::Connection &c, const QString &sql, int documento,
                             const QString &movimento)
{
    db::inRetriedTransaction(c, [&] {
        estoque.MovimentaLinhas(linhasDe(c, sql, documento, [&](db::Query &q, std::vector<LinhaEstoque> &linhas) {
            // comComposicao set, so a kit line also moves its components in MovimentaLinhas; grade
            // stays 0.
            linhas.push_back({inteiro(q, 0), qtdDe(q, 1), movimento, Fisico, 0, true});
        }));
    });
}

// Grid lines (product, variant, quantity and, when the statement reads it, the price the
// variant takes) moved in one direction.
void movimentaGrades(TDMEstoque &estoque, db::Connection &c, const QString &sql, int documento,
                     const QString &movimento)
{
    porLinha(c, sql, documento, [&](db::Query &q) {
        // Only the purchase-entry SELECT reads a fourth column (PRECO); the others pass a zero
        // Currency, which AtualizaGrade does not write as a price.
        estoque.AtualizaGrade(inteiro(q, 0), inteiro(q, 1), qtdDe(q, 2), movimento,
                              q.fieldCount() > 3 ? q.field(3).asCurrency() : Currency());
    });
}

void apagaLinhas(db::Connection &c, const QString &sql, int documento)
{
    db::inRetriedTransaction(c, [&] {
        db::Query q(c);
        q.setSql(sql);
        q.paramByName(QStringLiteral("N")).setAsInteger(documento);
        q.execSql();
    });
}

} // namespace

std::optional<QString> RecusaEstoque(Quantidade estoque, Quantidade quantidade, bool componenteDeKit)
{
    // A kit's component is checked only against cover, while a line's own product reports a stock
    // already below zero first: stock -1 for 2 gives "Estoque Negativo!", stock 1 for 2 "Estoque
    // insuficiente!", and stock 2 for 2 passes.
    if (componenteDeKit)
        return estoque < quantidade ? std::optional<QString>(QStringLiteral("Estoque Insuficinete dos Itens deste KIT !"))
                                    : std::nullopt;
    if (estoque < Quantidade())
        return QStringLiteral("Estoque Negativo!");
    if (estoque < quantidade)
        return QStringLiteral("Estoque insuficiente!");
    return std::nullopt;
}

TDMEstoque::TDMEstoque(QObject *parent) : TDataModule(QStringLiteral("DMEstoque"), parent) {}

// A statement kept past its connection is harmless: closing the connection frees it.
TDMEstoque::~TDMEstoque() = default;

void TDMEstoque::setConexao(db::Connection *conexao) { m_conexao = conexao; }

// Without setConexao every routine works on the global Dados->Conexao.
db::Connection &TDMEstoque::conexao() { return m_conexao ? *m_conexao : Dados->Conexao; }

db::Query &TDMEstoque::consulta(const char *sql)
{
    db::Connection &c = conexao();
    // A change of connection, identified by its address, drops every cached statement, since they
    // were prepared on the old one.
    if (m_consultasDe != &c) {
        m_consultas.clear();
        m_consultasDe = &c;
    }
    // The key is the literal's address, not its text; the first lookup inserts an empty pointer,
    // which is then filled with a statement prepared once.
    std::unique_ptr<db::Query> &q = m_consultas[sql];
    if (!q) {
        q = std::make_unique<db::Query>(c);
        q->setSql(QString::fromLatin1(sql));
    }
    // Closing before returning lets a cached SELECT whose rows were read be rebound and opened
    // again.
    q->close();
    return *q;
}

void TDMEstoque::MovimentaLinhas(const std::vector<LinhaEstoque> &linhas, bool bloqueiaNegativo)
{
    struct Soma {
        Quantidade fisico, fiscal;
        bool daLinha = false;  // a line's own product, not only a kit's component
    };
    // std::map iterates by ascending product key, which gives the fixed order of the UPDATEs.
    std::map<int, Soma> produtos;  // by key: the order the rows are taken in
    std::map<int, Quantidade> grades;
    db::inRetriedTransaction(conexao(), [&] {
        // The maps live outside the lambda, so they are emptied at the start of each try; without
        // this a retried transaction would add every line twice.
        produtos.clear();
        grades.clear();
        const auto soma = [&](int produto, const QString &tipo, Quantidade d, bool daLinha) {
            Soma &s = produtos[produto];
            (tipo == Fiscal ? s.fiscal : s.fisico) += d;
            s.daLinha = s.daLinha || daLinha;
        };
        for (const LinhaEstoque &l : linhas) {
            // A negative quantity is refused before any UPDATE runs, because all writes come after
            // the summing loop.
            if (l.quantidade < Quantidade())
                throw std::runtime_error("Saldo do estoque não pode ser negativo !");
            // A line with an unknown direction moves nothing, not even its grid variant.
            if (l.movimento != Entrada && l.movimento != Saida)
                continue;
            const Quantidade d = comSinal(l.movimento, l.quantidade);
            // The grid variant is summed before the kind is checked, so it moves even on a line
            // whose kind is neither "R" nor "F".
            if (l.grade > 0)
                grades[l.grade] += d;
            if (l.tipo != Fisico && l.tipo != Fiscal)
                continue;
            soma(l.produto, l.tipo, d, true);
            if (!l.comComposicao)
                continue;
            // Each component adds its QUANTIDADE times the signed line quantity: a component of 2
            // per kit on an outgoing line of 3 moves -6, marked as not a line's own product, one
            // level deep only.
            db::Query &k = consulta("SELECT C.ID_PRODUTO, C.QUANTIDADE FROM PRODUTO_COMPOSICAO C "
                                    "JOIN PRODUTO P ON P.CODIGO = C.FK_PRODUTO WHERE C.FK_PRODUTO = :N AND P.COMPOSICAO = 'S'");
            k.paramByName(QStringLiteral("N")).setAsInteger(l.produto);
            k.open();
            for (; !k.eof(); k.next())
                soma(inteiro(k, 0), l.tipo, qtdDe(k, 1) * d, false);
        }
        // Only the physical move can be blocked; the fiscal one is always passed false.
        for (const auto &[produto, s] : produtos) {
            // A product whose moves net to zero (5 in and 5 out) gets no UPDATE at all.
            if (!s.fisico.isZero())
                moveProduto(produto, Fisico, s.fisico, bloqueiaNegativo, s.daLinha);
            if (!s.fiscal.isZero())
                moveProduto(produto, Fiscal, s.fiscal, false, s.daLinha);
        }
        for (const auto &[grade, d] : grades) {
            if (d.isZero())
                continue;
            // The grid sum is already signed, so a single "+" statement serves both directions.
            db::Query &q = consulta("UPDATE PRODUTO_GRADE SET QTD = QTD + CAST(:Q AS NUMERIC(18,3)) WHERE CODIGO = :G");
            q.paramByName(QStringLiteral("Q")).setAsCurrency(d);
            q.paramByName(QStringLiteral("G")).setAsInteger(grade);
            q.execSqlAfterWaits();
        }
    });
}

// One product's move of a set (d signed); blocked, an outgoing physical one that the stock
// does not cover is refused in the words order entry uses.
void TDMEstoque::moveProduto(int produto, const QString &tipo, Quantidade d, bool bloqueiaNegativo, bool daLinha)
{
    // The guarded statement is used only when blocking is on and the move is a physical one going
    // out.
    const bool guardada = bloqueiaNegativo && tipo == Fisico && d < Quantidade();
    // The sign picks the statement and the magnitude is bound: d = -4 becomes an outgoing move of
    // 4.
    const Quantidade quanto = d < Quantidade() ? -d : d;
    db::Query &q = consulta(guardada ? SqlSaidaGuardada : sqlMovimento(d < Quantidade() ? Saida : Entrada, tipo));
    q.paramByName(QStringLiteral("D")).setAsCurrency(quanto);
    q.paramByName(QStringLiteral("P")).setAsInteger(produto);
    // An UPDATE that touched a row is done; an unguarded one returns even when no row matched (a
    // missing product or a service).
    if (q.execSqlAfterWaits() > 0 || !guardada)
        return;
    // The guarded UPDATE touched nothing, so the row is read to tell a missing product or a
    // service from a stock that does not cover the move.
    db::Query &lido = consulta("SELECT QTD_ATUAL, SERVICO FROM PRODUTO WHERE CODIGO = :P");
    lido.paramByName(QStringLiteral("P")).setAsInteger(produto);
    lido.open();
    if (lido.isEmpty() || lido.field(1).asString() == Sim)
        return;  // nothing to move: a product that does not exist, or a service
    // A product reached only through kits (daLinha false) gets the kit wording; with stock 3 and 5
    // wanted the line's own product gets "Estoque insuficiente!".
    if (auto recusa = RecusaEstoque(qtdDe(lido, 0), quanto, !daLinha))
        throw EstoqueInsuficiente(recusa->toStdString());
}

void TDMEstoque::AtualizaEstoque(int produto, Quantidade quantidade, Quantidade quantidadeAnterior,
                                 const QString &movimento, const QString &tipo)
{
    // The new quantity minus the previous one: 7 after 5 moves 2 in the direction given by
    // movimento.
    const Quantidade delta = quantidade - quantidadeAnterior;
    // A missing product is left alone before the sign is looked at; when the difference is
    // not negative the UPDATE below finds no row for it, so only a refusal needs the read.
    if (delta < Quantidade()) {
        // The existence check comes first so that a missing product stays silent, while an
        // existing one with a negative difference throws.
        db::Query &existe = consulta("SELECT CODIGO FROM PRODUTO WHERE CODIGO = :P");
        existe.paramByName(QStringLiteral("P")).setAsInteger(produto);
        existe.open();
        if (existe.isEmpty())
            return;
        throw std::runtime_error("Saldo do estoque não pode ser negativo !");
    }
    const char *sql = sqlMovimento(movimento, tipo);
    // An unknown direction or kind, or a zero difference, returns without opening a transaction.
    if (!sql || delta.isZero())
        return;
    db::inRetriedTransaction(conexao(), [&] {
        db::Query &q = consulta(sql);
        q.paramByName(QStringLiteral("D")).setAsCurrency(delta);
        q.paramByName(QStringLiteral("P")).setAsInteger(produto);
        q.execSqlAfterWaits();
    });
}

void TDMEstoque::AtualizaGrade(int, int grade, Quantidade quantidade, const QString &movimento, Currency preco)
{
    // Grid variants are keyed from 1; a product without variants passes 0.
    if (grade <= 0)
        return;
    db::inRetriedTransaction(conexao(), [&] {
        // The grid quantity is bound as given and the statement carries the sign, unlike
        // MovimentaLinhas, which binds a signed sum.
        const char *sql = movimento == Entrada ? "UPDATE PRODUTO_GRADE SET QTD = QTD + CAST(:Q AS NUMERIC(18,3)) WHERE CODIGO = :G"
                          : movimento == Saida ? "UPDATE PRODUTO_GRADE SET QTD = QTD - CAST(:Q AS NUMERIC(18,3)) WHERE CODIGO = :G"
                                               : nullptr;
        if (sql && !quantidade.isZero()) {
            db::Query &q = consulta(sql);
            q.paramByName(QStringLiteral("Q")).setAsCurrency(quantidade);
            q.paramByName(QStringLiteral("G")).setAsInteger(grade);
            q.execSqlAfterWaits();
        }
        // The price is written even when the direction is unknown or the quantity zero.
        if (preco > Currency()) {
            db::Query &q = consulta("UPDATE PRODUTO_GRADE SET PRECO = :PRECO WHERE CODIGO = :G");
            q.paramByName(QStringLiteral("PRECO")).setAsCurrency(preco);
            q.paramByName(QStringLiteral("G")).setAsInteger(grade);
            q.execSql();
        }
    });
}

void TDMEstoque::AtualizaComposicao(int produto, Quantidade quantidade, Quantidade quantidadeAnterior,
                                    const QString &movimento, const QString &tipo)
{
    struct Componente {
        int produto;
        Quantidade porKit;
    };
    std::vector<Componente> componentes;
    db::inRetriedTransaction(conexao(), [&] {
        // Emptied on each try, so a retried transaction does not move the components twice.
        componentes.clear();
        // No row unless the product is a kit. The rows are copied out first: a move may run
        // this routine again (a fake module in a test) on the same statement.
        db::Query &q = consulta("SELECT C.ID_PRODUTO, C.QUANTIDADE FROM PRODUTO_COMPOSICAO C "
                                "JOIN PRODUTO P ON P.CODIGO = C.FK_PRODUTO WHERE C.FK_PRODUTO = :N AND P.COMPOSICAO = 'S' "
                                "ORDER BY C.ID_PRODUTO");
        q.paramByName(QStringLiteral("N")).setAsInteger(produto);
        q.open();
        for (; !q.eof(); q.next())
            componentes.push_back({inteiro(q, 0), qtdDe(q, 1)});
        for (const Componente &k : componentes)
            AtualizaEstoque(k.produto, k.porKit * quantidade, k.porKit * quantidadeAnterior, movimento, tipo);
    });
}

void TDMEstoque::AtualizaEstoqueFiscal(const QString &tabela, int codigo, const QString &movimento,
                                       const QString &fiscal)
{
    // The table is checked before fiscal is looked at.
    const QString sql = sqlLinhasDocumento(tabela);
    if (fiscal != Sim)
        return;
    db::inRetriedTransaction(conexao(), [&] {
        // Fiscal lines are moved without blocking, so the fiscal stock may go below zero.
        MovimentaLinhas(linhasDe(conexao(), sql, codigo, [&](db::Query &q, std::vector<LinhaEstoque> &linhas) {
            linhas.push_back({inteiro(q, 0), qtdDe(q, 1), movimento, Fiscal});
        }));
    });
}

void TDMEstoque::AtualizaEstoqueReal(const QString &tabela, int codigo, const QString &movimento, int fkVenda)
{
    const QString sql = sqlLinhasDocumento(tabela);
    // A document made from a sale (fkVenda 1 or more) returns before any line is read.
    if (fkVenda >= 1)
        return;
    db::inRetriedTransaction(conexao(), [&] {
        MovimentaLinhas(linhasDe(conexao(), sql, codigo, [&](db::Query &q, std::vector<LinhaEstoque> &linhas) {
            // Only lines whose GERA_ES is "S" move the physical stock.
            if (q.field(2).asString() == Sim)
                linhas.push_back({inteiro(q, 0), qtdDe(q, 1), movimento, Fisico});
        }));
    });
}

// ---- back office ----------------------------------------------------------------------------

void TDMEstoque::AddEstoqueCompra(int compra, const QString &fiscal)
{
    // Same line set as RemoveEstoqueCompra, moved in the opposite direction.
    movimentaCompra(*this, conexao(), compra, fiscal, Entrada);
}

void TDMEstoque::RemoveEstoqueCompra(int compra, const QString &fiscal)
{
    movimentaCompra(*this, conexao(), compra, fiscal, Saida);
}

void TDMEstoque::AddEstoqueGRadeCompra(int compra)
{
    movimentaGrades(*this, conexao(),
                    QStringLiteral("SELECT FK_PRODUTO, FK_GRADE, QTD, PRECO FROM COMPRA_GRADE WHERE FK_COMPRA = :N AND QTD > 0"),
                    compra, Entrada);
}

void TDMEstoque::RemoveEstoqueGRadeCompra(int compra)
{
    movimentaGrades(*this, conexao(),
                    QStringLiteral("SELECT FK_PRODUTO, FK_GRADE, QTD FROM COMPRA_GRADE WHERE FK_COMPRA = :N AND QTD > 0"),
                    compra, Saida);
}

void TDMEstoque::ApagaCompra_GRade(int compra)
{
    // Only grid lines whose quantity is exactly 0 are deleted; lines with stock stay.
    apagaLinhas(conexao(), QStringLiteral("DELETE FROM COMPRA_GRADE WHERE FK_COMPRA = :N AND QTD = 0"), compra);
}

void TDMEstoque::EstoqueDevCompra(int devolucao)
{
    // What goes back to the supplier leaves the stock, a kit's components with it.
    movimentaComComponentes(*this, conexao(),
                            QStringLiteral("SELECT ID_PRODUTO, QTD_DEVOLVIDA FROM DEVOLUCAO_COMPRA_D "
                                           "WHERE FK_DEVOLUCAO_COMPRA_M = :N AND QTD_DEVOLVIDA > 0"),
                            devolucao, Saida);
}

void TDMEstoque::EstoqueGRadeDevCompra(int devolucao)
{
    movimentaGrades(*this, conexao(),
                    QStringLiteral("SELECT FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA FROM DEVOLUCAO_COMPRA_GRADE "
                                   "WHERE FK_DEVOLUCAO = :N AND QTD_DEVOLVIDA > 0"),
                    devolucao, Saida);
}

void TDMEstoque::ApagaDevolucao_GRade(int devolucao)
{
    apagaLinhas(conexao(),
                QStringLiteral("DELETE FROM DEVOLUCAO_COMPRA_GRADE WHERE FK_DEVOLUCAO = :N AND QTD_DEVOLVIDA = 0"),
                devolucao);
}

void TDMEstoque::EstoqueGradeOS(int os, const QString &operacao)
{
    // operacao goes straight to AtualizaGrade, so a letter other than "E" or "S" moves nothing; no
    // price column is read, so no price changes.
    movimentaGrades(*this, conexao(),
                    QStringLiteral("SELECT FK_PRODUTO, FK_GRADE, QTD FROM OS_DETALHE WHERE FK_OS_MASTER = :N AND FK_GRADE > 0"),
                    os, operacao);
}

void TDMEstoque::CancelaOS(int os)
{
    // Every line is read, even those of quantity 0, which sum to nothing; a negative QTD makes
    // MovimentaLinhas throw and nothing is moved.
    movimentaComComponentes(*this, conexao(),
                            QStringLiteral("SELECT FK_PRODUTO, QTD FROM OS_DETALHE WHERE FK_OS_MASTER = :N"), os,
                            Entrada);
}

void TDMEstoque::InsereProdutoFabricado(int produto, const QString &situacao, Quantidade qtdA, Quantidade qtdF,
                                        const QString &transacao, int fabrica)
{
    db::Connection &c = conexao();
    // A plain db::inTransaction, not the retried form used elsewhere in this module.
    db::inTransaction(c, [&] {
        db::Query q(c);
        q.setSql(QStringLiteral(
            "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, FK_FABRICA) "
            "VALUES (:CODIGO, :FKPRODUTO, :DATA, :E_S, :QTD_F, :QTD_A, :TRANSACAO, :FK_FABRICA)"));
        q.paramByName(QStringLiteral("FKPRODUTO")).setAsInteger(produto);
        q.paramByName(QStringLiteral("DATA")).setAsDate(Clock::today());
        q.paramByName(QStringLiteral("E_S")).setAsString(situacao);
        q.paramByName(QStringLiteral("QTD_F")).setAsCurrency(qtdF);
        q.paramByName(QStringLiteral("QTD_A")).setAsCurrency(qtdA);
        q.paramByName(QStringLiteral("TRANSACAO")).setAsString(transacao);
        q.paramByName(QStringLiteral("FK_FABRICA")).setAsInteger(fabrica);
        // All the other parameters are bound beforehand, so only CODIGO is set inside the
        // callback, with the key it receives.
        db::insertWithNextKey(c, QStringLiteral("ACERTA_ESTOQUE"), QStringLiteral("CODIGO"), [&](std::int64_t chave) {
            q.paramByName(QStringLiteral("CODIGO")).setAsInteger(chave);
            q.execSql();
        });
    });
}

} // namespace tavo
