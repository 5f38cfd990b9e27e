#pragma once

// The riders' data the rider windows' tests share: a customer with an address, the forms of
// payment (by kind, by description only, inactive), two riders, open settlements (one with
// cash and expenses, one all empty) and a closed one, and paid delivery orders of 45,00 (40,00
// of lines and a fee of 5,00) made on demand.

#include "ModuloTest.h"

#include "constantes/FecharMotoboy.h"
#include "constantes/SituacaoPedido.h"
#include "db/Query.h"
#include "sys/Clock.h"

namespace tavo::test {

class MotoboyNoBanco : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(19, 30)));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (1, 'JOÃO DA SILVA')"));
        sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, "
                           "COMPLEMENTO, BAIRRO) VALUES (10, 1, 'CASA', 'RUA DAS FLORES', '12B', "
                           "'PERTO DA PRAÇA', 'CENTRO')"));
        sql(QStringLiteral("INSERT INTO ENTREGADOR (CODIGO, NOME) VALUES (1, 'RAFAEL')"));
        sql(QStringLiteral("INSERT INTO ENTREGADOR (CODIGO, NOME) VALUES (2, 'DIEGO')"));
        const char *formas[] = {
            "1, 'DINHEIRO', 'D', 'S'",          "2, 'À PRAZO', 'F', 'S'",
            "3, 'CARTÃO DE CRÉDITO', 'C', 'S'", "4, 'CARTÃO DE DÉBITO', 'E', 'S'",
            "5, 'PIX', 'B', 'S'",               "6, 'VALE REFEIÇÃO', 'V', 'S'",
            "7, 'Dinheiro', 'D', 'S'",          "8, 'PIX', NULL, 'S'",
            "9, 'CARTAO CREDITO', NULL, 'S'",   "10, 'INATIVA', 'D', 'N'",
        };
        for (const char *f : formas)
            sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) VALUES (%1)")
                    .arg(QString::fromUtf8(f)));
        sql(QStringLiteral("INSERT INTO FECHAMENTO_MOTOBOY (CODIGO, NOME_MOTOBOY, DATA_FECHAMENTO, "
                           "HORA_FECHAMENTO, ENTREGAS, DINHEIRO, FIADO, PIX, CARTAO, DESPESAS, GERAL, "
                           "SITUACAO) VALUES (1, 'RAFAEL', '2026-03-04', '18:00:00', 0, 20, 0, 0, 0, 5, 15, 'A')"));
        sql(QStringLiteral("INSERT INTO FECHAMENTO_MOTOBOY (CODIGO, NOME_MOTOBOY, SITUACAO) VALUES (2, 'DIEGO', 'A')"));
        sql(QStringLiteral("INSERT INTO FECHAMENTO_MOTOBOY (CODIGO, NOME_MOTOBOY, SITUACAO) VALUES (3, 'ANTIGO', 'F')"));
    }

    void TearDown() override
    {
        Clock::setFixed({});
        ModuloTest::TearDown();
    }

    // A delivery order of 45,00 (two lines of 20,00 and a fee of 5,00).
    void pedido(int codigo, SituacaoPedido situacao = SituacaoPedido::Pago,
                FecharMotoboy fecharMotoboy = FecharMotoboy::NoQuadro, const char *data = "2026-03-04",
                const char *tela = "DELIVERY")
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FECHAR_MOTOBOY, TELA, "
                           "ID_CLIENTE, ID_ENDERECO, NOME, DATA_EMISSAO, HORA_EMISSAO, SUBTOTAL, "
                           "TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO, FORMA_PAGAMENTO) "
                           "VALUES (%1, 1, '%2', '%3', '%5', 1, 10, 'JOÃO', '%4', '19:05:06', 40, 5, 0, 0, "
                           "45, 0, 'DINHEIRO')")
                .arg(codigo)
                .arg(Texto(situacao), Texto(fecharMotoboy), QLatin1String(data),
                     QLatin1String(tela)));
        for (int i = 1; i <= 2; ++i)
            sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, "
                               "DESCRICAO_SL, OBSERVACAO, QTD, PRECO, VALOR_ITEM, TOTAL) "
                               "VALUES (%1, %2, %3, 50, 'PIZZA %3', ' SEM CEBOLA', 1, 20, 20, 20)")
                    .arg(codigo * 10 + i).arg(codigo).arg(i));
    }

    // One row of a query, its columns joined by "|", money as "1.234,56", NULL as "<nulo>".
    std::string linha(const QString &consulta)
    {
        db::Query q(conn);
        q.setSql(consulta);
        q.open();
        if (q.isEmpty())
            return "<nenhuma>";
        QStringList partes;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Value &v = q.field(i).value();
            if (db::isNull(v))
                partes << QStringLiteral("<nulo>");
            else if (const auto *dinheiro = std::get_if<Currency>(&v))
                partes << dinheiro->format(2);
            else
                partes << q.field(i).asString();
        }
        return partes.join(QLatin1Char('|')).toStdString();
    }

    // A settlement's totals: ENTREGAS|DINHEIRO|FIADO|CARTAO|PIX|DESPESAS|GERAL|SITUACAO.
    std::string fechamento(int codigo)
    {
        return linha(QStringLiteral("SELECT ENTREGAS, DINHEIRO, FIADO, CARTAO, PIX, DESPESAS, GERAL, SITUACAO "
                                    "FROM FECHAMENTO_MOTOBOY WHERE CODIGO = %1").arg(codigo));
    }

    std::int64_t itens() { return scalar(conn, QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO_MOTOBOY_ITEM")); }

    std::optional<FecharMotoboy> fecharMotoboy(int venda)
    {
        return FecharMotoboyDe(QString::fromStdString(
            linha(QStringLiteral("SELECT FECHAR_MOTOBOY FROM VENDAS_MASTER WHERE CODIGO = %1").arg(venda))));
    }

    // Makes the database refuse a statement, as a failing disk or a lost lock would: every
    // insert into / update of the table raises once this runs.
    void falhaEm(const char *tabela, const char *evento, const QString &condicao = QStringLiteral("1 = 1"))
    {
        sql(QStringLiteral("CREATE EXCEPTION FALHA_TESTE 'falha provocada pelo teste'"));
        sql(QStringLiteral("CREATE TRIGGER FALHA_TESTE FOR %1 ACTIVE %2 POSITION 10 AS BEGIN "
                           "IF (%3) THEN EXCEPTION FALHA_TESTE; END")
                .arg(QLatin1String(tabela), QLatin1String(evento), condicao));
    }
};

} // namespace tavo::test
