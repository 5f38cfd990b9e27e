#include "CamposLigados.h"

#include "db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

namespace tavo::ui {

namespace {

const QString FormatoData = QStringLiteral("dd/MM/yyyy");

bool temLetraOuDigito(const QString &texto)
{
    for (const QChar c : texto)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

QString digitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

// The text a line edit holds: an input mask gives back its literals even with nothing typed.
QString textoDaLinha(const QLineEdit *e)
{
    const QString t = e->text();
    return e->inputMask().isEmpty() || temLetraOuDigito(t) ? t : QString();
}

bool listaComCodigos(const QComboBox *c)
{
    return c->count() > 0 && c->itemData(0, Qt::UserRole).isValid();
}

QString textoDaLista(const QComboBox *c)
{
    if (c->currentIndex() < 0)
        return c->isEditable() ? c->currentText() : QString();
    return listaComCodigos(c) ? c->itemData(c->currentIndex(), Qt::UserRole).toString() : c->currentText();
}

// A value as the column would hold it: NULL, or its text in one canonical form.
using Valor = std::optional<db::Value>;

} // namespace

void CamposLigados::liga(QLineEdit *controle, const QString &coluna, Guarda guarda)
{
    m_ligacoes.append({controle, coluna, Tipo::Linha, guarda});
}

void CamposLigados::liga(QComboBox *controle, const QString &coluna)
{
    m_ligacoes.append({controle, coluna, Tipo::Lista});
}

void CamposLigados::liga(QCheckBox *controle, const QString &coluna)
{
    m_ligacoes.append({controle, coluna, Tipo::Marca});
}

void CamposLigados::liga(QPlainTextEdit *controle, const QString &coluna)
{
    m_ligacoes.append({controle, coluna, Tipo::Texto});
}

void CamposLigados::liga(QDateEdit *controle, const QString &coluna)
{
    m_ligacoes.append({controle, coluna, Tipo::Data});
}

bool temLinha(const db::Query &q)
{
    return q.isActive() && (q.isEditing() || !q.isEmpty());
}

bool CamposLigados::temLinha() const
{
    return ui::temLinha(m_query);
}

void CamposLigados::carrega()
{
    const bool linha = temLinha();
    for (const Ligacao &l : std::as_const(m_ligacoes)) {
        if (!l.controle)
            continue;
        if (linha && m_query.findField(l.coluna))
            mostra(l);
        else
            limpa(l);
    }
}

void CamposLigados::limpa(const Ligacao &l)
{
    switch (l.tipo) {
    case Tipo::Linha: static_cast<QLineEdit *>(l.controle.data())->clear(); break;
    case Tipo::Lista: {
        auto *c = static_cast<QComboBox *>(l.controle.data());
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
        break;
    }
    case Tipo::Marca: static_cast<QCheckBox *>(l.controle.data())->setChecked(false); break;
    case Tipo::Texto: static_cast<QPlainTextEdit *>(l.controle.data())->clear(); break;
    case Tipo::Data: {
        auto *d = static_cast<QDateEdit *>(l.controle.data());
        d->setDate(d->minimumDate());
        break;
    }
    }
}

void CamposLigados::mostra(const Ligacao &l)
{
    const db::Field &f = m_query.fieldByName(l.coluna);
    switch (l.tipo) {
    case Tipo::Linha: {
        QString texto;
        if (!f.isNull()) {
            switch (l.guarda) {
            case Guarda::Texto:
            case Guarda::Digitos: texto = f.asString(); break;
            case Guarda::Inteiro: texto = QString::number(f.asInteger()); break;
            case Guarda::Valor: texto = f.asCurrency().format(f.decimals() > 0 ? f.decimals() : 2); break;
            case Guarda::Data: texto = f.asDate().toString(FormatoData); break;
            }
        }
        static_cast<QLineEdit *>(l.controle.data())->setText(texto);
        break;
    }
    case Tipo::Lista: {
        auto *c = static_cast<QComboBox *>(l.controle.data());
        const QString texto = f.asString();
        const int i = listaComCodigos(c) ? c->findData(texto, Qt::UserRole) : c->findText(texto, Qt::MatchExactly);
        c->setCurrentIndex(i);
        if (i < 0 && c->isEditable())
            c->setEditText(texto);
        break;
    }
    case Tipo::Marca: static_cast<QCheckBox *>(l.controle.data())->setChecked(f.asString() == QLatin1String("S")); break;
    case Tipo::Texto: static_cast<QPlainTextEdit *>(l.controle.data())->setPlainText(f.asString()); break;
    case Tipo::Data: {
        auto *d = static_cast<QDateEdit *>(l.controle.data());
        d->setDate(f.isNull() ? d->minimumDate() : f.asDate());
        break;
    }
    }
}

bool CamposLigados::guarda()
{
    bool escreveu = false;
    for (const Ligacao &l : std::as_const(m_ligacoes))
        escreveu = grava(l) || escreveu;
    return escreveu;
}

bool CamposLigados::guarda(const QWidget *controle)
{
    bool escreveu = false;
    for (const Ligacao &l : std::as_const(m_ligacoes))
        if (l.controle == controle)
            escreveu = grava(l) || escreveu;
    return escreveu;
}

bool CamposLigados::grava(const Ligacao &l)
{
    if (!l.controle || !temLinha())
        return false;
    db::Field *f = m_query.findField(l.coluna);
    if (!f)
        return false;
    QWidget *w = l.controle.data();
    // What the control holds and what the row holds, both as NULL or a comparable value.
    Valor novo;
    Valor atual = f->isNull() ? Valor() : Valor(f->asString());
    switch (l.tipo) {
    case Tipo::Linha: {
        const QString texto = textoDaLinha(static_cast<QLineEdit *>(w));
        switch (l.guarda) {
        case Guarda::Texto:
            novo = texto;
            atual = f->asString();
            break;
        case Guarda::Digitos:
            novo = digitos(texto);
            atual = f->asString();
            break;
        case Guarda::Inteiro: {
            bool ok = true;
            const QString t = texto.trimmed();
            if (!t.isEmpty())
                novo = std::int64_t(t.toLongLong(&ok));
            if (!ok)
                throw CampoRecusado(QStringLiteral("Número inválido: %1").arg(t), w);
            if (!f->isNull())
                atual = std::int64_t(f->asInteger());
            break;
        }
        case Guarda::Valor: {
            const QString t = texto.trimmed();
            if (!t.isEmpty()) {
                const auto v = Currency::parse(t);
                if (!v)
                    throw CampoRecusado(QStringLiteral("Valor inválido: %1").arg(t), w);
                novo = *v;
            }
            if (!f->isNull())
                atual = f->asCurrency();
            break;
        }
        case Guarda::Data: {
            if (!digitos(texto).isEmpty()) {
                const QDate d = QDate::fromString(texto.trimmed(), FormatoData);
                if (!d.isValid())
                    throw CampoRecusado(QStringLiteral("Data inválida: %1").arg(texto.trimmed()), w);
                novo = d;
            }
            if (!f->isNull())
                atual = f->asDate();
            break;
        }
        }
        break;
    }
    case Tipo::Lista:
        novo = textoDaLista(static_cast<QComboBox *>(w));
        atual = f->asString();
        break;
    case Tipo::Marca:
        novo = QString(static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        // A column never set reads as not ticked: it is written only once the box is ticked.
        atual = QString(f->asString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
        break;
    case Tipo::Texto:
        novo = static_cast<QPlainTextEdit *>(w)->toPlainText();
        atual = f->asString();
        break;
    case Tipo::Data: {
        auto *d = static_cast<QDateEdit *>(w);
        if (d->date() != d->minimumDate())
            novo = d->date();
        if (!f->isNull())
            atual = f->asDate();
        break;
    }
    }
    if (novo == atual)
        return false;
    try {
        if (!m_query.isEditing())
            m_query.edit();
        f->setValue(novo ? *novo : db::Value{});
    } catch (const std::exception &e) {
        throw CampoRecusado(QString::fromUtf8(e.what()), w);
    }
    return true;
}

QWidget *CamposLigados::controle(const QString &coluna) const
{
    for (const Ligacao &l : m_ligacoes)
        if (l.coluna == coluna)
            return l.controle.data();
    return nullptr;
}

QString CamposLigados::rotulo(const QString &coluna) const
{
    const QWidget *c = controle(coluna);
    if (!c)
        return {};
    QString texto;
    if (const auto *marca = qobject_cast<const QCheckBox *>(c))
        texto = marca->text();
    for (const QLabel *l : c->window()->findChildren<QLabel *>())
        if (l->buddy() == c)
            texto = l->text();
    // "&&" is an ampersand shown, a single "&" marks the mnemonic.
    const QChar ampersand(0x01);
    texto.replace(QLatin1String("&&"), QString(ampersand)).remove(QLatin1Char('&')).replace(ampersand, QLatin1Char('&'));
    return texto.section(QLatin1String(" | "), 0, 0).trimmed();
}

QString CamposLigados::coluna(const QWidget *controle) const
{
    for (const Ligacao &l : m_ligacoes)
        if (l.controle == controle)
            return l.coluna;
    return {};
}

} // namespace tavo::ui
