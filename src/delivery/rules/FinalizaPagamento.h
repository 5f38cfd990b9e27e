#pragma once

#include "PagamentoNFCe.h"
#include "PagamentosEscolhidos.h"
#include "Pix.h"
#include "VendaPagamento.h"
#include "db/Query.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavo {

class TDados;

// What finishing a payment asks of the world outside the database: the supervisor, the Pix
// charge, the drawer, the printer, the fiscal receipt window and the customer's message. The
// program's own (TEfeitosPagamentoTela, with the payment screen) drives the real ones; tests
// put a recorder in its place.
class IEfeitosPagamento
{
public:
    virtual ~IEfeitosPagamento() = default;
    // The supervisor gate with this heading: true when a supervisor authorised.
    virtual bool supervisorAutoriza(const QString &titulo) = 0;
    // Shows the Pix charge and waits: true when the attendant confirmed it was received.
    // `payload` receives the text the QR code carries.
    virtual bool cobraPix(const TConfiguraPix &pix, int venda, Currency valor, QString &payload) = 0;
    // The shop's active Pix account, or nothing.
    virtual std::optional<TConfiguraPix> pixAtivo() = 0;
    // Configures the roll printer of this terminal: true when it is active.
    virtual bool impressoraBobina() = 0;
    // Opens drawer 1 of the roll printer.
    virtual void abreGaveta() = 0;
    // Prints `vias` copies of the order note (with the on-account note when it has one).
    virtual void imprimePedido(int venda, int vias) = 0;
    // The fiscal receipt window over the payment, until it closes.
    virtual void janelaNFCe(const TPagamentoNFCe &pagamento) = 0;
    // Hands the closing message to the gateway.
    virtual void enviaMensagem(const QString &texto, const QString &nome, const QString &telefone) = 0;
};

// The three finishing keys of the payment screen.
enum class TTeclaFinalizar { NFCe /* F4 */, Dav /* F5 */, Finalizar /* F6 */ };

// Finishing a payment: every gate first (the order still open, a real customer for on account
// and cheque, the credit limit, every Pix charge confirmed), then all the sale's records in one
// transaction committed once (change, payment rows, ledger, receivables, credit used, the order
// paid, the till movement, the payment text), then, each on its own and told when it fails,
// the key's drawer, print, fiscal receipt and message. A failure before the commit leaves
// nothing written, so finishing again writes each record once.
class TFinalizaPagamento
{
public:
    TFinalizaPagamento(TDados &dados, IEfeitosPagamento &efeitos);
    ~TFinalizaPagamento();

    // Who receives (FK_USUARIO of the payment rows and of the cash row) and the copies rule
    // ([DELIVERY] CONTROLAR VIAS).
    int FID_Usuario = 0;
    QString sControlarVias;

    // The key pressed, for `venda` with `pagamentos`: true when the order is paid (the screen
    // closes), false when a gate stopped it or the records failed (nothing written; the
    // reason was shown).
    bool Finaliza(TTeclaFinalizar tecla, const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos);

    // After Finaliza: the records were written.
    bool var_Finalizou = false;
    // The steps after the commit, in the order they ran (for the log and the tests).
    QStringList passos;

    // The gates alone: true when every one passed. `qrcode` gets the last Pix payload.
    bool Portoes(const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos, QString &qrcode);
    // The records alone, in one transaction (throws, having written nothing, on any failure).
    void GravaRegistros(const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos,
                        const QString &qrcode);

    // The steps after the records (each throws on failure; Finaliza shows it and goes on).
    void Abrir_Gaveta();
    void Imprimir_Pedido(int venda, bool aPrazo);
    void Finalizar_NFCe(const TVendaPagamento &venda, const TPagamentosEscolhidos &pagamentos);
    void EnviarWhatsApp(int venda);

    // The customer's exposure at the credit gate: open receivables plus `valor`.
    Currency Exposicao(int cliente, Currency valor);
    // The text of the payment (VENDAS_MASTER.FORMA_PAGAMENTO): "DINHEIRO - 30,00 - PIX - 20,00".
    static QString TextoFormas(const TPagamentosEscolhidos &pagamentos);
    // The order message's text (backslash-n for each line break, as the gateway takes it).
    static QString TextoMensagem(int venda, Currency total, const QString &formas);

    static QString MsgClienteInvalido();
    static QString MsgClienteBloqueado();
    static QString MsgSemPix();
    static QString MsgPedidoFechado();
    static QString MsgValorMudou();
    static QString MsgWhatsApp();
    static QString MsgEscolhaForma(TTeclaFinalizar tecla);
    static QString MsgNaoGravado();

private:
    struct Empresa;
    const Empresa &empresa();
    Empresa leEmpresa();
    db::Query &credito(int cliente);
    std::map<QString, int> pagamentosExistentes(int venda);
    void lancaCaixa(const Empresa &e, int venda, const TPagamentoSelecionado &p);
    // One ledger row of the sale, written with the others by gravaCaixa.
    void adicionaCaixa(const QString &tipo, const QDate &emissao, const QString &doc, const QString &historico,
                       Currency entrada, Currency saida, int plano, int conta, const QString &cartao,
                       int usuario, int empresa, int venda, int fpg, int fkCartao);
    void gravaCaixa();
    void passo(const char *nome, const std::function<void()> &f);
    db::Query &consulta(const QString &sql);
    db::Value umValor(const QString &sql, std::initializer_list<std::pair<const char *, db::Value>> params);

    TDados &m_dados;
    IEfeitosPagamento &m_efeitos;
    std::map<QString, std::unique_ptr<db::Query>> m_consultas;
    std::unique_ptr<Empresa> m_empresa;
    // The sale's ledger rows (each column's value), written together by gravaCaixa.
    using LinhaCaixa = std::vector<std::pair<const char *, db::Value>>;
    std::vector<LinhaCaixa> m_caixa;
};

} // namespace tavo
