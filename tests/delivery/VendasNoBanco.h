#pragma once

// Orders and back-office invoices for the sales report's tests, and a few purchases. Listed:
// orders 10 ('F', customer 1, seller 1), 11 ('M', customer 6, seller 2), 19 ('F', customer 1,
// last year) and invoice 10 (customer 1, seller 2), which shares its number with order 10.
// Left out: cancelled, open ('X') and 'A' orders; customers whose document is the zero CPF,
// the zero CNPJ, empty or missing, in orders and invoices alike; invoices made from an order,
// not issued or moving no stock.

#include "ModuloTest.h"

#include "LayoutsDoPrograma.h"

namespace tavo::test {

class VendasNoBanco : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, RAZAO, ENDERECO, NUMERO, BAIRRO, FONE, EMAIL) "
                           "VALUES (1, 'PIZZARIA BOA', 'PIZZARIA BOA LTDA', 'RUA A', '10', 'CENTRO', '9132221111', "
                           "'contato@pizzariaboa.com.br')"));
        const char *pessoas[] = {
            "1, 'ANA SOUZA', '123.456.789-09', 'S', 'N', 'N'",
            "2, 'ZERO CPF', '000.000.000-00', 'S', 'N', 'N'",
            "3, 'ZERO CNPJ', '00.000.000/0000-00', 'S', 'N', 'N'",
            "4, 'SEM DOCUMENTO', '', 'S', 'N', 'N'",
            "5, 'DOCUMENTO NULO', NULL, 'S', 'N', 'N'",
            "6, 'BETA COMERCIO LTDA', '12.345.678/0001-95', 'N', 'S', 'N'",
            "7, 'DISTRIBUIDORA NORTE', '98.765.432/0001-10', 'N', 'N', 'S'",
            "8, 'ATACADO SUL', '11.222.333/0001-81', 'N', 'N', 'N'",
        };
        for (const char *p : pessoas)
            sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI, PARC, FORN) VALUES (%1)").arg(QString::fromUtf8(p)));
        sql(QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'CARLA')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (2, 'DIEGO')"));
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (50, 'PIZZA GRANDE')"));
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (60, 'CAIXA DE VINHO')"));
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (1, 'DINHEIRO', 'D')"));

        pedido(10, "F", 1, 1, "2026-03-02", "50");
        pedido(11, "M", 6, 2, "2026-03-05", "120");
        pedido(12, "C", 1, 1, "2026-03-02", "70");
        pedido(13, "X", 1, 1, "2026-03-02", "80");
        pedido(14, "A", 1, 1, "2026-03-02", "90");
        pedido(15, "F", 2, 1, "2026-03-02", "15");
        pedido(16, "F", 3, 1, "2026-03-02", "16");
        pedido(17, "F", 4, 1, "2026-03-02", "17");
        pedido(18, "F", 5, 1, "2026-03-02", "18");
        pedido(19, "F", 1, 1, "2025-12-31", "30");
        sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) "
                           "VALUES (1001, 10, 1, 50, 1, 50, 50)"));
        sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, SITUACAO) "
                           "VALUES (1, 10, 1, 50, 'F')"));

        nota(1, 10, "'2'", "NULL", "'S'", 1, "2026-03-03", "200");
        nota(2, 20, "'2'", "NULL", "'S'", 3, "2026-03-03", "201");
        nota(3, 21, "'2'", "NULL", "'S'", 4, "2026-03-03", "202");
        nota(4, 22, "'2'", "NULL", "'S'", 2, "2026-03-03", "203");
        nota(5, 23, "'2'", "10", "'S'", 1, "2026-03-03", "204");
        nota(6, 24, "'1'", "NULL", "'S'", 1, "2026-03-03", "205");
        nota(7, 25, "'2'", "NULL", "'N'", 1, "2026-03-03", "206");
        sql(QStringLiteral("INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) "
                           "VALUES (10, 1, 60, 2, 100, 200)"));
        sql(QStringLiteral("INSERT INTO CAIXA (CODIGO, EMPRESA, FK_NFE, ENTRADA) VALUES (1, 1, 10, 150)"));
        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_NFE, VALOR) VALUES (1, 10, 30)"));
        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_NFE, VALOR) VALUES (2, 10, 20)"));

        compra(1, 7, "2026-02-01", "2026-02-05", "F", "300");
        compra(2, 8, "2026-02-10", "2026-03-01", "F", "500");
        compra(3, 7, "2026-01-15", "2026-01-20", "A", "700");
        sql(QStringLiteral("INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, VL_ITEM) VALUES (2, 1, 60, 500)"));
        copiaLayouts(pasta.path());
    }

    void pedido(int codigo, const char *situacao, int cliente, int vendedor, const char *data, const char *total)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, ID_CLIENTE, FK_VENDEDOR, "
                           "DATA_EMISSAO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL) VALUES (%1, 1, '%2', 'DELIVERY', "
                           "%3, %4, '%5', %6, 0, 0, %6)")
                .arg(codigo).arg(QLatin1String(situacao)).arg(cliente).arg(vendedor)
                .arg(QLatin1String(data), QLatin1String(total)));
    }

    void nota(int codigo, int numero, const char *situacao, const char *venda, const char *geraEs, int cliente,
              const char *data, const char *total)
    {
        sql(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKVENDA, GERA_ES, ID_CLIENTE, "
                           "FK_VENDEDOR, DATA_EMISSAO, SUBTOTAL, DESCONTO, DESPESAS, FRETE, OUTROS, TOTAL_IPI, "
                           "SEGURO, TOTAL) VALUES (%1, %2, %3, %4, %5, %6, 2, '%7', %8, 0, 0, 0, 0, 0, 0, %8)")
                .arg(codigo).arg(numero).arg(QLatin1String(situacao), QLatin1String(venda), QLatin1String(geraEs))
                .arg(cliente).arg(QLatin1String(data), QLatin1String(total)));
    }

    void compra(int id, int fornecedor, const char *emissao, const char *entrada, const char *status, const char *total)
    {
        sql(QStringLiteral("INSERT INTO COMPRA (ID, FORNECEDOR, DTEMISSAO, DTENTRADA, STATUS, TOTAL) "
                           "VALUES (%1, %2, '%3', '%4', '%5', %6)")
                .arg(id).arg(fornecedor).arg(QLatin1String(emissao), QLatin1String(entrada), QLatin1String(status),
                                             QLatin1String(total)));
    }
};

} // namespace tavo::test
