#pragma once

#include <QAbstractTableModel>

#include <exception>
#include <iterator>
#include <utility>
#include <vector>

namespace tavo {

// A list read a page at a time as the view scrolls: the view asks for more (canFetchMore /
// fetchMore) until a page comes back short. The signal lives here, as a template cannot
// declare one.
class TModeloPaginado : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int Pagina = 100;

    using QAbstractTableModel::QAbstractTableModel;

    bool canFetchMore(const QModelIndex &parent) const override;

signals:
    // Reading a further page failed (the first page's failure is thrown by the search).
    void falhaLeitura(std::exception_ptr erro);

protected:
    bool m_fim = true;
};

// The rows read so far of a paged list. A list says how to read the page after its last row
// (lePaginaApos) and starts over with Recomeca; its columns and data() are its own.
template <class Linha>
class ModeloPaginado : public TModeloPaginado
{
public:
    using TModeloPaginado::TModeloPaginado;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_linhas.size());
    }

    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        std::vector<Linha> pagina;
        try {
            pagina = lePaginaApos(m_linhas.back());
        } catch (...) {
            // Asked for by the view from its own event handler: the failure goes to whoever
            // shows it, and the list stops growing until the next search.
            m_fim = true;
            emit falhaLeitura(std::current_exception());
            return;
        }
        m_fim = int(pagina.size()) < Pagina;
        if (pagina.empty())
            return;
        const int inicio = int(m_linhas.size());
        beginInsertRows({}, inicio, inicio + int(pagina.size()) - 1);
        m_linhas.insert(m_linhas.end(), std::make_move_iterator(pagina.begin()),
                        std::make_move_iterator(pagina.end()));
        endInsertRows();
    }

protected:
    // The page after `ultima`, the last row read.
    virtual std::vector<Linha> lePaginaApos(const Linha &ultima) = 0;

    // The list holds `primeira`, the search's first page; `durante` changes the search's own
    // state within the reset, so the view sees both at once.
    template <class Durante>
    void Recomeca(std::vector<Linha> primeira, Durante &&durante)
    {
        beginResetModel();
        std::forward<Durante>(durante)();
        m_fim = int(primeira.size()) < Pagina;
        m_linhas = std::move(primeira);
        endResetModel();
    }
    void Recomeca(std::vector<Linha> primeira)
    {
        Recomeca(std::move(primeira), [] {});
    }

    // The row, or none outside the list.
    const Linha *LinhaEm(int linha) const
    {
        return linha >= 0 && linha < int(m_linhas.size()) ? &m_linhas[size_t(linha)] : nullptr;
    }

    std::vector<Linha> m_linhas;
};

} // namespace tavo
