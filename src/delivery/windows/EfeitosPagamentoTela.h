#pragma once

#include "FinalizaPagamento.h"

#include <QPointer>

class QWidget;

namespace tavo {

// The program's side effects of finishing a payment: the supervisor window, the Pix window,
// the fiscal module's roll printer and drawer, the order print and the messaging gateway. The
// windows it opens belong to `janela`.
class TEfeitosPagamentoTela : public IEfeitosPagamento
{
public:
    explicit TEfeitosPagamentoTela(QWidget *janela);

    bool supervisorAutoriza(const QString &titulo) override;
    bool cobraPix(const TConfiguraPix &pix, int venda, Currency valor, QString &payload) override;
    std::optional<TConfiguraPix> pixAtivo() override;
    bool impressoraBobina() override;
    void abreGaveta() override;
    void imprimePedido(int venda, int vias) override;
    // The NFC-e window, captioned with the sale, over the payment screen.
    void janelaNFCe(const TPagamentoNFCe &pagamento) override;
    void enviaMensagem(const QString &texto, const QString &nome, const QString &telefone) override;

private:
    QPointer<QWidget> m_janela;
};

} // namespace tavo
