#pragma once

#include "report/Relatorio.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavo {

class TDados;

// What the fiscal stock report's window says.
struct TFiltroEstoqueFiscal
{
    int produto = 0;         // 0: every product
    QString textoProduto;    // the product as the window shows it, for the header
    int opcao = 0;           // the summary's balance: 0 all, 1 negative, 2 zero, 3 positive
    bool detalhado = false;  // the movements instead of the balance per product
};

// The fiscal stock report without its window: the balance of fiscal entries and exits per
// product, or each movement, of the session's company. Entries: finished fiscal purchases
// (each line's E_MEDIO, lines not blocked), adjustments in, NF-e whose header's CFOP moves in;
// exits: adjustments out, fiscal receipts authorised ('T') or still open ('O'; refused ones,
// 'D', never left the stock), NF-e whose header's CFOP moves out (NF-e issued '2', '4', '7').
// Every filter is bound.
class TRelatorioEstoqueFiscal
{
public:
    explicit TRelatorioEstoqueFiscal(TDados &dados);

    static QStringList Opcoes();  // "Todos", "Negativo", "Zerado", "Positivo"
    static QStringList Tipos();   // "Resumido", "Detalhado"
    // The layout's base name beside the program.
    static QString Layout(bool detalhado);

    // Parameters EMPRESA, PRODUTO (0: all) and, for the summary, OPCAO (as in the filter).
    // Summary: FK_PRODUTO, DESCRICAO, QTDE, QTDS, SALDO by description. Detailed: TIPO,
    // FK_PRODUTO, DESCRICAO, NUMERO, CHAVE, DTENTRADA, QTDE, QTDS, SALDO by description and date.
    static QString SqlResumido();
    static QString SqlDetalhado();

    // The choices of the window's lists, each a product code with its text, sorted as shown.
    struct Item
    {
        int codigo = 0;
        QString texto;
    };
    QList<Item> Referencias();  // products with a reference, by reference
    QList<Item> Codigos();      // every product, by code
    QList<Item> Produtos();     // every product, by trimmed description

    // The session's company (Dados.qryEmpresa).
    int Empresa() const;

    // Fills the layout's data: "empresa" (the company's row), "inventario" (the report's rows)
    // and PARAMETRO; the detailed report also "produtos" (one row per product with its totals)
    // with its movements "inventario" under each. The number of rows.
    int Preenche(const TFiltroEstoqueFiscal &f, report::Dados &dados);

private:
    QList<Item> lista(const QString &sql);

    TDados &m_dados;
};

} // namespace tavo
