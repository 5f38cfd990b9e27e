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

// TRADUTOR's window names, component names and texts are this wide.
constexpr int LarguraTradutor = 50;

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

void TDados::preparaTraducao()
{
    // By key, so that of two rows for one component the newer is read last and wins.
    qryTradutor.setSql(QStringLiteral(
        "select * from TRADUTOR where TELA = :tela and CODIGO_IDIOMA = :codigo order by CODIGO"));
    qryTradutor.setUpdateTable(QStringLiteral("TRADUTOR"));
    qryTradutor.setNumberedKey(QStringLiteral("CODIGO"));
    qryIdiomas.setSql(QStringLiteral("select * from IDIOMAS order by DESCRICAO"));
    qryIdiomas.setUpdateTable(QStringLiteral("IDIOMAS"));
    qryTelas.setSql(QStringLiteral("select * from TELAS"));
    qryTelas.setUpdateTable(QStringLiteral("TELAS"));
}

bool TDados::traducaoLigada()
{
    return qryEmpresa.isActive() && !qryEmpresa.isEmpty()
           && campo(qryEmpresa, "MULTI_IDIOMA").asString() == QLatin1String("S");
}

// Nothing chooses a language yet: the current row of the language list, 0 while it is closed.
int TDados::idiomaAtual()
{
    if (!qryIdiomas.isActive() || qryIdiomas.isEmpty())
        return 0;
    return int(campo(qryIdiomas, "CODIGO").asInteger());
}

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

void TDados::RegistraTraducao(const QString &Tela, const QString &Objeto, const QString &Texto)
{
    // A name wider than the column could neither be stored nor ever match.
    if (Objeto.size() > LarguraTradutor || qryTradutor.locate(QStringLiteral("OBJETO"), Objeto))
        return;
    if (Texto.trimmed().isEmpty())
        return;
    qryTradutor.append();  // the key is numbered when the row is written
    campo(qryTradutor, "CODIGO_IDIOMA").setAsInteger(idiomaAtual());
    campo(qryTradutor, "TELA").setAsString(Tela);
    campo(qryTradutor, "OBJETO").setAsString(Objeto);
    // The design text is only a reference for the translator: a long one is cut.
    campo(qryTradutor, "TEXTO_PT_BR").setAsString(Texto.left(LarguraTradutor));
    qryTradutor.post();
    Conexao.commit();
}

void TDados::Habilitacoes(const QString &, const QString &aform)
{
    UpdateTela(aform);
}

void TDados::UpdateTela(const QString &aform)
{
    // The registry is shared with the back office: its rows with an empty key are not ours.
    if (aMenu.trimmed().isEmpty())
        return;
    // A short transaction of its own: committing the registry must not commit the work the
    // session has pending, and a failure rolls back only this update.
    try {
        Conexao.inSeparateTransaction([&] {
            db::Query q(Conexao);
            q.setSql(QStringLiteral("update TELAS set GRUPO = :grupo where TELA = :tela"));
            q.paramByName(QStringLiteral("grupo")).setAsString(aform);
            q.paramByName(QStringLiteral("tela")).setAsString(aMenu);
            q.execSql();
        });
    } catch (const std::exception &) {
        // The registry is a convenience of the rights window; a failure is not the user's.
    }
}

} // namespace tavo
