#pragma once

#include "DataModule.h"

#include <QDate>
#include <QString>

namespace tavo {

namespace db {
class Connection;
}

// Stages, inside the shared database, the rows the back office turns into the fiscal
// bookkeeping file: a company's participants, units, items and stock inventory of a period,
// each row tagged with the batch `CodSped` (a SPED row the caller made). Nothing in this
// program calls it; it stands ready for the back office.
//
// Every source is read for the company given only. Each import is one transaction: a failure
// half-way stages nothing of that import. Texts longer than their staging column are cut to
// it; money is rounded half away from zero before it is stored.
class TDadosSped : public TDataModule
{
    Q_OBJECT

public:
    explicit TDadosSped(QObject *parent = nullptr);

    // The batch every staged row belongs to; set by the caller before an import.
    int CodSped = 0;

    // Removes the rows of batch CodSped of the batch's company (the current company when the
    // batch has no SPED row), lines before their headers; other batches stay.
    void ApagaRegistro();
    // Participants (0150): suppliers "1"+code and customers "2"+code of every document the
    // period's document headers name.
    void ImportaParticipante(const QDate &dtini, const QDate &dtfim, int Empresa);
    // Units (0190) of the products on the period's finished purchases.
    void ImportaUNidade(const QDate &dtini, const QDate &dtfim, int Empresa);
    // Items (0200): with Tela "P" the products of every document of the period, else of the
    // purchases only; each takes the staged unit of its abbreviation (the first staged unit
    // when its own is not staged, 0 when none is).
    void ImportaProduto(const QDate &dtini, const QDate &dtfim, int Empresa, const QString &Tela);
    // Stock inventory (H005 and its H010 lines) at 31 December of the year before dtini, by
    // the fiscal movements up to and including that day.
    void ImportaInventario(const QDate &dtini, const QDate &dtfim, int Empresa);

    // The documents of the period (C100 with their C170 lines) and their summaries (C190), by
    // TDadosSpedDocumentos: purchases, invoices received, fiscal receipts, invoices issued; each
    // the number of headers staged.
    int ImportaEntradaCompra(const QDate &dtini, const QDate &dtfim, int Empresa);
    int ImportaEntradaNFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    int ImportaSaidaNCFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    int ImportaSaidaNFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    int REGC190();

    // The connection the imports work on: Dados->Conexao unless set (tests).
    void setConexao(db::Connection *conexao) { m_conexao = conexao; }

private:
    db::Connection &conexao();
    void exigeLote() const;
    db::Connection *m_conexao = nullptr;
};

// A participant's document split as the register wants it: 14 characters left after
// stripping " ()-,./" go to CNPJ with the state registration stripped alike; anything else
// goes to CPF and leaves the registration empty.
struct DocumentoParticipante
{
    QString cnpj;
    QString cpf;
    QString ie;
    bool empresa = false;
};
QString LimpaDocumento(const QString &texto);
DocumentoParticipante SeparaDocumento(const QString &documento, const QString &ie);

// The inventory's day: 31 December of the year before dtini.
QDate DataInventario(const QDate &dtini);
// A date as the staging tables keep it: days since 30 December 1899 (day 0).
int DiaSped(const QDate &data);

} // namespace tavo
