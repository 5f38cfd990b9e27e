#pragma once

#include "FinalizaPagamento.h"

namespace tavo::bench {

// Nothing outside the database: no printer, no Pix, nothing asked.
class FakeEfeitosPagamento : public IEfeitosPagamento
{
public:
    bool supervisorAutoriza(const QString &) override { return true; }
    bool cobraPix(const TConfiguraPix &, int, Currency, QString &) override { return true; }
    std::optional<TConfiguraPix> pixAtivo() override { return std::nullopt; }
    bool impressoraBobina() override { return false; }
    void abreGaveta() override {}
    void imprimePedido(int, int) override {}
    void janelaNFCe(const TPagamentoNFCe &) override {}
    void enviaMensagem(const QString &, const QString &, const QString &) override {}
};

} // namespace tavo::bench
