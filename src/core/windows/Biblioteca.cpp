#include "Biblioteca.h"

#include "GridRotinas.h"

#include "ui/DbGrid.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace tavo::TBiblioteca {

namespace {

// ---- key-press masks

struct Separador
{
    int posicao;         // text length at which it is appended
    const char *texto;
    int recuo = 0;       // cursor this many characters before the end
};

struct RegraTecla
{
    int completo;
    std::vector<Separador> separadores;
    int limpezaExtra;
};

const Separador *separadorEm(const RegraTecla &regra, qsizetype comprimento)
{
    for (const Separador &s : regra.separadores)
        if (s.posicao == comprimento)
            return &s;
    return nullptr;
}

// Only digits, Backspace and Enter get past the first test; Enter's one use is asking for
// the separator due at the current length.
void aplicarRegra(const RegraTecla &regra, QChar &Key, QLineEdit &edit)
{
    const QChar backspace(8), enter(13);
    const bool digito = Key >= QLatin1Char('0') && Key <= QLatin1Char('9');
    if (!digito && Key != backspace && Key != enter) {
        Key = QChar(0);
        return;
    }
    if (Key == backspace)
        return;
    if (digito && edit.text().size() == regra.completo)
        edit.clear();
    const qsizetype comprimento = edit.text().size();
    if (const Separador *s = separadorEm(regra, comprimento)) {
        if (!digito)
            Key = QChar(0);
        edit.setText(edit.text() + QLatin1String(s->texto));
        edit.setCursorPosition(int(edit.text().size()) - s->recuo);
    } else if (digito && comprimento == regra.limpezaExtra) {
        edit.clear();
    }
}

// The character a key press types as the masks see it; 0 for keys they never see.
QChar caractereDaTecla(const QKeyEvent &e)
{
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
        return QChar(13);
    if (e.key() == Qt::Key_Backspace)
        return QChar(8);
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QChar(0);
    const QString texto = e.text();
    return texto.isEmpty() || !texto[0].isPrint() ? QChar(0) : texto[0];
}

class FiltroMascaraTecla : public QObject
{
public:
    FiltroMascaraTecla(QLineEdit &edit, MascaraTecla mascara)
        : QObject(&edit), m_edit(edit), m_mascara(mascara) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_edit || event->type() != QEvent::KeyPress)
            return false;
        QChar key = caractereDaTecla(*static_cast<QKeyEvent *>(event));
        if (key.isNull())
            return false;
        m_mascara(key, m_edit);
        return key.isNull();
    }

private:
    QLineEdit &m_edit;
    MascaraTecla m_mascara;
};

} // namespace

void pDimensionarGrid(ui::DbGrid &dbg)
{
    DimensionarColunas(dbg, 20);
}

void fValida_Mascara_Celular(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{14, {{0, "("}, {3, ")"}, {9, "-"}}, 15};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_Telefone(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{13, {{0, "("}, {3, ")"}, {8, "-"}}, 14};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CPF(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{14, {{3, "."}, {7, "."}, {11, "-"}}, 14};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CNPJ(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{18, {{2, "."}, {6, "."}, {10, "/"}, {15, "-"}}, 18};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CEP(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{9, {{5, "-"}}, 9};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_Data(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{10, {{2, "/"}, {5, "/"}}, 10};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CMC7(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{36, {{0, "{"}, {9, "{ "}, {21, "} "}, {34, "[", 1}}, 36};
    aplicarRegra(regra, Key, Sender);
}

void LigarMascaraTecla(QLineEdit &edit, MascaraTecla mascara)
{
    edit.installEventFilter(new FiltroMascaraTecla(edit, mascara));
}

} // namespace tavo::TBiblioteca
