#pragma once

#include "report/Relatorio.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tavo {

namespace db {
class Connection;
}

// What the report window's controls say, for the rules below.
struct TFiltroRelatorio
{
    // "1" sales by customer, "2" by seller, "3" purchase history, "4" sales identified by
    // CPF/CNPJ; anything else is no report.
    QString vtipo;
    int cliente = 0;    // 0: every customer
    int vendedor = 0;   // 0: every seller
    int fornecedor = 0; // 0: every supplier
    // The lookups' shown texts, for the report's PARAMETRO.
    QString textoCliente, textoVendedor, textoFornecedor;
    bool periodo = false; // "Informar Periodo"
    QDate inicio, fim;
    int ordem = 0;        // the item of "Ordernado Por"
    int tipoIndice = 0;   // the item of "Tipo" (-1 for a typed text)
    QString tipoTexto;    // its text
};

// The sales and purchase reports of the report window, without the window: the statements
// (every filter bound), the layouts, the PARAMETRO text and the datasets handed to the layout.
class TParametrosRelatorio
{
public:
    explicit TParametrosRelatorio(db::Connection &conexao);

    static bool EhVenda(const QString &vtipo);
    static QString Titulo(const QString &vtipo);
    static QStringList Ordens(const QString &vtipo);
    // The layout's base name beside the program; empty: none.
    static QString Layout(const TFiltroRelatorio &f);
    // The PARAMETRO variable: the filters chosen, and the period when it is given.
    static QString Parametro(const TFiltroRelatorio &f);

    // The sales rows (orders 'PDV' and invoices 'NFE'): the statement for a sort item, and
    // its parameters' values. Both halves list only customers with a CPF or CNPJ.
    static QString SqlVendas(int ordem);
    // The purchases: summary or detailed, by the sort item (emission date for 0 and 2, entry
    // date for 1).
    static QString SqlCompras(bool resumido, int ordem);

    // The period the sales are read for: the one given, else 1900-01-01 to 9999-12-31.
    static std::pair<QDate, QDate> PeriodoVendas(const TFiltroRelatorio &f);
    // The purchases' period: the one given, else the earliest and latest emission of a
    // finished purchase (none: an empty period).
    std::pair<QDate, QDate> PeriodoCompras(const TFiltroRelatorio &f);

    // Fills the layout's data: "rel" (the sales rows, each with CHAVE "PDV-n" / "NFE-n"),
    // its details "itensv" (order lines), "itensnfe" (invoice lines), "fpg" (order payments),
    // "fpgnfe" (invoice payments), each under the rows of its own kind; "empresa"; PARAMETRO.
    // `detalhes` false reads only the rows. The number of rows.
    int PreencheVendas(const TFiltroRelatorio &f, report::Dados &dados, bool detalhes);
    // Purchases: "compra" (rows with the supplier's RAZAO), with "itensco" under each for the
    // detailed one.
    int PreencheCompras(const TFiltroRelatorio &f, report::Dados &dados);
    // The company row for the header.
    void PreencheEmpresa(report::Dados &dados);

    static QString LayoutPadrao(); // the built-in layout of the sales summary

private:
    db::Connection &m_conexao;
};

} // namespace tavo
