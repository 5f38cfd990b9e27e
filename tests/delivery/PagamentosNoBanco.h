#pragma once

// A shop's forms of payment and an open order for the payment's tests (the finishing rules and
// the payment screen), with what finishing asks outside the database written down, and the
// record tables read back as text.

#include "FinalizaPagamento.h"
#include "ModuloTest.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tavo::test {

inline std::string fin(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

inline Currency finDin(const char *texto)
{
    return *Currency::parse(QString::fromUtf8(texto));
}

// Everything finishing asks outside the database, written down in order; the answers are set
// by the test.
class FakeEfeitosPagamento : public IEfeitosPagamento
{
public:
    QStringList chamadas;
    bool supervisor = true;
    bool pixConfirmado = true;
    bool temPix = true;
    bool impressoraAtiva = true;
    std::function<void()> aoImprimir;
    TPagamentoNFCe nfce;

    bool supervisorAutoriza(const QString &titulo) override
    {
        chamadas << QStringLiteral("supervisor: ") + titulo;
        return supervisor;
    }
    bool cobraPix(const TConfiguraPix &pix, int venda, Currency valor, QString &payload) override
    {
        chamadas << QStringLiteral("pix %1 %2 %3").arg(pix.chave).arg(venda).arg(valor.format(2));
        payload = QStringLiteral("PAYLOAD-%1").arg(venda);
        return pixConfirmado;
    }
    std::optional<TConfiguraPix> pixAtivo() override
    {
        if (!temPix)
            return std::nullopt;
        TConfiguraPix p;
        p.chave = QStringLiteral("CHAVE");
        return p;
    }
    bool impressoraBobina() override
    {
        chamadas << QStringLiteral("impressora");
        return impressoraAtiva;
    }
    void abreGaveta() override { chamadas << QStringLiteral("gaveta"); }
    void imprimePedido(int venda, int vias) override
    {
        chamadas << QStringLiteral("pedido %1 x%2").arg(venda).arg(vias);
        if (aoImprimir)
            aoImprimir();
    }
    void janelaNFCe(const TPagamentoNFCe &p) override
    {
        nfce = p;
        chamadas << QStringLiteral("nfce %1").arg(p.venda);
    }
    void enviaMensagem(const QString &texto, const QString &nome, const QString &telefone) override
    {
        chamadas << QStringLiteral("whatsapp %1 %2 %3").arg(telefone, nome, texto);
    }
};

inline const QDateTime FinAgora(QDate(2026, 3, 4), QTime(19, 5, 6));

// A shop with every form of payment (A cash, B on account, C credit in 3 after 30 days with a 3 %
// fee into account 9, D debit with 1,5 % next day, E Pix with 1 %, F cheque), the default
// customer 7, customer 8 with a WhatsApp and a limit of 100, and order 100 of 45 plus a fee of 5
// for customer 8, open.
class PagamentosNoBanco : public ModuloTest
{
protected:
    using ModuloTest::ModuloTest;

    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(FinAgora);
        const char *linhas[] = {
            "INSERT INTO EMPRESA (CODIGO, FANTASIA, ID_CAIXA_GERAL, ID_PLANO_VENDA, ID_PLANO_TAXA_CARTAO, "
            "LANCAR_CARTAO_CR, LANCA_PIX_CR, CHECA_LIMITE, ENVIAR_WHATSAPP) VALUES (1, 'PIZZARIA', 1, 5, 6, 'S', 'S', 'N', 'N')",
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) VALUES (1, 7)",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (1, 'SEM CLIENTE')",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (7, 'CONSUMIDOR')",
            "INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, WHATSAPP, LIMITE, CREDITO_USADO) "
            "VALUES (8, 'MARIA SOUZA', 'MARIA', '123.456.789-09', '(91)98765-4321', 100, 10)",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (1, 'DINHEIRO', 'A', 'D', 0, 0, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (2, 'À PRAZO', 'B', 'F', 0, 30, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (3, 'CARTÃO DE CRÉDITO', 'C', 'C', 3, 30, 3, 9, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (4, 'CARTÃO DE DÉBITO', 'D', 'E', 1.5, 1, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (5, 'PIX', 'E', 'B', 1, 0, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (6, 'CHEQUE', 'F', 'Q', 0, 30, 1, 0, 'S')",
            "INSERT INTO VENDAS_TERMINAIS (NOME, NVIAS) VALUES ('CAIXA1', 2)",
        };
        for (const char *s : linhas)
            sql(QString::fromUtf8(s));
        pedido(100, 8);
        dados->idUsuario = 4;
        dados->idCaixa = 6;
        dados->Lote = 12;
        dados->nometerminal = QStringLiteral("CAIXA1");
        dados->qryEmpresa.open();
        formas = FormasPagamentoAtivas(*dados);
    }

    void TearDown() override
    {
        Clock::setFixed({});
        ModuloTest::TearDown();
    }

    void pedido(int codigo, int cliente)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, TIPO, ID_CLIENTE, NOME, "
                           "FK_VENDEDOR, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO, CPF_NOTA) VALUES "
                           "(%1, 1, 'X', 'DELIVERY', 'R', %2, 'MARIA SOUZA', 3, 45, 5, 0, 0, 50, 0, '')")
                .arg(codigo).arg(cliente));
    }

    const TFormaPagamento &forma(const char *tecla) const
    {
        for (const TFormaPagamento &f : formas)
            if (f.tecla == QLatin1String(tecla))
                return f;
        throw std::runtime_error("no such form");
    }

    // The payments typed, as "A 100,00" pieces.
    TPagamentosEscolhidos escolhe(const TVendaPagamento &venda, const std::vector<std::pair<const char *, const char *>> & lista)
    {
        TPagamentosEscolhidos p;
        p.defineFatura(venda.devido());
        for (const auto &[tecla, valor] : lista)
            EXPECT_FALSE(p.adiciona(forma(tecla), finDin(valor)).has_value()) << tecla << " " << valor;
        return p;
    }

    TVendaPagamento venda(int codigo = 100)
    {
        return *LeVendaPagamento(*dados, codigo);
    }

    // Finishes order `codigo` with the payments, by key.
    bool finaliza(const std::vector<std::pair<const char *, const char *>> & lista,
                  TTeclaFinalizar tecla = TTeclaFinalizar::Finalizar, int codigo = 100)
    {
        const TVendaPagamento v = venda(codigo);
        const TPagamentosEscolhidos p = escolhe(v, lista);
        TFinalizaPagamento f(*dados, efeitos);
        f.FID_Usuario = 4;
        f.sControlarVias = controlarVias;
        const bool ok = f.Finaliza(tecla, v, p);
        passos = f.passos;
        return ok;
    }

    QStringList caixa()
    {
        return coluna(QStringLiteral(
            "SELECT TIPO_MOVIMENTO || '|' || EMISSAO || '|' || DOC || '|' || HISTORICO || '|' || ENTRADA || '|' || "
            "SAIDA || '|' || COALESCE(FKPLANO, '-') || '|' || COALESCE(FKCONTA, '-') || '|' || COALESCE(ECARTAO, '-') "
            "|| '|' || ID_USUARIO || '|' || FPG || '|' || COALESCE(FK_CARTAO, '-') || '|' || FKVENDA || '|' || "
            "TRANSFERENCIA || '|' || DT_CADASTRO || '|' || HORA_EMISSAO FROM CAIXA ORDER BY CODIGO"));
    }

    QStringList fpg()
    {
        return coluna(QStringLiteral(
            "SELECT VENDAS_MASTER || '|' || ID_FORMA || '|' || VALOR || '|' || FK_USUARIO || '|' || SITUACAO || '|' "
            "|| TIPO || '|' || TROCO || '|' || FEZ_TEF || '|' || FORMA FROM VENDAS_FPG ORDER BY CODIGO"));
    }

    QStringList receber()
    {
        return coluna(QStringLiteral(
            "SELECT DATA || '|' || FKCLIENTE || '|' || DOC || '|' || VALOR || '|' || DTVENCIMENTO || '|' || HISTORICO "
            "|| '|' || DESCONTO || '|' || JUROS || '|' || VRECEBIDO || '|' || VL_RESTANTE || '|' || SITUACAO || '|' || "
            "FKEMPRESA || '|' || FK_VENDA || '|' || TIPO || '|' || ID_VENDEDOR || '|' || FPG_VENDA || '|' || REMESSA "
            "|| '|' || REMESSA_REENVIAR || '|' || COALESCE(DATA_RECEBIMENTO, '-') FROM CRECEBER ORDER BY CODIGO"));
    }

    QString vendaGravada(int codigo = 100)
    {
        return coluna(QStringLiteral(
                          "SELECT SITUACAO || '|' || COALESCE(FLAG_NFCE, '-') || '|' || TIPO || '|' || COALESCE(LOTE, '-') "
                          "|| '|' || COALESCE(NECF, '-') || '|' || TROCO || '|' || TOTAL || '|' || COALESCE(FORMA_PAGAMENTO, '-') "
                          "|| '|' || CPF_NOTA || '|' || COALESCE(QRCODE_PIX, '-') FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo))
            .value(0);
    }

    QStringList movimento()
    {
        return coluna(QStringLiteral(
            "SELECT ID_CONTA_CAIXA || '|' || ID_USUARIO || '|' || HISTORICO || '|' || DATA || '|' || HORA || '|' || "
            "ENTRADA || '|' || TROCA || '|' || SAIDA || '|' || FKVENDA || '|' || LOTE FROM CONTAS_MOVIMENTO ORDER BY CODIGO"));
    }

    QString credito()
    {
        return coluna(QStringLiteral("SELECT CAST(CREDITO_USADO AS VARCHAR(20)) FROM PESSOA WHERE CODIGO = 8")).value(0);
    }

    // How many rows each record table holds: "VENDAS_FPG CAIXA CRECEBER CONTAS_MOVIMENTO".
    QString contagens()
    {
        return coluna(QStringLiteral(
                          "SELECT (SELECT COUNT(*) FROM VENDAS_FPG) || ' ' || (SELECT COUNT(*) FROM CAIXA) || ' ' || "
                          "(SELECT COUNT(*) FROM CRECEBER) || ' ' || (SELECT COUNT(*) FROM CONTAS_MOVIMENTO) FROM RDB$DATABASE"))
            .value(0);
    }

    FakeEfeitosPagamento efeitos;
    std::vector<TFormaPagamento> formas;
    QString controlarVias = QStringLiteral("Não");
    QStringList passos;
};

} // namespace tavo::test
