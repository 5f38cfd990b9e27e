#pragma once

#include "constantes/SituacaoPedido.h"
#include "db/Currency.h"
#include "db/Query.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tavo {

// What the order's and its lines' VIRTUAL_SITUACAO show for a stored SITUACAO: "ABERTO" for
// an open one, "FECHADO" for a paid one, "" for any other.
QString SituacaoExibida(const QString &situacao);

// The order of the card the user chose, with the lookups the detail panel shows and its lines.
// Every post or delete of qryVenda recomputes the order's totals (AtualizaTotais) with the fee
// and change captured when it went into editing.
class TPedidoCarregado : public QObject
{
    Q_OBJECT

public:
    explicit TPedidoCarregado(db::Connection &conexao, QObject *parent = nullptr);

    // The price tables of the company (qryTabela), a lookup of the loaded order.
    void AbreTabelas(int empresa);
    // Loads the card's order: its delivery address, then CarregaVenda.
    void Carrega(int codigo, int idEndereco, const QString &tela);
    void CarregaVenda(int codigo, const QString &tela);
    // Nothing loaded: the detail panel goes blank.
    void Limpa();
    bool Carregado() const { return qryVenda.isActive() && !qryVenda.isEmpty(); }
    int Codigo() const;
    // The loaded order's SITUACAO; none when nothing is loaded or for a letter not in the table.
    std::optional<SituacaoPedido> Situacao() const;

    Currency cTaxaEntrega;
    Currency cTroco;

    db::Query qryVenda;
    db::Query qryItem;
    db::Query qryEndereco;
    db::Query qryTabela;

signals:
    // The loaded order or its lines changed (loaded, cleared, posted, refreshed).
    void mudou();

private:
    void calculaVenda(db::Query &q);
    void calculaItem(db::Query &q);
    void aposGravar();

    struct Privado;
    std::shared_ptr<Privado> d;
};

} // namespace tavo
