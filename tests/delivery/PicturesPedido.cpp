// Saves the order note and the on-account note of a demo order (flavours, add-ons, a long
// observation, cash with change and an on-account part) as PDFs on the 80 mm roll, for a
// person to look at: scripts/pictures-pedido turns them into PNGs.

#include "Dados.h"
#include "ImpressaoPedido.h"

#include "SessaoDemo.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tavo;

namespace {

const char *const Pedido[] = {
    "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, FK_USUARIO, FK_VENDEDOR, ID_CLIENTE, NOME, "
    "ID_ENDERECO, DATA_EMISSAO, HORA_EMISSAO, FK_TABELA, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, "
    "TROCO, FORMA_PAGAMENTO, OBSERVACOES) VALUES (900, 1, 'DELIVERY', 'F', 5, 5, 2, 'MARIA APARECIDA DOS SANTOS', 1, "
    "CURRENT_DATE, '19:42:00', 1, 133.90, 8.00, 5.00, 0, 136.90, 23.10, 'DINHEIRO - 76,90 - À PRAZO - 60,00', "
    "'INTERFONE QUEBRADO: LIGAR QUANDO CHEGAR. PORTÃO AZUL AO LADO DA PADARIA.')",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM, TOTAL, OBSERVACAO) "
    "VALUES (9001, 900, 1, 'PIZZA GRANDE 2 SABORES', 1, 69.90, 69.90, 69.90, ' + CALABRESA + QUATRO QUEIJOS[BORDA "
    "CATUPIRY /BACON +CHEDDAR] OBS.: SEM CEBOLA NA METADE CALABRESA, BEM ASSADA, CORTAR EM 12 PEDACOS E OREGANO A PARTE')",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM, TOTAL, OBSERVACAO) "
    "VALUES (9002, 900, 2, 'REFRIGERANTE COLA 2 LITROS', 2, 12.00, 24.00, 24.00, '')",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM, TOTAL, OBSERVACAO) "
    "VALUES (9003, 900, 3, 'PASTEL DE CARNE', 3, 6.00, 18.00, 18.00, ' BEM SEQUINHO')",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM, TOTAL, OBSERVACAO) "
    "VALUES (9004, 900, 4, 'AÇAÍ 500 ML', 1, 22.00, 22.00, 22.00, '[GRANOLA /LEITE EM PÓ +BANANA]')",
    "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO, FORMA) VALUES (9001, 900, 1, 76.90, 'D', 'DINHEIRO')",
    "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO, FORMA) VALUES (9002, 900, 2, 60.00, 'F', 'À PRAZO')",
    "INSERT INTO CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, DOC, VALOR, DATA, DTVENCIMENTO, HISTORICO) "
    "VALUES (9001, 900, 2, '900/1', 60.00, CURRENT_DATE, CURRENT_DATE + 30, 'VENDA 900')",
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    const QDir saida(QString::fromLocal8Bit(argv[1]));
    test::PastaPrograma programa;
    test::SessaoDemo sessao(programa.path());
    TDados &dados = sessao.dados();
    db::Query q(dados.Conexao);
    for (const char *sql : Pedido) {
        q.setSql(QString::fromUtf8(sql));
        q.execSql();
    }
    dados.Conexao.commit();

    const TImpressaoPedido::Pedido pedido = TImpressaoPedido::LePedido(900);
    const QDir construido(QCoreApplication::applicationDirPath());
    int falhas = 0;
    for (const QString &layout : {LayoutNotaPedido, LayoutNotaPrazo}) {
        report::Relatorio relatorio(construido.path(), layout);
        relatorio.dados() = pedido.dados;
        const QString pdf = saida.filePath(layout.section(QLatin1Char('/'), -1) + QStringLiteral(".pdf"));
        if (!relatorio.exportaPdf(pdf)) {
            std::fprintf(stderr, "%s\n", qPrintable(relatorio.erro()));
            ++falhas;
        }
    }
    return falhas;
}
