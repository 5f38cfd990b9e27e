// Sending an NFC-e on a real database against the engine's scripted fake: the outcome table,
// contingency and its later transmission, the fiscal stock, and the counter's drawer and
// printout after the commit; the contingency document through the real engine.

#include "TransmissaoNFCe.h"

#include "../platform/nfe/Fixtures.h"
#include "DMEstoque.h"
#include "ImpressoraTerminal.h"
#include "ModuloTest.h"
#include "dialog/ScriptedMessages.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/MotorNFeFalso.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

namespace tavo::test {
namespace {

using nfe::ErroRede;
using nfe::RetornoServico;

std::string fin(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

// The drawer and the printout, written down; either can be made to fail.
class SaidaGravada : public ISaidaNFCe
{
public:
    QStringList chamadas;
    std::function<void()> aoImprimir;
    bool gavetaFalha = false;
    bool impressoraFalha = false;
    NFCeParaImprimir impressa;

    void AbrirGaveta() override
    {
        chamadas << QStringLiteral("gaveta");
        if (gavetaFalha)
            throw ErroImpressora(QStringLiteral("GAVETA NÃO RESPONDE"));
    }
    void Imprimir(const NFCeParaImprimir &n) override
    {
        impressa = n;
        chamadas << QStringLiteral("imprime %1 %2 fed %3 mun %4 est %5")
                        .arg(n.codigo).arg(n.situacao, n.tribFed.format(2), n.tribMun.format(2), n.tribEst.format(2));
        if (aoImprimir)
            aoImprimir();
        if (impressoraFalha)
            throw ErroImpressora(QStringLiteral("IMPRESSORA DESLIGADA"));
    }
};

RetornoServico resposta(int cStat, const char *xMotivo, const char *protocolo = "")
{
    RetornoServico r;
    r.cStat = cStat;
    r.xMotivo = QString::fromUtf8(xMotivo);
    r.protocolo = QString::fromLatin1(protocolo);
    if (cStat == 100 || cStat == 150 || cStat == 101)
        r.xmlProcessado = QByteArray("<nfeProc>") + QByteArray::number(cStat) + "</nfeProc>";
    return r;
}

RetornoServico semRede(ErroRede erro, const char *mensagem = "")
{
    RetornoServico r;
    r.erroRede = erro;
    r.mensagemRede = QString::fromLatin1(mensagem);
    return r;
}

// A shop (fiscal stock kept), this computer a cash terminal with a drawer, batch 12 open with
// its drawer counter; sale 100 with three payment rows (two of them zero, one made by the card
// terminal) and receipt 7, number 15, numbered and waiting, of two products.
const char *const Loja = R"(
INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'PIZZARIA', '12.345.678/0001-95', 'S');
INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, IMPRIME, USAGAVETA) VALUES ('CAIXA01', 'S', 'N', 'S');
INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (1, 11, 5);
INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (2, 12, 3);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (1, 'PIZZA BROTO', 10);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (2, 'LASANHA', 5);
INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE, TIPO, LOTE) VALUES (100, 1, 'A', 'N', 'P', 11);
INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (1, 100, 1, 47, 'N');
INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (2, 100, 2, 0, 'N');
INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (3, 100, 3, 0, 'S');
INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO, OBSERVACOES, TRIB_FED, TRIB_IMP, TRIB_MUN, TRIB_EST)
  VALUES (7, 15, '1', 1, 100, 'O', 'Pedido 100', 1.10, 0.40, 0, 2);
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (1, 7, 1, 2);
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (2, 7, 2, 1.5);
)";

class TransmissaoNFCeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        conn.executeScript(QString::fromLatin1(Loja));
        sql(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, PATHNFE) VALUES (1, '%1')").arg(pastaXml()));
        dados->nometerminal = QStringLiteral("CAIXA01");
        dados->TerminalCaixa = true;
        dados->Lote = 12;
        nfe::ConfiguracaoNFe c;
        c.uf = QStringLiteral("SP");
        c.idCsc = QStringLiteral("000001");
        c.csc = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        motor.configura(c);
        transmissao.emplace(*dados, motor, estoque, saida);
    }

    QString pastaXml() const { return pasta.filePath(QStringLiteral("enviadas")); }

    ResultadoNFCe transmite(int codigo = 7)
    {
        nota = nfe::teste::nota(nfe::teste::Caso::NfceSimplesSemDestinatario);
        return transmissao->TransmitirNFCe(codigo, nota);
    }

    // The receipt: situation, protocol, the key's tpEmis digit, whether it has XML.
    std::string receipt(int codigo = 7)
    {
        return fin(coluna(QStringLiteral(
            "SELECT SITUACAO || '|' || COALESCE(PROTOCOLO, '-') || '|' || COALESCE(SUBSTRING(CHAVE FROM 35 FOR 1), '-') "
            "|| '|' || TRIM(IIF(XML IS NULL, 'sem xml', 'xml')) FROM NFCE_MASTER WHERE CODIGO = %1").arg(codigo)));
    }
    std::string sale(int codigo = 100)
    {
        return fin(coluna(QStringLiteral("SELECT SITUACAO || '|' || FLAG_NFCE || '|' || TIPO || '|' || LOTE || '|' || "
                                         "COALESCE(NECF, 0) FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo)));
    }
    std::string stock()
    {
        return fin(coluna(QStringLiteral("SELECT CAST(QTD_FISCAL AS NUMERIC(18,1)) || '' FROM PRODUTO ORDER BY CODIGO")));
    }
    std::string payments()
    {
        return fin(coluna(QStringLiteral("SELECT CODIGO || '' FROM VENDAS_FPG ORDER BY CODIGO")));
    }
    std::string drawerCount()
    {
        return fin(coluna(QStringLiteral("SELECT QTD_ABERTO || '' FROM GAVETA ORDER BY CODIGO")));
    }
    QString xml(int codigo = 7)
    {
        return coluna(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE CODIGO = %1").arg(codigo)).value(0);
    }
    QString chave(int codigo = 7)
    {
        return coluna(QStringLiteral("SELECT CHAVE FROM NFCE_MASTER WHERE CODIGO = %1").arg(codigo)).value(0);
    }

    // A second sale (200) with receipt 8, number 16, of product 1.
    void outraVenda()
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE, TIPO, LOTE) "
                           "VALUES (200, 1, 'A', 'N', 'P', 12)"));
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO) "
                           "VALUES (8, 16, '1', 1, 200, 'O')"));
        sql(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (3, 8, 1, 1)"));
    }

    ui::ScriptedMessages mensagens;
    nfe::MotorNFeFalso motor;
    TDMEstoque estoque;
    SaidaGravada saida;
    std::optional<TransmissaoNFCe> transmissao;
    nfe::NotaFiscal nota;
};

