// The masks on the controls that show them: line edits (data-aware ones write the field
// through their text) and labels. The formatting itself is Mascaras.cpp's.

#include "MascarasControles.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <optional>

namespace tavo {

namespace {

std::optional<QString> textoDoControle(QObject *controle)
{
    if (auto *edit = qobject_cast<QLineEdit *>(controle))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(controle))
        return label->text();
    return std::nullopt;
}

// setText, so that a data-aware edit writes its field as it does for the user's typing.
void gravarNoControle(QObject *controle, const QString &texto)
{
    if (auto *edit = qobject_cast<QLineEdit *>(controle))
        edit->setText(texto);
    else if (auto *label = qobject_cast<QLabel *>(controle))
        label->setText(texto);
}

// The money field's keys, watched on its line edit.
class FiltroDinheiro : public QObject
{
public:
    FiltroDinheiro(QLineEdit *campo, bool asteriscoEMais) : QObject(campo), m_campo(campo), m_extras(asteriscoEMais) {}

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        if (alvo != m_campo)
            return false;
        if (evento->type() == QEvent::KeyPress)
            return recusa(static_cast<QKeyEvent *>(evento));
        if (evento->type() == QEvent::KeyRelease && reconstroi(static_cast<QKeyEvent *>(evento))) {
            m_campo->setText(MascaraDinheiro(m_campo->text()));
            m_campo->end(false);
        }
        return false;
    }

private:
    // A typed character other than a digit or ",": control characters (Backspace, Tab, Enter,
    // Esc) and keys that type nothing (arrows, Delete) pass.
    static bool recusa(const QKeyEvent *e)
    {
        const QString texto = e->text();
        if (texto.size() != 1 || !texto.at(0).isPrint() || (e->modifiers() & Qt::ControlModifier))
            return false;
        const QChar c = texto.at(0);
        return !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',');
    }

    bool reconstroi(const QKeyEvent *e) const
    {
        if (e->isAutoRepeat())
            return false;
        const int tecla = e->key();
        if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9)
            return true;
        return m_extras && (e->modifiers() & Qt::KeypadModifier)
               && (tecla == Qt::Key_Asterisk || tecla == Qt::Key_Plus);
    }

    QLineEdit *m_campo;
    bool m_extras;
};

class FiltroEntrada : public QObject
{
public:
    explicit FiltroEntrada(QLineEdit *campo) : QObject(campo), m_campo(campo) {}

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        if (alvo == m_campo && evento->type() == QEvent::FocusIn) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
            if (motivo != Qt::MouseFocusReason && motivo != Qt::ActiveWindowFocusReason
                && motivo != Qt::PopupFocusReason)
                m_campo->selectAll();
        }
        return false;
    }

private:
    QLineEdit *m_campo;
};

} // namespace

void LigaMascaraDinheiro(QLineEdit *Campo, bool AsteriscoEMais)
{
    Campo->installEventFilter(new FiltroDinheiro(Campo, AsteriscoEMais));
    SelecionaAoEntrar(Campo);
}

void SelecionaAoEntrar(QLineEdit *Campo)
{
    Campo->installEventFilter(new FiltroEntrada(Campo));
}

void LigaValorDigitado(QLineEdit *Campo)
{
    Campo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,13}(,[0-9]{0,2})?")), Campo));
}

void LimparMascara(QObject *Controle)
{
    if (const auto texto = textoDoControle(Controle))
        gravarNoControle(Controle, ExtrairDigitos(*texto));
}

void FormatarCampo(QObject *Controle, TTipoMascara Tipo, const QString &Extra)
{
    if (const auto texto = textoDoControle(Controle))
        gravarNoControle(Controle, FormatarPorTipo(*texto, Tipo, Extra));
}

} // namespace tavo
