#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <stdexcept>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace tavo::db {
class Query;
}

namespace tavo::ui {

// The query has a row to show: a current one, or a new one being written into an empty set.
bool temLinha(const db::Query &q);

// How a line edit's text is kept in its column.
enum class Guarda {
    Texto,    // as shown; a masked field with no letter or digit typed is empty
    Digitos,  // only its digits (postal codes, phones typed through a mask)
    Inteiro,  // a whole number; empty is NULL
    Valor,    // money "1.234,56"; empty is NULL
    Data,     // "dd/mm/aaaa"; no digit typed is NULL
};

// A control whose text cannot go into its column: the message to show, and the control.
class CampoRecusado : public std::runtime_error
{
public:
    CampoRecusado(const QString &mensagem, QWidget *campo)
        : std::runtime_error(mensagem.toStdString()), controle(campo) {}
    QWidget *controle;
};

// The controls of a window bound to the columns of a query's current row: `carrega` shows the
// row in them, `guarda` writes back what the user changed. Line edits, lists (the item's
// stored code, Qt::UserRole, when the items carry one, else the item's text), check boxes
// ('S' ticked, 'N' not), plain text editors and date editors (NULL shown as the editor's
// minimum date).
class CamposLigados
{
public:
    explicit CamposLigados(db::Query &query) : m_query(query) {}

    db::Query &query() const { return m_query; }

    void liga(QLineEdit *controle, const QString &coluna, Guarda guarda = Guarda::Texto);
    void liga(QComboBox *controle, const QString &coluna);
    void liga(QCheckBox *controle, const QString &coluna);
    void liga(QPlainTextEdit *controle, const QString &coluna);
    void liga(QDateEdit *controle, const QString &coluna);

    // The current row into every control; every control empty when the query is closed or
    // has no row.
    void carrega();
    // What differs from the row written into it, the row put into editing first when it is
    // browsing (as a person typing into a bound field does); true when anything was written.
    // Nothing is written when the query is closed or has no row. A text the column cannot take
    // throws CampoRecusado, the columns before it already written.
    bool guarda();
    // Only the columns of this control (see guarda).
    bool guarda(const QWidget *controle);

    // The first control bound to the column (exact name), or nullptr.
    QWidget *controle(const QString &coluna) const;
    // The column of the control, or an empty text.
    QString coluna(const QWidget *controle) const;
    // The caption of the column's control as the window shows it: the label whose buddy it is
    // (or a check box's own text), without its mnemonic and its key (" | F2"); an empty text
    // when the column has no control or the control no caption.
    QString rotulo(const QString &coluna) const;

private:
    enum class Tipo { Linha, Lista, Marca, Texto, Data };
    struct Ligacao
    {
        QPointer<QWidget> controle;
        QString coluna;
        Tipo tipo;
        Guarda guarda = Guarda::Texto;
    };

    bool temLinha() const;
    void mostra(const Ligacao &l);
    void limpa(const Ligacao &l);
    bool grava(const Ligacao &l);

    db::Query &m_query;
    QList<Ligacao> m_ligacoes;
};

} // namespace tavo::ui
