/*
 * Reads one order's data into named datasets and variables, then renders the order note layouts
 * for a number of copies, either on the terminal's printer or into a page sink. LePedido does
 * every read up front: it takes the key columns from VENDAS_MASTER, gets the order, its lines and
 * its address through TPedidoCarregado, and gets payments, company, customer and receivables
 * through the local linhas helper. ImprimePedido calls LePedido once, then builds a fresh report
 * for each copy and layout from the same data. ViasDoPedido and ImpressoraDoPedido turn terminal
 * settings into a copy count and a printer name.
 */
#include "ImpressaoPedido.h"

#include "Dados.h"
#include "ImpressoraTerminal.h"
#include "ItensPedido.h"
#include "PedidoCarregado.h"
#include "constantes/TipoPagamento.h"

#include <QCoreApplication>

namespace tavo {

// Both bounds of the daytime window are inclusive: 07:00:00 and 17:00:00 give 1 copy, and 17:00:01
// gives 2. Without control, an nvias of 3 gives 3 copies, and a value QVariant cannot read as a
// number gives 0.
int ViasDoPedido(const QString &controlarVias, const QVariant &nvias, QTime agora)
{
    if (controlarVias == QLatin1String("Sim"))
        return agora >= QTime(7, 0) && agora <= QTime(17, 0) ? 1 : 2;
    return nvias.isNull() ? 0 : nvias.toInt();
}

QString MsgSemViasDoPedido()
{
    return QStringLiteral("NENHUMA VIA DE IMPRESSÃO DO PEDIDO ESTÁ CONFIGURADA PARA ESTE TERMINAL.\n"
                          "ESCOLHA A QUANTIDADE EM \"Qtde. Vias\", NO ALTO DA TELA PRINCIPAL, E CLIQUE EM ALTERAR.");
}

QString ImpressoraDoPedido(const QString &porta)
{
    // Exactly four characters, such as "LPT1", also leave an empty name.
    return porta.mid(4);
}

TImpressaoPedido::TImpressaoPedido(report::SinkImpressao *sink) : m_sink(sink) {}

namespace {

// Every row of a statement on one key, the statement closed afterwards.
QList<report::Linha> linhas(const QString &sql, const QString &parametro, const db::Value &chave)
{
    db::Query q(Dados->Conexao);
    q.setSql(sql);
    q.paramByName(parametro).setValue(chave);
    q.open();
    // The rows are copied out before the query closes, so the result outlives the statement.
    QList<report::Linha> resultado = report::linhasDe(q);
    q.close();
    return resultado;
}

QString texto(const report::Linha &linha, const QString &coluna)
{
    return report::formata(linha.value(coluna));
}

// A value that holds no Currency (null, another type or an absent column) gives a default
// Currency, the same value the totals below start from.
Currency dinheiro(const report::Linha &linha, const QString &coluna)
{
    const report::Valor v = linha.value(coluna);
    const auto *c = std::get_if<Currency>(&v);
    return c ? *c : Currency();
}

} // namespace

TImpressaoPedido::Pedido TImpressaoPedido::LePedido(int idVenda)
{
    const QList<report::Linha> chaves = linhas(
        QStringLiteral("SELECT TELA, ID_ENDERECO, ID_CLIENTE, FKEMPRESA FROM VENDAS_MASTER WHERE CODIGO = :CODIGO"),
        QStringLiteral("CODIGO"), std::int64_t(idVenda));
    // An unknown order is refused before TPedidoCarregado is opened.
    if (chaves.isEmpty())
        throw ErroImpressora(QStringLiteral("PEDIDO %1 NÃO ENCONTRADO.").arg(idVenda));
    const report::Linha &chave = chaves.first();
    // A null or non-integer key column gives 0, which then goes into AbreTabelas, Carrega and the
    // lookups as it is.
    const auto inteiro = [&chave](const char *coluna) -> std::int64_t {
        const report::Valor v = chave.value(QLatin1String(coluna));
        const auto *n = std::get_if<qint64>(&v);
        return n ? *n : 0;
    };

    Pedido p;
    report::Dados &d = p.dados;

    // The order with the board's lookups, its lines and its delivery address.
    TPedidoCarregado carregado(Dados->Conexao);
    carregado.AbreTabelas(int(inteiro("FKEMPRESA")));
    carregado.Carrega(idVenda, int(inteiro("ID_ENDERECO")), texto(chave, QStringLiteral("TELA")));
    if (!carregado.Carregado())
        throw ErroImpressora(QStringLiteral("PEDIDO %1 NÃO ENCONTRADO.").arg(idVenda));
    QList<report::Linha> vendas = report::linhasDe(carregado.qryVenda);
    // The number is padded with zeros to at least six digits: 123 gives "000123", and 1234567
    // stays "1234567".
    vendas.first().insert(QStringLiteral("NUMERO_PEDIDO"),
                          QStringLiteral("%1").arg(idVenda, 6, 10, QLatin1Char('0')));
    QList<report::Linha> itens = report::linhasDe(carregado.qryItem);
    const QList<report::Linha> endereco = report::linhasDe(carregado.qryEndereco);
    // Every query has been copied into rows by this point, so the loaded order can be released
    // before the further statements run.
    carregado.Limpa();

    // The lines as the order holds them: by ITEM, as the board and order entry list them.
    Currency total;
    // The item rows are changed in place, so the "Itens" dataset carries the derived columns
    // alongside the stored ones.
    for (report::Linha &item : itens) {
        total += dinheiro(item, QStringLiteral("TOTAL"));
        item.insert(QStringLiteral("QTD_TEXTO"), NumeroSimples(dinheiro(item, QStringLiteral("QTD"))));
        const PartesObservacao partes = SeparaObservacao(texto(item, QStringLiteral("OBSERVACAO")));
        item.insert(QStringLiteral("SABORES"), partes.sabores.join(QStringLiteral(" / ")));
        item.insert(QStringLiteral("ADICIONAIS"), partes.adicionais);
        item.insert(QStringLiteral("NOTA"), partes.nota);
    }

    const QList<report::Linha> pagamentos = linhas(
        QStringLiteral("SELECT F.*, COALESCE(P.DESCRICAO, F.FORMA) AS DESCRICAO_FORMA FROM VENDAS_FPG F "
                       "LEFT JOIN FORMA_PAGAMENTO P ON P.CODIGO = F.ID_FORMA "
                       "WHERE F.VENDAS_MASTER = :VENDAS_MASTER ORDER BY F.CODIGO"),
        QStringLiteral("VENDAS_MASTER"), std::int64_t(idVenda));
    Currency aPrazo;
    for (const report::Linha &pg : pagamentos) {
        // Only payments whose TIPO maps to Prazo count toward VALOR_PRAZO, and any single one of
        // them makes the on-account note print.
        if (TipoPagamentoDe(texto(pg, QStringLiteral("TIPO"))) == TipoPagamento::Prazo) {
            p.aPrazo = true;
            aPrazo += dinheiro(pg, QStringLiteral("VALOR"));
        }
    }

    // The order's company sorts first; when no company has that code (FKEMPRESA 0, say), the row
    // with the lowest CODIGO is used instead.
    d.conjunto(QStringLiteral("Empresa"),
               linhas(QStringLiteral("SELECT FIRST 1 * FROM EMPRESA "
                                     "ORDER BY CASE WHEN CODIGO = :EMPRESA THEN 0 ELSE 1 END, CODIGO"),
                      QStringLiteral("EMPRESA"), inteiro("FKEMPRESA")));
    d.conjunto(QStringLiteral("Vendas"), vendas);
    d.conjunto(QStringLiteral("Itens"), itens);
    // Exactly the order's customer, whatever lists it would be left out of.
    d.conjunto(QStringLiteral("Clientes"),
               linhas(QStringLiteral("SELECT CODIGO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, NUMERO, COMPLEMENTO, "
                                     "BAIRRO, MUNICIPIO, UF, CEP, FONE1, FONE2, CELULAR1, CELULAR2, WHATSAPP, "
                                     "EMAIL1 FROM PESSOA WHERE CODIGO = :CODIGO"),
                      QStringLiteral("CODIGO"), inteiro("ID_CLIENTE")));
    d.conjunto(QStringLiteral("Endereco"), endereco);
    d.conjunto(QStringLiteral("Faturas"),
               linhas(QStringLiteral("SELECT * FROM CRECEBER WHERE FK_VENDA = :FK_VENDA ORDER BY DTVENCIMENTO, CODIGO"),
                      QStringLiteral("FK_VENDA"), std::int64_t(idVenda)));
    d.conjunto(QStringLiteral("Pagamentos"), pagamentos);
    d.variavel(QStringLiteral("versao"),
               QStringLiteral("Tavo Delivery ") + TDados::GetBuildInfo(QCoreApplication::applicationFilePath()));
    d.variavel(QStringLiteral("TTOTAL"), total);
    d.variavel(QStringLiteral("VALOR_PRAZO"), aPrazo);
    return p;
}

void TImpressaoPedido::ImprimePedido(int idVenda, int vias)
{
    // No copies means nothing is read or printed, and m_impressora is left as it was.
    if (vias <= 0)
        return;
    const Pedido pedido = LePedido(idVenda);
    // The name is stored before printing, so Impressora() reports it even after a print throws.
    m_impressora = ImpressoraDoPedido(ImpressoraTerminal::Le().porta);

    QStringList layouts{LayoutNotaPedido};
    if (pedido.aPrazo)
        layouts.append(LayoutNotaPrazo);
    // Copies are the outer loop: 2 copies of an on-account order print in the order note,
    // on-account note, note, on-account note.
    for (int via = 0; via < vias; ++via) {
        for (const QString &layout : layouts) {
            report::Relatorio relatorio(Dados->programDir(), layout);
            // Each report receives its own assignment of the same data, so no print sees changes
            // another made.
            relatorio.dados() = pedido.dados;
            bool impresso = false;
            if (m_sink) {
                // Every print renders into a sink of its own; its pages are appended to m_sink,
                // and tamanhoMm ends up as the size of the last print.
                report::SinkImpressao paginas;
                impresso = relatorio.imprime(paginas);
                m_sink->tamanhoMm = paginas.tamanhoMm;
                m_sink->paginas.append(paginas.paginas);
            } else {
                impresso = relatorio.imprime(m_impressora);
            }
            // A failed print throws at once, so no later layout or copy is attempted.
            if (!impresso)
                throw ErroImpressora(relatorio.erro());
        }
    }
}

} // namespace tavo
