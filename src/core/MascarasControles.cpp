// The masks on the controls that show them: line edits (data-aware ones write the field
// through their text) and labels. The formatting itself is Mascaras.cpp's.

#include "Mascaras.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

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

// The money field's keys: see CampoDinheiro.
class FiltroDinheiro : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        auto *campo = qobject_cast<QLineEdit *>(alvo);
        if (!campo || (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease))
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const QString texto = tecla->text();
        const QChar c = texto.isEmpty() ? QChar() : texto.front();
        const bool teclado = tecla->modifiers().testFlag(Qt::KeypadModifier);
        if (evento->type() == QEvent::KeyPress) {
            // Control characters (Backspace, Tab, Enter, Esc) and keys without text pass.
            const bool imprimivel = !c.isNull() && c.unicode() >= 0x20 && c.unicode() != 0x7f;
            return imprimivel && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(',');
        }
        const bool digito = tecla->key() >= Qt::Key_0 && tecla->key() <= Qt::Key_9;
        const bool operador = teclado && (tecla->key() == Qt::Key_Asterisk || tecla->key() == Qt::Key_Plus);
        if (digito || operador) {
            campo->setText(MascaraDinheiro(campo->text()));
            campo->setCursorPosition(int(campo->text().size()));
        }
        return false;
    }
};

} // namespace

void CampoDinheiro(QObject *Campo)
{
    auto *campo = qobject_cast<QLineEdit *>(Campo);
    if (!campo)
        return;
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campo->installEventFilter(new FiltroDinheiro(campo));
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
