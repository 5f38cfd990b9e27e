#pragma once

#include "DataModule.h"
#include "db/Currency.h"

#include <QString>

#include <optional>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tavo {

namespace db {
class Connection;
class Query;
}

// Quantities are exact decimals, the money type's four; the stock columns keep three
// (NUMERIC(18,3)), and a move is bound with three, rounded half away from zero.
using Quantidade = Currency;

// The one place that changes stock quantities: the physical (QTD_ATUAL, kind "R") and fiscal
// (QTD_FISCAL, kind "F") stock of a product, the stock of a grid variant, a kit's components.
// Directions are "E" (in) and "S" (out); letters are compared exactly (upper case), and any
// other direction or kind moves nothing.
//
// One line of a set of stock moves: the product's stock of kind tipo ("R" or "F") in direction
// movimento by quantidade, its grid variant's (grade above 0) too, and, comComposicao, a kit's
// components by their QUANTIDADE times the line's.
struct LinhaEstoque
{
    int produto = 0;
    Quantidade quantidade;
    QString movimento;
    QString tipo = QStringLiteral("R");
    int grade = 0;
    bool comComposicao = false;
};

// A blocked outgoing move that would take a product's physical stock below zero: the words
// to show, and nothing was moved.
class EstoqueInsuficiente : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The words for a sale of quantidade refused by a stock that cannot go below zero, or none
// when the stock covers it.
std::optional<QString> RecusaEstoque(Quantidade estoque, Quantidade quantidade, bool componenteDeKit);

// Every routine is all-or-nothing: its statements run in one transaction scope, so a failure
// half-way (a kit's third component, a document's fifth line) leaves nothing moved. Called
// inside a caller's scope (order entry adds a line, its kit rows and three moves as one unit)
// a routine joins it, and the caller's commit or rollback decides. Moves are relative updates
// (QTD = QTD ± d) computed by the database, so moves from several terminals add up. A routine
// that moves several rows takes them in one order, by product key (then grid key), whatever
// the order of its lines, and callers move stock last in their transactions: two terminals
// moving overlapping sets then never wait for each other in a circle, and a move that waited
// for another terminal's row runs again on the committed row (Query::execSqlAfterWaits). A
// deadlock or a lock time-out ends the try, and the whole operation runs again
// (db::inRetriedTransaction), by the routine itself when it is the outermost scope. Quantities
// are bound as exact decimals. The routines are virtual so that
// a test can stand a fake module in for the real one. Between calls the module keeps nothing
// but the statements of the moves an order line makes, prepared once on its connection.
class TDMEstoque : public TDataModule
{
    Q_OBJECT

public:
    explicit TDMEstoque(QObject *parent = nullptr);
    ~TDMEstoque() override;

    // The connection the routines work on: Dados->Conexao unless set (tests).
    void setConexao(db::Connection *conexao);

    // Moves the stock of several lines as one set: kits are opened into their components, the
    // moves of one product are summed, and the rows are taken by product key, then the grid
    // rows by their key. With bloqueiaNegativo an outgoing physical move that would take a
    // product (not a service) below zero raises EstoqueInsuficiente and moves nothing; the
    // UPDATE checks it against the row as other terminals committed it.
    virtual void MovimentaLinhas(const std::vector<LinhaEstoque> &linhas, bool bloqueiaNegativo = false);

    // Moves a product's stock by quantidade - quantidadeAnterior. A product that does not
    // exist is left alone without a word; a negative difference is refused with "Saldo do
    // estoque não pode ser negativo !" and nothing is written. Services (SERVICO 'S') never
    // move. The stock may end below zero: refusing a sale for lack of stock is the caller's.
    virtual void AtualizaEstoque(int produto, Quantidade quantidade, Quantidade quantidadeAnterior,
                                 const QString &movimento, const QString &tipo);
    // Moves one grid variant's stock; a price above zero becomes the variant's price. The
    // product is not used; grade 0 (a product without variants) changes nothing.
    virtual void AtualizaGrade(int produto, int grade, Quantidade quantidade, const QString &movimento,
                               Currency preco);
    // For a kit (COMPOSICAO 'S'), moves each component by its QUANTIDADE times the kit's
    // quantities, one level deep (a component that is a kit moves as a plain product). The
    // kit's own row is moved by the caller's AtualizaEstoque.
    virtual void AtualizaComposicao(int produto, Quantidade quantidade, Quantidade quantidadeAnterior,
                                    const QString &movimento, const QString &tipo);
    // Moves the fiscal stock of every line of a fiscal document ("NFCE": NFCE_DETALHE by
    // FKVENDA; "NFE": NFE_DETALHE by FKNFE) when fiscal is "S" (the company keeps fiscal
    // stock). Any other table is refused with an error naming it, whatever fiscal says.
    virtual void AtualizaEstoqueFiscal(const QString &tabela, int codigo, const QString &movimento,
                                       const QString &fiscal);
    // Moves the physical stock of the lines with GERA_ES 'S' of a fiscal document not made from
    // a sale (fkVenda below 1; a sale's lines moved the stock already). Tables as above.
    virtual void AtualizaEstoqueReal(const QString &tabela, int codigo, const QString &movimento, int fkVenda);

    // ---- back office: purchases, purchase returns, service orders, manufacture -----------
    // A purchase's lines (COMPRA_ITENS, QTD > 0) in / out: the physical stock always, the
    // fiscal stock too when fiscal is "S" and the purchase's company (the first company when
    // the purchase names none) keeps fiscal stock (EMPRESA.EXIBE_ESTOQUE_FISCAL 'S').
    virtual void AddEstoqueCompra(int compra, const QString &fiscal);
    virtual void RemoveEstoqueCompra(int compra, const QString &fiscal);
    // A purchase's grid lines (COMPRA_GRADE, QTD > 0) in, with their price, / out.
    virtual void AddEstoqueGRadeCompra(int compra);
    virtual void RemoveEstoqueGRadeCompra(int compra);
    // Deletes the purchase's grid lines of quantity 0.
    virtual void ApagaCompra_GRade(int compra);
    // A purchase return's lines (DEVOLUCAO_COMPRA_D, QTD_DEVOLVIDA > 0) out of the physical
    // stock, a kit's components out with it.
    virtual void EstoqueDevCompra(int devolucao);
    // A purchase return's grid lines (DEVOLUCAO_COMPRA_GRADE, QTD_DEVOLVIDA > 0) out.
    virtual void EstoqueGRadeDevCompra(int devolucao);
    // Deletes the return's grid lines of returned quantity 0.
    virtual void ApagaDevolucao_GRade(int devolucao);
    // A service order's grid lines (OS_DETALHE with FK_GRADE > 0) moved in direction operacao.
    virtual void EstoqueGradeOS(int os, const QString &operacao);
    // A cancelled service order's lines back into the physical stock, kits' components too.
    virtual void CancelaOS(int os);
    // Writes one stock adjustment row (ACERTA_ESTOQUE, keyed from its generator) dated today;
    // moves no stock column.
    virtual void InsereProdutoFabricado(int produto, const QString &situacao, Quantidade qtdA,
                                        Quantidade qtdF, const QString &transacao, int fabrica);

private:
    void moveProduto(int produto, const QString &tipo, Quantidade d, bool bloqueiaNegativo, bool daLinha);
    db::Connection &conexao();
    // One of the order line's statements on the current connection, prepared at its first use.
    db::Query &consulta(const char *sql);
    db::Connection *m_conexao = nullptr;
    db::Connection *m_consultasDe = nullptr;
    std::map<const char *, std::unique_ptr<db::Query>> m_consultas;
};

} // namespace tavo
