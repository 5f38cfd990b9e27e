#pragma once

// One user's till batch for the summary's and the closing's tests: user 5 ("ANA") on till 2
// ("CAIXA 01"), batch 7, open. The batch holds the opening (stored with its trailing blank),
// two supplies with different histories, two withdrawals, orders paid in cash (50,00 with
// 10,00 of change), by card (with two movements of its own), by Pix and on account, a
// cancelled order whose movement was removed, an order still open, two instalments received
// from a customer (cash and Pix), another user's sale in the same batch and the drawer opened
// four times. Batch 8 (user 5) holds a card sale only: no cash.

#include "ModuloTest.h"

#include "LayoutsDoPrograma.h"

#include <utility>

namespace tavo::test {

class CaixaNoBanco : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, RAZAO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, "
                           "FONE, EXIBE_RESUMO_CAIXA, ID_PLANO_VENDA, ID_CAIXA_GERAL) VALUES (1, 'PIZZARIA BOA', "
                           "'PIZZARIA BOA LTDA', 'RUA A', '10', 'CENTRO', 'BELÉM', 'PA', '9132221111', 'S', 3, 1)"));
        for (const char *fpg : {"1, 'DINHEIRO', 'D'", "2, 'À PRAZO', 'F'", "3, 'CARTÃO DE CRÉDITO', 'C'", "5, 'PIX', 'B'"})
            sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (%1)").arg(QString::fromUtf8(fpg)));
        sql(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, SITUACAO, ID_USUARIO, "
                           "DATA_ABERTURA, LOTE, EMPRESA) VALUES (2, 'CAIXA 01', 'S', 'S', 'A', 5, CURRENT_DATE, 7, 1)"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ) VALUES (1, 'JOÃO DA SILVA', '123.456.789-09')"));
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (50, 'PIZZA GRANDE')"));
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (51, 'REFRIGERANTE')"));

        movimento(1, 0, 5, 7, "ABERTURA DE CAIXA ", "100", "0");
        movimento(2, 0, 5, 7, "SUPRIMENTO DE CAIXA", "50", "0");
        movimento(3, 0, 5, 7, "TROCO DO COFRE", "20", "0");
        movimento(4, 0, 5, 7, "SANGRIA P/ CAIXA GERAL", "0", "30");
        movimento(5, 0, 5, 7, "RETIRADA DE DINHEIRO", "0", "10");

        pedido(101, "F", 7, 1, "50", "10");   // cash: 50,00 handed, 10,00 change
        pedido(102, "F", 7, 3, "80", "0");    // card
        pedido(103, "F", 7, 5, "25.5", "0");  // Pix
        pedido(104, "F", 7, 2, "60", "0");    // on account
        pedido(105, "C", 7, 1, "70", "0");    // cancelled: its movement is gone
        pedido(106, "X", 7, 1, "0", "0");     // still open
        pedido(107, "F", 7, 1, "999", "0");   // another user's
        pedido(108, "F", 8, 3, "45", "0");    // batch 8: a card sale only
        for (const auto &[codigo, venda] : {std::pair{1010, 101}, {1020, 102}, {1021, 102}, {1030, 103}, {1040, 104}})
            movimento(codigo, venda, 5, 7, "REF.VENDA", "1", "0");
        movimento(1070, 107, 6, 7, "REF.VENDA", "999", "0");
        movimento(1080, 108, 5, 8, "REF.VENDA", "45", "0");
        item(101, 1, 50, "2", "40");
        item(102, 1, 51, "4", "20");
        item(105, 1, 50, "5", "100");
        item(106, 1, 50, "3", "60");

        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR) VALUES (1, 1, 100)"));
        sql(QStringLiteral("INSERT INTO CRRECEBIMENTO (FK_CRECEBER, VALOR_RECEBIDO, FK_FORMA_PGTO, FKUSUARIO, "
                           "ID_SUBCAIXA) VALUES (1, 15, 1, 5, 7)"));
        sql(QStringLiteral("INSERT INTO CRRECEBIMENTO (FK_CRECEBER, VALOR_RECEBIDO, FK_FORMA_PGTO, FKUSUARIO, "
                           "ID_SUBCAIXA) VALUES (1, 12, 5, 5, 7)"));
        sql(QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (1, 7, 4)"));

        dados->qryEmpresa.open();
        dados->idUsuario = 5;
        dados->vUsuario = QStringLiteral("ANA");
        dados->idCaixa = 2;
        dados->vConta = QStringLiteral("CAIXA 01");
        dados->Lote = 7;
        copiaLayouts(pasta.path());
    }

    void movimento(int codigo, int venda, int usuario, int lote, const char *historico, const char *entrada,
                   const char *saida)
    {
        sql(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, DATA, HORA, FKVENDA, LOTE, "
                           "ID_USUARIO, HISTORICO, ENTRADA, SAIDA) VALUES (%1, 2, CURRENT_DATE, CURRENT_TIME, %2, "
                           "%3, %4, '%5', %6, %7)")
                .arg(codigo).arg(venda).arg(lote).arg(usuario)
                .arg(QString::fromUtf8(historico), QLatin1String(entrada), QLatin1String(saida)));
    }

    void pedido(int codigo, const char *situacao, int lote, int forma, const char *valor, const char *troco)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, LOTE, ID_CLIENTE, "
                           "DATA_EMISSAO, TOTAL) VALUES (%1, 1, '%2', 'DELIVERY', %3, 1, CURRENT_DATE, %4)")
                .arg(codigo).arg(QLatin1String(situacao)).arg(lote).arg(QLatin1String(valor)));
        if (QLatin1String(valor) != QLatin1String("0"))
            sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, SITUACAO) "
                               "VALUES (%1, %1, %2, %3, %4, 'F')")
                    .arg(codigo).arg(forma).arg(QLatin1String(valor), QLatin1String(troco)));
    }

    void item(int venda, int seq, int produto, const char *qtd, const char *total)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, TOTAL) "
                           "VALUES (%1, %2, %3, %4, %5, %6)")
                .arg(venda * 100 + seq).arg(venda).arg(seq).arg(produto)
                .arg(QLatin1String(qtd), QLatin1String(total)));
    }

    // "HISTORICO|ENTRADA|SAIDA|TIPO|FLAG" of the batch's lines as committed.
    QStringList linhasGravadas(int lote = 7)
    {
        return coluna(QStringLiteral("SELECT HISTORICO || '|' || ENTRADA || '|' || SAIDA || '|' || "
                                     "coalesce(TIPO, '') || '|' || FLAG FROM RESUMO_CAIXA WHERE LOTE = %1 "
                                     "AND USUARIO = 5 ORDER BY FLAG, HISTORICO, TIPO").arg(lote));
    }
};

} // namespace tavo::test
