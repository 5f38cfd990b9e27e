#pragma once

#include "db/Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <utility>

namespace tavo {

namespace db {
class Connection;
}

// The documents of a company's period staged for the fiscal bookkeeping file, into the batch
// CodSped: one SPED_C100 header per document, its SPED_C170 lines when the document carries
// them, and the analytical summaries SPED_C190 built from the staged lines. The batch's units
// and items must be staged first: a line's FK_UNIDADE is the batch's unit of the line's
// abbreviation, else the unit staged for its product, else the batch's first unit.
//
// Each importer is one transaction: a failure stages nothing of that run. Texts longer than
// their column are cut; money is rounded half away from zero to the column's decimals.
// Each returns the number of headers it staged.
class TDadosSpedDocumentos
{
public:
    TDadosSpedDocumentos(db::Connection &conn, int CodSped);

    // Finished ('F') and cancelled ('C') purchases of models 01, 1B, 04, 55 and 65 entered in
    // the period, by note number; lines only for finished ones.
    int ImportaEntradaCompra(const QDate &dtini, const QDate &dtfim, int Empresa);
    // Invoices of entry issued by the company (SITUACAO 2, 3, 6; CFOP of kind 'E'), by number.
    int ImportaEntradaNFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    // The company's NFC-e authorised ('T') or cancelled ('C'), every one with its lines.
    int ImportaSaidaNCFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    // The company's outgoing invoices (SITUACAO 2, 3, 5, 6; CFOP of kind 'S'); lines only for
    // authorised ones (2).
    int ImportaSaidaNFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    // One summary per header, CST, CFOP and ICMS rate of the batch's models 55 and 65 that are
    // neither cancelled, denied nor without a situation. Adds rows on every run. Returns the
    // number of summaries.
    int REGC190();

    // The PIS/COFINS situations a line is staged with (CST_PIS, CST_COFINS) from its own PIS
    // and COFINS situations; a null CST_COFINS stays empty.
    static std::pair<QString, QString> SituacoesPisCofins(const QString &pis, const QString &cofins);
    // valor × parte / todo rounded half away from zero to cents from the exact quotient; 0
    // when todo is 0 (a purchase without an ICMS base takes no share).
    static Currency Proporcao(Currency valor, Currency parte, Currency todo);
    // "1" or "2" followed by a person's code, as a number; 0 (no participant) without a code or
    // when it does not fit the column.
    static int CodigoParticipante(char prefixo, std::int64_t codigo);

    // The NFC-e header statement (parameters DTINI, DTFIM, EMPRESA): the one that reads a
    // year of receipts, for its plan.
    static QString SqlCabecalhosNFCe();

private:
    db::Connection &m_conn;
    int m_codSped;
};

} // namespace tavo