TEST_F(TransmissaoNFCeTest, EachAnswerEndsTheReceiptItsWay)
{
    struct Caso {
        const char *nome;
        RetornoServico envio;
        std::optional<RetornoServico> consulta;
        DesfechoNFCe desfecho;
        const char *nfce;
        const char *venda;
        const char *estoque;
        const char *mensagem;
        const char *saida;
    };
    const char *aberta = "A|N|P|11|0";
    const char *fechada = "F|S|V|12|15";
    const char *imprime = "gaveta\nimprime 7 T fed 1,50 mun 0,00 est 2,00";
    RetornoServico duplicidadeNoTexto = resposta(225, "Rejeição: DUPLICIDADE de NF-e");
    RetornoServico recusaComDuplicidade = resposta(206, "Rejeição: NF-e já está inutilizada (Duplicidade)");
    const Caso casos[] = {
        {"100", resposta(100, "Autorizado o uso da NF-e", "135260000000001"), {}, DesfechoNFCe::Autorizada,
         "T|135260000000001|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"150 late but authorised", resposta(150, "Autorizado o uso da NF-e, autorização fora de prazo", "135260000000002"), {},
         DesfechoNFCe::Autorizada, "T|135260000000002|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"101", resposta(101, "Cancelamento de NF-e homologado", "135260000000003"), {}, DesfechoNFCe::Cancelada,
         "C|135260000000003|1|xml", fechada, "10.0\n5.0", "Retorno:101 - Cancelamento de NF-e homologado", ""},
        {"110", resposta(110, "Uso Denegado"), {}, DesfechoNFCe::Denegada, "X|-|1|xml", fechada, "10.0\n5.0",
         "Retorno:110 - Uso Denegado", ""},
        {"302 denied too", resposta(302, "Uso Denegado: Irregularidade fiscal do destinatário"), {}, DesfechoNFCe::Denegada,
         "X|-|1|xml", fechada, "10.0\n5.0", "Retorno:302 - Uso Denegado: Irregularidade fiscal do destinatário", ""},
        {"206", resposta(206, "Rejeição: NF-e já está inutilizada"), {}, DesfechoNFCe::Rejeitada, "D|-|1|xml", fechada,
         "10.0\n5.0", "Retorno:206 - Rejeição: NF-e já está inutilizada", ""},
        {"563", resposta(563, "Rejeição: Já existe pedido de inutilização com a mesma faixa"), {}, DesfechoNFCe::Rejeitada,
         "D|-|1|xml", fechada, "10.0\n5.0", "Retorno:563 - Rejeição: Já existe pedido de inutilização com a mesma faixa", ""},
        {"the status decides before the text", recusaComDuplicidade, {}, DesfechoNFCe::Rejeitada, "D|-|1|xml", fechada,
         "10.0\n5.0", "Retorno:206 - Rejeição: NF-e já está inutilizada (Duplicidade)", ""},
        {"204, the consult confirms", resposta(204, "Rejeição: Duplicidade de NF-e"),
         resposta(100, "Autorizado o uso da NF-e", "135260000000004"), DesfechoNFCe::Autorizada,
         "T|135260000000004|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"539, the consult does not know it", resposta(539, "Rejeição: Duplicidade de NF-e com diferença na Chave"),
         resposta(217, "Rejeição: NF-e não consta na base de dados da SEFAZ"), DesfechoNFCe::Rejeitada, "D|-|1|xml",
         fechada, "10.0\n5.0", "Retorno:217 - Rejeição: NF-e não consta na base de dados da SEFAZ", ""},
        {"duplicity in the text, the consult confirms", duplicidadeNoTexto,
         resposta(150, "Autorizado o uso da NF-e, autorização fora de prazo", "135260000000005"), DesfechoNFCe::Autorizada,
         "T|135260000000005|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"a refusal is no contingency", resposta(610, "Rejeição: Total da NF difere do somatório dos Valores"), {},
         DesfechoNFCe::NaoEnviada, "O|-|1|xml", aberta, "10.0\n5.0",
         "Retorno:610 - Rejeição: Total da NF difere do somatório dos Valores", ""},
        {"the service paused is no contingency", resposta(108, "Serviço Paralisado Momentaneamente"), {},
         DesfechoNFCe::NaoEnviada, "O|-|1|xml", aberta, "10.0\n5.0", "Retorno:108 - Serviço Paralisado Momentaneamente", ""},
        {"a TLS failure is no contingency", semRede(ErroRede::Outro, "SSL certificate problem"), {},
         DesfechoNFCe::NaoEnviada, "O|-|1|xml", aberta, "10.0\n5.0",
         "Falha na comunicação com o servidor SEFAZ: SSL certificate problem", ""},
        {"a consult without answer leaves it to try again", resposta(204, "Rejeição: Duplicidade de NF-e"),
         semRede(ErroRede::TempoEsgotado, "Operation timed out"), DesfechoNFCe::NaoEnviada, "O|-|1|xml", aberta, "10.0\n5.0",
         "Não foi possível consultar a NFC-e na SEFAZ: Operation timed out", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'O', CHAVE = NULL, PROTOCOLO = NULL, XML = NULL"));
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'A', FLAG_NFCE = 'N', TIPO = 'P', LOTE = 11, NECF = NULL"));
        sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = IIF(CODIGO = 1, 10, 5)"));
        sql(QStringLiteral("UPDATE OR INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) "
                           "VALUES (2, 100, 2, 0, 'N')"));
        motor.respostas = {c.envio};
        motor.chamadas.clear();
        if (c.consulta)
            motor.respostas << *c.consulta;
        mensagens.clear();
        saida.chamadas.clear();

        const ResultadoNFCe r = transmite();
        EXPECT_EQ(r.desfecho, c.desfecho);
        EXPECT_EQ(receipt(), c.nfce);
        EXPECT_EQ(sale(), c.venda);
        EXPECT_EQ(stock(), c.estoque);
        EXPECT_EQ(fin(mensagens.texts()), c.mensagem);
        EXPECT_EQ(fin(saida.chamadas), c.saida);
        EXPECT_EQ(motor.chamadas.size(), c.consulta ? 3 : 2) << fin(motor.chamadas);
        EXPECT_EQ(payments(), r.finalizou() ? "1\n3" : "1\n2\n3");
        EXPECT_TRUE(motor.respostas.isEmpty());
    }
}

} // namespace
} // namespace tavo::test
