#pragma once

#include "ModeloPaginado.h"
#include "db/Query.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavo {

// A LIKE pattern for what the user typed, compared with a column of `largura` characters:
// "%" and "_" typed are characters, not wildcards (db::likeLiteral), "%" around the text when
// `contem` (the values containing it), one "%" after it otherwise (the values starting with
// it). Nothing when no value of the column can match: a text longer than the column, or one
// with a character the database's code page (Windows-1252) cannot hold, which would make the
// statement fail instead of matching nothing. The statement takes the pattern as
// CAST(:P AS VARCHAR(LarguraPadrao(largura))).
std::optional<QString> PadraoLike(const QString &texto, int largura, bool contem);
constexpr int LarguraPadrao(int largura)
{
    return 2 * largura + 2;
}

// A row of the customer search.
struct LinhaCliente
{
    int codigo = 0;
    QString razao;
    QString celular1;
    QString whatsapp;
};

// The customer search's list: the active customers (CLI and ATIVO 'S') whose name contains
// the text (a text with any character other than 0-9, a blank or a phone's marks included,
// compared in upper case) or whose mobile contains it (digits only; the empty text lists every
// customer with a mobile), in CODIGO order. Only the columns shown and needed are read, a page
// at a time as the list scrolls (keyset: the next page starts after the last CODIGO read), so a
// keystroke costs one page whatever the number of customers, and every match stays reachable by
// scrolling.
class TPesquisaClientes : public ModeloPaginado<LinhaCliente>
{
    Q_OBJECT

public:
    enum Coluna { ColCodigo, ColNome, ColCelular, NumColunas };

    explicit TPesquisaClientes(db::Connection &conexao, QObject *parent = nullptr);

    // Runs the search for the text: the list is reset and holds the first page.
    void Pesquisa(const QString &texto);
    // The last search again (after a customer was added or changed).
    void Repete() { Pesquisa(m_texto); }
    const QString &Texto() const { return m_texto; }
    // The statement a search text runs (by name or by mobile).
    static QString SqlPagina(const QString &texto);

    // The row's customer; 0 / empty outside the list.
    int Codigo(int linha) const;
    QString WhatsApp(int linha) const;
    // The row of a customer already read, or -1.
    int LinhaDe(int codigo) const;
    // What to search to find customer `codigo` as it is stored: its mobile, or its name when it
    // has none (empty for no such customer).
    QString TextoQueAcha(int codigo);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LinhaCliente> lePagina(const QString &sql, const QString &padrao, int ultimo);
    std::vector<LinhaCliente> lePaginaApos(const LinhaCliente &ultima) override;

    db::Query m_pagina;
    QString m_texto;
    std::optional<QString> m_padrao;
};

// The addresses of one customer whose street contains a text (compared in upper case), for
// the customer search's address list: CODIGO, NOME, ENDERECO, BAIRRO.
class TEnderecosCliente
{
public:
    explicit TEnderecosCliente(db::Connection &conexao);

    void Filtra(int cliente, const QString &texto);
    // The address in that row of qryEndereco, 0 outside it.
    int Codigo(int linha) const;

    db::Query qryEndereco;
};

} // namespace tavo
