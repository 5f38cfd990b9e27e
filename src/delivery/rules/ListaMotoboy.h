#pragma once

#include "db/Currency.h"
#include "db/Query.h"

#include <QDate>
#include <QString>

namespace tavo {

// The delivery orders of a period that are paid and not yet settled with the riders ('F'), or
// already settled ('M'), and the settling itself, without their window.
class TListaMotoboy
{
public:
    enum class Situacao { Aberto, Fechado };

    explicit TListaMotoboy(db::Connection &conexao);

    // The listed orders, each with its delivery address and rider; the lines of the current one.
    db::Query qryVenda;
    db::Query qryItem;

    // The orders issued from `inicio` to `fim` (both days included) of the delivery screen in
    // the situation: 'F' for Aberto, 'M' for Fechado.
    void Lista(const QDate &inicio, const QDate &fim, Situacao situacao);
    void ListaAbertos(const QDate &inicio, const QDate &fim) { Lista(inicio, fim, Situacao::Aberto); }
    void ListaFechados(const QDate &inicio, const QDate &fim) { Lista(inicio, fim, Situacao::Fechado); }

    // "FECHAR MOTOBOY": every listed order still paid ('F'), in the list and in the database,
    // becomes settled ('M'), all in one transaction; the rows stay listed. Returns how many were
    // settled. When the database refuses one, nothing is settled and the list is read again.
    int FechaMotoboy();

    // The sum of the current order's VALOR_ITEM.
    Currency TotalItens();

    // What "FECHAR MOTOBOY" tells once it has run, whatever it settled.
    static QString MsgFechados();
    static QString Titulo();  // the caption of that message

private:
    void abreItens();

    db::Connection &m_conexao;
};

} // namespace tavo
