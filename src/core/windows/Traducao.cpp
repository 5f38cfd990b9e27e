#include "Dados.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>
#include <utility>
#include <vector>

namespace tavo {

namespace {

db::Field &campo(db::Query &q, const char *nome)
{
    return q.fieldByName(QString::fromLatin1(nome));
}

// One text of a window that the table can reach: its key (TRADUTOR.OBJETO), how to read it
// and how to replace it.
struct Alvo
{
    QString objeto;
    std::function<QString()> ler;
    std::function<void(const QString &)> escrever;
};

// Only what the program named: Qt's inner parts (a spin box's edit, a tab bar) are not its
// components, and an unnamed one must never match a row with an empty OBJETO.
bool nomeDoPrograma(const QString &nome)
{
    return !nome.isEmpty() && !nome.startsWith(QLatin1String("qt_"));
}

// Plain edits only: the program's own edits (masked, bound to a field) hold data, and a
// translation must never change data.
bool editSimples(const QObject *o)
{
    return o->metaObject() == &QLineEdit::staticMetaObject;
}

template <class Componente>
void porTexto(std::vector<Alvo> &alvos, Componente *c)
{
    alvos.push_back({c->objectName(), [c] { return c->text(); }, [c](const QString &t) { c->setText(t); }});
}

QTabWidget *abasDaPagina(QWidget *pagina)
{
    for (QWidget *p = pagina->parentWidget(); p; p = p->parentWidget())
        if (auto *abas = qobject_cast<QTabWidget *>(p); abas && abas->indexOf(pagina) >= 0)
            return abas;
    return nullptr;
}

void porAba(std::vector<Alvo> &alvos, QTabWidget *abas, QWidget *pagina)
{
    alvos.push_back({pagina->objectName(), [abas, pagina] { return abas->tabText(abas->indexOf(pagina)); },
                     [abas, pagina](const QString &t) { abas->setTabText(abas->indexOf(pagina), t); }});
}

// A column is keyed by the grid's name and its field's, whatever its title says.
void porColunas(std::vector<Alvo> &alvos, ui::DbGrid *grade)
{
    for (int coluna : grade->columns()) {
        const db::Field *f = grade->columnField(coluna);
        if (!f)
            continue;
        alvos.push_back({grade->objectName() + QLatin1Char('.') + f->fieldName(),
                         [grade, coluna] { return grade->columnTitle(coluna); },
                         [grade, coluna](const QString &t) { grade->setColumnTitle(coluna, t); }});
    }
}

// A component of two kinds gives one target per kind.
void alvosDoComponente(std::vector<Alvo> &alvos, QObject *o)
{
    if (editSimples(o))
        porTexto(alvos, static_cast<QLineEdit *>(o));
    if (auto *rotulo = qobject_cast<QLabel *>(o))
        porTexto(alvos, rotulo);
    if (auto *botao = qobject_cast<QAbstractButton *>(o))
        porTexto(alvos, botao);
    if (auto *acao = qobject_cast<QAction *>(o))
        porTexto(alvos, acao);
    if (auto *w = qobject_cast<QWidget *>(o))
        if (QTabWidget *abas = abasDaPagina(w))
            porAba(alvos, abas, w);
    if (auto *grade = qobject_cast<ui::DbGrid *>(o))
        porColunas(alvos, grade);
}

std::vector<Alvo> alvosDaJanela(QWidget &janela)
{
    std::vector<Alvo> alvos;
    for (QObject *o : janela.findChildren<QObject *>())
        if (nomeDoPrograma(o->objectName()))
            alvosDoComponente(alvos, o);
    return alvos;
}

} // namespace

// False when there is no window, or its name could not be a TELA of the table.
bool TDados::abreTradutor(const QWidget *janela)
{
    if (!janela || janela->objectName().isEmpty() || janela->objectName().size() > LarguraTradutor)
        return false;
    qryTradutor.close();
    qryTradutor.paramByName(QStringLiteral("tela")).setAsString(janela->objectName());
    qryTradutor.paramByName(QStringLiteral("codigo")).setAsInteger(idiomaAtual());
    qryTradutor.open();
    return true;
}

void TDados::GetComponentes()
{
    aMenu.clear();
    if (!traducaoLigada() || !abreTradutor(vForm))
        return;
    const std::vector<Alvo> alvos = alvosDaJanela(*vForm);
    for (qryTradutor.first(); !qryTradutor.eof(); qryTradutor.next()) {
        const QString traduzido = campo(qryTradutor, "TEXTO_TRADUZIDO").asString();
        if (traduzido.trimmed().isEmpty())
            continue;
        const QString objeto = campo(qryTradutor, "OBJETO").asString();
        for (const Alvo &alvo : alvos)
            if (alvo.objeto == objeto)
                alvo.escrever(traduzido);
    }
}

void TDados::SetComponentes()
{
    if (!traducaoLigada() || !abreTradutor(vForm))
        return;
    const QString janela = vForm->objectName();
    for (const Alvo &alvo : alvosDaJanela(*vForm))
        RegistraTraducao(janela, alvo.objeto, alvo.ler());
}

} // namespace tavo
