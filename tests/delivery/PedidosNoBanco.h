#pragma once

// An order board's data for the orders' tests: a customer with an address, two sellers, a
// price table, a product, delivery orders with lines (1 and 3), one without (2), one of
// another screen (5), and helpers to add more and read the money columns back.

#include "ImpressaoPedido.h"
#include "ModuloTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavo::test {

// Money as the tests write it, in Brazilian form ("7,5").
inline Currency din(const char *texto)
{
    return *Currency::parse(QString::fromUtf8(texto));
}

// The program's order-note layouts (resources/Report/Bubina) copied into a program folder.
inline void copiaLayoutsPedido(const QString &programa)
{
    const QDir recursos(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../resources")));
    QDir().mkpath(programa + QStringLiteral("/Report/Bubina"));
    for (const QString &layout : {LayoutNotaPedido, LayoutNotaPrazo}) {
        const QString nome = layout + QStringLiteral(".html");
        ASSERT_TRUE(QFile::copy(recursos.filePath(nome), QDir(programa).filePath(nome))) << nome.toStdString();
    }
}

class PedidosNoBanco : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CELULAR1) "
                           "VALUES (1, 'JOÃO DA SILVA', '12345678901', '91987654321')"));
        sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, "
                           "COMPLEMENTO, BAIRRO) VALUES (10, 1, 'CASA', 'RUA DAS FLORES', '12B', "
                           "'APTO 3', 'CENTRO')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'ANA')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (2, 'BRUNO')"));
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA) VALUES (1, 'PIZZARIA')"));
        sql(QStringLiteral("INSERT INTO TABELA_PRECO (CODIGO, FKEMPRESA, DESCRICAO, ACRESCIMO) "
                           "VALUES (4, 1, 'NOITE', 7.5)"));
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EFISCAL, QTD_FISCAL, "
                           "TIPO_ALIMENTO) VALUES (50, 'PIZZA', 'S', 3, 'SALGADO')"));
        pedido(1, "X", "DELIVERY", "1", "2");
        pedido(2, "F", "DELIVERY", "0", "0");
        pedido(3, "X", "DELIVERY", "1", "2");
        pedido(5, "X", "PDV", "0", "0");
        item(1, 2, "'PIZZA'", "' SEM CEBOLA'", "6");
        item(1, 1, "'REFRI'", "NULL", "4");
        item(3, 1, "'AGUA'", "NULL", "3");
    }

    void pedido(int codigo, const char *situacao, const char *tela, const char *desconto,
                const char *acrescimo)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, "
                           "ID_CLIENTE, ID_ENDERECO, FK_VENDEDOR, FK_TABELA, NOME, DATA_EMISSAO, "
                           "HORA_EMISSAO, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO) "
                           "VALUES (%1, 1, '%2', '%3', 1, 10, 1, 4, 'JOÃO', '2026-03-04', '19:05:06', "
                           "0, 5, %4, %5, 1234.56, 3)")
                .arg(codigo).arg(QLatin1String(situacao), QLatin1String(tela),
                                 QLatin1String(desconto), QLatin1String(acrescimo)));
    }

    void item(int venda, int seq, const char *descricao, const char *obs, const char *valor)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, "
                           "DESCRICAO_SL, COD_BARRA, OBSERVACAO, QTD, PRECO, VALOR_ITEM, TOTAL) "
                           "VALUES (%1, %2, %3, 50, %4, '789%3', %5, 2, %6 / 2, %6, %6)")
                .arg(venda * 100 + seq).arg(venda).arg(seq)
                .arg(QString::fromUtf8(descricao), QLatin1String(obs), QLatin1String(valor)));
    }

    // The money columns of an order as committed, read by the test's own connection.
    QString dinheiroGravado(int codigo)
    {
        return coluna(QStringLiteral(
                   "SELECT SUBTOTAL || '|' || TAXA_ENTREGA || '|' || TOTAL || '|' || TROCO || '|' "
                   "|| PERCENTUAL || '|' || PERCENTUAL_ACRESCIMO || '|' || DESCONTO || '|' || "
                   "ACRESCIMO FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo))
            .value(0);
    }
};

} // namespace tavo::test
