#pragma once

#include "db/Currency.h"
#include "report/Relatorio.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavo {

namespace db {
class Connection;
}
class TDados;

// One line of a till's summary (a RESUMO_CAIXA row): FLAG 'A' for the lines the movements
// give, 'B' for the closing line with the cash counted.
struct TLinhaResumo
{
    int Codigo = 0;
    int Lote = 0;
    int Usuario = 0;
    int Fpg = 0;
    int Caixa = 0;
    int FkEmpresa = 0;
    QDateTime Data;
    QString Flag;  // FlagResumo as stored
    QString Historico;
    QString Tipo;  // TipoPagamento as stored (any letter a form of payment holds)
    Currency Entrada;
    Currency Saida;
};

// A product sold in the batch: the summary's list of products.
struct TProdutoVendido
{
    int IdProduto = 0;
    QString Descricao;
    Currency Quantidade;
    Currency Total;
};

// What one user's till took in and paid out during one batch, and its closing, without the
// window. The batch and the user are given; the till, its name, the user's name and the company
// are the session's (TDados). Every write is one transaction: nothing is left half done.
class TResumo
{
public:
    TResumo(TDados &dados, int lote, int usuario);

    int lote() const { return m_lote; }
    int usuario() const { return m_usuario; }

    // The summary lines the movements of the batch give (FLAG 'A'), lines with nothing in
    // and nothing out left out: the opening, the supplies, each withdrawal by its history,
    // the instalments received by customer and kind of payment, the payments of the orders
    // the user received in the batch by form of payment (value less change).
    QList<TLinhaResumo> Fonte();

    // Rebuilds the 'A' lines from the movements, in one transaction. While closing, an earlier
    // closing line goes too (it is written again with the count); a view keeps it.
    void ExecutaSql(bool visualizacao);

    // The batch's lines as the grid shows them: FLAG, then HISTORICO.
    QList<TLinhaResumo> Linhas();
    struct Totais
    {
        Currency Entrada, Saida, Total;
    };
    static Totais Soma(const QList<TLinhaResumo> &linhas);

    // Cash in the till: the 'A' lines of kind 'D', in less out.
    Currency Dinheiro();
    // Products of the batch's paid or settled orders ('F', 'M'), by description.
    QList<TProdutoVendido> Produtos();
    // Times the drawer was opened in the batch.
    int AberturasGaveta();

    // The counting checks (print and receipt: the first; closing: both). The refusal's
    // message, or nothing.
    std::optional<QString> ConfereContagem(Currency contado, bool fechamento);

    // The closing line with the counted cash, replacing an earlier one (print and receipt).
    void GravaContagem(Currency contado);
    // The closing: the closing line, the general ledger's row for the cash (when any was
    // counted) and the till closed, in one transaction; then Dados.vPodeFecharCaixa. Throws
    // with nothing written when any step fails.
    void Fechamento(Currency contado);

    // The pieces, for the operations above.
    void LimpaResumo();
    void LimpaFechamento();
    void LimpaLinhasDoResumo();
    TLinhaResumo FechaCaixa(Currency contado);
    void InsereResumo(const TLinhaResumo &linha);
    void GeraCaixa(Currency dinheiro);
    // The till row closed (no user, no opening date, batch 0), in its own transaction or in
    // the caller's: the closing's last step, and the main window's once the closing is done.
    static void FechaConta(db::Connection &conexao, int caixa);

    // The layouts' data: the lines (resumo), the company (empresa), the drawer (gaveta), the
    // products (produtos) and the variables CAIXA, USUARIO, VALOR, ENTRADAS, SAIDAS, TOTAL and
    // PARAMETROS, the totals read again at each request.
    void PreencheRelatorio(report::Dados &dados, Currency contado);
    std::optional<report::Valor> Variavel(const QString &nome, Currency contado);

    // The layouts, beside the program.
    static QString LayoutA4() { return QStringLiteral("Report/A4/MovimentoCaixaPdv"); }
    static QString LayoutBobina() { return QStringLiteral("Report/Bubina/MovimentoCaixaPdv"); }
    static QString LayoutRecibo() { return QStringLiteral("Relatorio/RelReciboCaixaBobina"); }

    static QString MsgDinheiroZero() { return QStringLiteral("Atenção! Total em dinheiro no caixa é zero!!"); }
    static QString MsgInformeDinheiro() { return QStringLiteral("Atenção! Informe o total em dinheiro no caixa!!"); }

    // RESUMO_CAIXA.HISTORICO and CAIXA.HISTORICO are this wide.
    static constexpr int LarguraHistorico = 104;
    static constexpr int LarguraHistoricoCaixa = 150;

private:
    int empresa() const;

    TDados &m_dados;
    int m_lote;
    int m_usuario;
};

} // namespace tavo
