#pragma once

// The menu the product pickers' tests share: brands, products of four groups (one inactive,
// one off the menu, one without brand or barcode, one lower case, stock above and below zero)
// and the add-ons of two groups.

#include "ModuloTest.h"

#include "Dados.h"

#include <QString>

namespace tavo::test {

class ProdutosNoBanco : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, RAZAO) VALUES (1, 'PIZZARIA DO PORTO', 'PORTO LTDA')"));
        for (const char *m : {"1, 'COCA-COLA'", "2, 'SADIA'", "3, 'D''ORO'"})
            sql(QStringLiteral("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (%1)").arg(QLatin1String(m)));
        // CODIGO, DESCRICAO, COMPLEMENTO, CODBARRA, REFERENCIA, APLICACAO, FK_MARCA, GRUPO, ATIVO,
        // RESTAUTANTE, PR_VENDA, QTD_ATUAL
        const char *produtos[] = {
            "1, 'PIZZA CALABRESA', 'MOLHO, MUSSARELA E CALABRESA', '7891000000011', 'REF-10', 'FORNO', 2, 1, 'S', 'S', 30, 5",
            "2, 'PIZZA MARGUERITA', 'TOMATE E MANJERICÃO', '7891000000028', 'REF-20', 'FORNO', 2, 1, 'S', 'S', 32, 0",
            "3, 'PIZZA PORTUGUESA', NULL, '7891000000035', NULL, NULL, NULL, 1, 'N', 'S', 35, 4",
            "4, 'CALZONE DE CALABRESA', NULL, '7891000000042', NULL, NULL, NULL, 2, 'S', 'S', 28, 3",
            "5, 'REFRIGERANTE 2L', 'GARRAFA PET', '7894900011517', 'CC2L', 'BEBIDA GELADA', 1, 3, 'S', 'N', 12, 10",
            "6, 'MINI PIZZA D''ORO', NULL, NULL, NULL, NULL, 3, 2, 'S', 'S', 9.9, -1",
            "7, 'AÇAÍ NA TIGELA', '500 ML', '7891000000073', NULL, NULL, NULL, 4, 'S', 'S', 15, 2",
            "8, 'CALDO VERDE', NULL, '7891000000080', NULL, NULL, NULL, 4, 'S', 'S', 18.5, 0",
            "9, 'pizza de chocolate', NULL, '7891000000097', NULL, NULL, NULL, 2, 'S', 'S', 34, 1",
        };
        for (const char *p : produtos)
            sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, COMPLEMENTO, CODBARRA, REFERENCIA, APLICACAO, "
                               "FK_MARCA, GRUPO, ATIVO, RESTAUTANTE, PR_VENDA, QTD_ATUAL) VALUES (%1)")
                    .arg(QString::fromUtf8(p)));
        const char *adicionais[] = {"1, 1, 'BACON', 3", "2, 1, 'CHEDDAR', 2.5", "3, 1, '+ CATUPIRY', 4",
                                    "4, 1, 'MOLHO D''ALHO', 1", "5, 2, 'OVO', 2"};
        for (const char *a : adicionais)
            sql(QStringLiteral("INSERT INTO ADICIONAL (CODIGO, ID_GRUPO, DESCRICAO, PRECO) VALUES (%1)")
                    .arg(QString::fromUtf8(a)));
        dados->qryEmpresa.open();
    }

    // The company's search settings, as the windows read them.
    void configura(const char *codBarra, const char *porParte, const char *checaEstoque)
    {
        sql(QStringLiteral("UPDATE EMPRESA SET PESQUISA_POR_CODBARRA = '%1', PESQUISA_POR_PARTE = '%2', "
                           "CHECA_ESTOQUE_FISCAL = '%3'")
                .arg(QLatin1String(codBarra), QLatin1String(porParte), QLatin1String(checaEstoque)));
        dados->qryEmpresa.refresh();
    }
};

} // namespace tavo::test
