#pragma once

#include "db/Currency.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavo {

namespace db {
class Connection;
}

// What the numbering of a sale's fiscal receipt takes from this computer and the settings;
// the rest (the sale, its lines, the company, the products, the tax burden) it reads itself.
struct TEntradaNumeracao
{
    int venda = 0;                        // VENDAS_MASTER.CODIGO
    QString serie;                        // VENDAS_TERMINAIS.SERIE of this computer
    std::optional<int> numeracaoInicial;  // VENDAS_TERMINAIS.NUMERACAO_INICIAL (null: none)
    QString tipoAplicativo;               // VENDAS_PARAMETROS.TIPO_APLICATIVO ('N', 'S', 'M')
    // The random source of the access key's code (tests); empty: the system's secure one.
    std::function<std::uint32_t()> sorteio;

    // This computer's row (VENDAS_TERMINAIS by NOME; none is refused) and the fiscal settings
    // of the sale's company.
    static TEntradaNumeracao doTerminal(db::Connection &conn, int venda, const QString &terminal);
};

// The receipt row as numbered.
struct TNFCeNumerada
{
    int codigo = 0;       // NFCE_MASTER.CODIGO
    int numero = 0;
    QString serie;
    QString modelo;       // "65" or "59"
    QString cnf;          // without zeros in front
    bool nova = false;    // made by this run (not the row of an earlier, stopped one)
    int linhas = 0;
    Currency total;       // NFCE_MASTER.TOTAL: the lines without the delivery fee
};

// Creates or refreshes the sale's one fiscal receipt row (NFCE_MASTER, SituacaoNFCe::Aberta) and
// rebuilds its lines (NFCE_DETALHE) from the order lines with each product's taxes and the
// tax-burden estimate, all in one transaction: a stop leaves nothing half-written.
//
// A new row gets its key from the key numbering, and NUMERO, gapless within the company and
// series, as the largest number plus one, or NUMERACAO_INICIAL for a series without numbers
// (refused below 1); the unique index on numbered receipts refuses a number another terminal
// took first, and the next one is tried. A row found for the sale (an emission stopped after
// numbering) keeps its key, number, series, access-key code, model and state; one already
// issued (other than Aberta or Gerada) is never renumbered.
//
// The sale's discount and surcharge are spread over the lines in proportion to their values
// (rateiaProporcional), so the lines add up to the header exactly; a line's TOTAL is its value
// net of its discount, VALOR_ITEM − VDESCONTO + OUTROS, and the taxes and the tax burden are
// on it. ICMS base and value only for the CSTs whose group carries them (none under Simples
// Nacional), PIS and COFINS likewise, so the header's sums are what the document's items
// declare. A product whose NCM has no IBPT row stops with "NCM do produto <código>-<descrição>"
// and "Não foi encontrado!". For an NFC-e (model 65) a line the authority would refuse (its
// CST or CSOSN, its CFOP for that code, its GTIN's check digit: recusaNaNFCe) stops before a
// number is taken, naming every such product. Throws ErroNFCe with the message to show, or
// the data layer's DbError. A stop rolls the connection's transaction back: the caller has no
// pending work of its own when it calls.
TNFCeNumerada NumerarNFCe(db::Connection &conn, const TEntradaNumeracao &entrada);

// VENDAS_PARAMETROS.TIPO_APLICATIVO of the sale's company ('N', 'S', 'M'; empty without a row).
QString TipoAplicativoDaVenda(db::Connection &conn, int venda);
// The model of the sale's receipt: the one its row has, else by the kind of receipt ('S' and
// 'M' are CF-e, "59"; anything else NFC-e, "65").
QString ModeloDaVenda(db::Connection &conn, int venda, const QString &tipoAplicativo);
// Moves the numbered receipt `codigo` to the next number of its company and series, with a new
// access-key code, in the caller's transaction; keeping its former number (in another row) is
// the caller's part. The row as numbered now (codigo, numero, serie, cnf).
TNFCeNumerada RenumerarNFCe(db::Connection &conn, int codigo);

} // namespace tavo
