#include "NFCeFixture.h"

#include "ErroNFCe.h"
#include "db/Query.h"

namespace tavo::test::nfce {

void criaCadastros(db::Connection &c)
{
    c.executeScript(QStringLiteral(R"(
INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, IM, CRT, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, ID_CIDADE,
  CIDADE, UF, CEP, FONE, ID_UF, INFORMAR_GTIN, OBSNFCE, RESPONSAVEL_TECNICO, EXIBE_ESTOQUE_FISCAL)
  VALUES (1, 'PIZZARIA TESTE LTDA', 'PIZZARIA DO TAVO', '12.345.678/0001-95', '111.222.333.444', '', 1,
  'RUA DAS FLORES', '100', 'LOJA 2', 'CENTRO', 3550308, 'SAO PAULO', 'SP', '01001-000', '(11) 3333-4444', 35, 'S',
  'Volte sempre', 'S', 'S');
INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, CRT, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, UF, CEP,
  FONE, ID_UF, INFORMAR_GTIN, RESPONSAVEL_TECNICO, EXIBE_ESTOQUE_FISCAL)
  VALUES (2, 'PIZZARIA TESTE LTDA', 'FILIAL', '12.345.678/0001-95', '111.222.333.444', 3, 'AV PAULISTA', '1000',
  'BELA VISTA', 3550308, 'SAO PAULO', 'SP', '01310-100', '1133334444', 35, 'N', 'N', 'N');
INSERT INTO VENDAS_PARAMETROS (EMPRESA, AMBIENTE, TIPO_APLICATIVO, VERSAODF) VALUES (1, 1, 'N', 4);
INSERT INTO VENDAS_PARAMETROS (EMPRESA, AMBIENTE, TIPO_APLICATIVO, VERSAODF) VALUES (2, 1, 'N', 4);
INSERT INTO CONFIG (EMPRESA, CNPJ, CONTATO, FONE1, EMAIL_SUPORTE) VALUES ('SUPORTE', '99.888.777/0001-00',
  'Ana Suporte', '(11) 98888-7777', 'suporte@example.com');
INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, NUMERACAO_INICIAL, EH_CAIXA) VALUES ('CAIXA01', '1', 100, 'S');
INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, NUMERACAO_INICIAL, EH_CAIXA) VALUES ('CAIXA02', '1', 100, 'S');
INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, NUMERACAO_INICIAL, EH_CAIXA) VALUES ('CAIXA03', '2', 0, 'S');
INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, TIPO, NCM, CFOP, CSTICMS, CSOSN, CSTS, CEST, ALIQ_ICM, ALIQ_PIS,
  ALIQ_COF, CODBARRA, ORIGEM, QTD_FISCAL) VALUES (1, 'PIZZA MUSSARELA', 'UN', '00', '21069090', '5102', '000', '102',
  '01', '1703600', 18, 0.65, 3, '7891000100103', 0, 50);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, TIPO, NCM, CFOP, CSTICMS, CSOSN, CSTS, CEST, ALIQ_ICM, ALIQ_PIS,
  ALIQ_COF, CODBARRA, ORIGEM, QTD_FISCAL) VALUES (2, 'REFRIGERANTE 2L', 'UN', '00', '22021000', '5405', '060', '500',
  '04', '0300700', 0, 0, 0, 'SEM GTIN', 2, 50);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, NCM, CFOP, CSTICMS, CSOSN, CSTS) VALUES (3, 'SEM IBPT', 'UN',
  '99999999', '5102', '000', '102', '01');
INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, NCM, CFOP, CSTICMS, CSOSN, CSTS, ALIQ_ICM, ALIQ_PIS, ALIQ_COF,
  QTD_FISCAL) VALUES (4, 'SUBSTITUTO', 'KG', '21069090', '5102', '000', '102', '01', 18, 0.65, 3, 100);
INSERT INTO IBPT (CODIGO, EX, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL)
  VALUES ('21069090', NULL, '4.20', '13.45', '18.00', '0.00');
INSERT INTO IBPT (CODIGO, EX, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL)
  VALUES ('22021000', NULL, '10,5', '', '12.00', '1.5');
)"));
    c.commit();
}

void criaVenda(db::Connection &c, int codigo, const QList<Linha> &linhas, const char *desconto, const char *acrescimo,
               const char *taxa, int empresa)
{
    Currency subtotal;
    db::Query l(c);
    l.setSql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, ID_PRODUTO_SIMILAR, QTD, "
                            "PRECO, VALOR_ITEM, TOTAL) VALUES (:C, :V, :I, :P, :S, :Q, :PR, :VI, :VI)"));
    int item = 0;
    for (const Linha &x : linhas) {
        ++item;
        l.paramByName("C").setAsInteger(codigo * 100 + item);
        l.paramByName("V").setAsInteger(codigo);
        // Lines in ITEM order whatever order they were written in.
        l.paramByName("I").setAsInteger(item);
        l.paramByName("P").setAsInteger(x.produto);
        if (x.similar)
            l.paramByName("S").setAsInteger(x.similar);
        else
            l.paramByName("S").clear();
        l.paramByName("Q").setAsCurrency(money(x.qtd));
        l.paramByName("PR").setAsCurrency(money(x.preco));
        l.paramByName("VI").setAsCurrency(money(x.valor));
        l.execSql();
        subtotal += money(x.valor);
    }
    db::Query v(c);
    v.setSql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, "
                            "FK_VENDEDOR, CPF_NOTA, OBSERVACOES, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_ENTREGA, TOTAL, "
                            "TIPO_DESCONTO, TROCO) VALUES (:C, :E, 7, 1, 3, 2, '', 'Sem cebola', :S, :D, :A, :T, :TOTAL, "
                            "'VALOR', 0)"));
    v.paramByName("C").setAsInteger(codigo);
    v.paramByName("E").setAsInteger(empresa);
    v.paramByName("S").setAsCurrency(subtotal);
    v.paramByName("D").setAsCurrency(money(desconto));
    v.paramByName("A").setAsCurrency(money(acrescimo));
    v.paramByName("T").setAsCurrency(money(taxa));
    v.paramByName("TOTAL").setAsCurrency(subtotal - money(desconto) + money(acrescimo) + money(taxa));
    v.execSql();
    c.commit();
}

QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroNFCe &e) {
        return e.mensagem();
    }
    return {};
}

} // namespace tavo::test::nfce
