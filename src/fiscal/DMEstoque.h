#pragma once

#include "DataModule.h"
#include "db/Currency.h"

#include <QString>

namespace tavo {

namespace db {
class Connection;
}

// Quantities are exact decimals (NUMERIC(18,3) fits the four decimals of the money type).
using Quantidade = Currency;

// The one place that changes stock quantities: the physical (QTD_ATUAL, kind "R") and fiscal
// (QTD_FISCAL, kind "F") stock of a product, the stock of a grid variant, a kit's components.
// Directions are "E" (in) and "S" (out).
class TDMEstoque : public TDataModule
{
    Q_OBJECT

public:
    explicit TDMEstoque(QObject *parent = nullptr);

    // The connection the routines work on: Dados->Conexao unless set (tests).
    void setConexao(db::Connection *conexao);

    virtual void AtualizaEstoque(int produto, Quantidade quantidade, Quantidade quantidadeAnterior,
                         const QString &movimento, const QString &tipo);
    virtual void AtualizaGrade(int produto, int grade, Quantidade quantidade, const QString &movimento, Currency preco);
    virtual void AtualizaComposicao(int produto, Quantidade quantidade, Quantidade quantidadeAnterior,
                            const QString &movimento, const QString &tipo);
    virtual void AtualizaEstoqueFiscal(const QString &tabela, int codigo, const QString &movimento, const QString &fiscal);
    virtual void AtualizaEstoqueReal(const QString &tabela, int codigo, const QString &movimento, int fkVenda);

private:
    db::Connection &conexao();
    db::Connection *m_conexao = nullptr;
};

} // namespace tavo
