/*
 * Builds a dialog that shows the rights of one user or profile over the main window's actions.
 * They appear as a tree of category nodes with action leaves, and each leaf keeps its state in
 * item data with a matching colored icon. The constructor lays out the window and fills the tree
 * with every leaf blocked. It then marks the leaves from the stored rights of the id and, for a
 * user with a profile, of that profile. A click on the current leaf, Space, or the Liberar and
 * Bloquear buttons change leaves not given by the profile. Gravar stores the released names and
 * closes only when storing succeeds.
 */
#include "UserPermis.h"

#include "UsuariosAuxiliar.h"

#include "ui/Componentes.h"
#include "usercontrol/UserControl.h"
#include "usercontrol/UserTables.h"

#include <QAction>
#include <QCollator>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavo {

using usercontrol::TUserControl;
using namespace usuarios;

// QPointer turns null by itself once the window is deleted, which WA_DeleteOnClose does when it
// closes.
QPointer<TUserPermis> UserPermis;

namespace {

// Item data roles, all in column 0: the leaf's Estado value, the action's object name, and a flag
// that marks category nodes.
constexpr int RoleEstado = Qt::UserRole;
constexpr int RoleNome = Qt::UserRole + 1;
constexpr int RoleGrupo = Qt::UserRole + 2;

// A transparent 12x12 pixmap with a square drawn from (1,1), 9 pixels wide, filled with the color.
QIcon iconeDe(const QColor &cor)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setBrush(cor);
    pintor.drawRect(1, 1, 9, 9);
    return QIcon(p);
}

QIcon iconeEstado(int estado)
{
    // Built once, on the first call. Index 0 is red for Bloqueado, 1 dark green for Liberado and 2
    // blue for DoPerfil, following the Estado values. Out-of-range states are clamped, so -1 shows
    // red and 5 shows blue.
    static const QIcon icones[] = {iconeDe(Qt::red), iconeDe(Qt::darkGreen), iconeDe(Qt::blue)};
    return icones[qBound(0, estado, 2)];
}

// The disabled example box of the node states.
QGroupBox *legendaEstados(QWidget *dono)
{
    auto *legenda = ui::componente<QGroupBox>(dono, "GroupBox1");
    auto *itens = new QHBoxLayout(legenda);
    // Only Bloqueado and Liberado get a legend entry; DoPerfil's blue has none.
    for (const int e : {TUserPermis::Bloqueado, TUserPermis::Liberado}) {
        auto *icone = new QLabel(legenda);
        icone->setPixmap(iconeEstado(e).pixmap(12, 12));
        itens->addWidget(icone);
        itens->addWidget(new QLabel(e == TUserPermis::Bloqueado ? QStringLiteral("Bloqueado") : QStringLiteral("Liberado"), legenda));
    }
    itens->addStretch();
    legenda->setEnabled(false);
    return legenda;
}

} // namespace

TUserPermis::TUserPermis(TUserControl &uc, const QList<QAction *> &acoes, int id, bool usuario,
                         const QString &nome, int perfil, QWidget *parent)
    : QWidget(parent, Qt::Dialog),
      LbDescricao(ui::rotulo(this, "LbDescricao", usuario ? QStringLiteral("Permissões do Usuário :")
                                                      : QStringLiteral("Permissões do Perfil :"))),
      lbUser(ui::rotulo(this, "lbUser", nome)),
      PC(ui::componente<QTabWidget>(this, "PC")),
      PageMenu(ui::componente<QWidget>(this, "PageMenu")),
      PageAction(ui::componente<QWidget>(this, "PageAction")),
      PageControls(ui::componente<QWidget>(this, "PageControls")),
      TreeMenu(ui::componente<QTreeWidget>(PageMenu, "TreeMenu")),
      TreeAction(ui::componente<QTreeWidget>(PageAction, "TreeAction")),
      TreeControls(ui::componente<QTreeWidget>(PageControls, "TreeControls")),
      BtLibera(ui::botao(this, "BtLibera", QStringLiteral("&Liberar"))),
      BtBloqueia(ui::botao(this, "BtBloqueia", QStringLiteral("&Bloquear"))),
      BtGrava(ui::botao(this, "BtGrava", QStringLiteral("&Gravar"))),
      BtCancel(ui::botao(this, "BtCancel", QStringLiteral("&Cancelar"))),
      m_uc(uc),
      m_id(id)
{
    setObjectName(QStringLiteral("UserPermis"));
    setWindowTitle(QStringLiteral("Segurança"));
    setAttribute(Qt::WA_DeleteOnClose);
    // montaTela creates the tree layout before montaAcoes fills it, and marca in turn needs the
    // leaves to exist.
    montaTela();
    montaAcoes(acoes);
    const QString app = uc.Settings.ApplicationID;
    // A user with a nonzero perfil passes the profile's rights as the second set, which marca
    // shows as DoPerfil ahead of the user's own. A profile, or a user with perfil 0, passes an
    // empty set.
    marca(usercontrol::direitosDe(uc.Conexao(), app, id),
          usuario && perfil != 0 ? usercontrol::direitosDe(uc.Conexao(), app, perfil) : QSet<QString>());
}

// This program gives the engine neither a main menu nor extra control rights: only the
// actions page has a source.
void TUserPermis::montaArvore()
{
    // The menu and controls pages, and their trees, are never added to the tab widget, so they
    // stay out of sight.
    PageMenu->hide();
    PageControls->hide();
    PC->addTab(PageAction, QStringLiteral("Menu Controle de Usuários"));
    auto *pagina = new QVBoxLayout(PageAction);
    pagina->addWidget(TreeAction);
    TreeAction->setHeaderHidden(true);
    // Space on the tree reaches eventFilter, which toggles the current item instead of letting the
    // tree handle the key.
    TreeAction->installEventFilter(this);
    TreeAction->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expande = new QAction(QStringLiteral("Expandir todos"), TreeAction);
    auto *recolhe = new QAction(QStringLiteral("Recolher todos"), TreeAction);
    TreeAction->addActions({expande, recolhe});
    connect(expande, &QAction::triggered, TreeAction, &QTreeWidget::expandAll);
    connect(recolhe, &QAction::triggered, TreeAction, &QTreeWidget::collapseAll);
    connect(TreeAction, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *no) {
        if (no == TreeAction->currentItem())
            alterna(no);
    });
}

void TUserPermis::montaTela()
{
    montaArvore();
    connect(BtLibera, &QPushButton::clicked, this, &TUserPermis::BtLiberaClick);
    connect(BtBloqueia, &QPushButton::clicked, this, &TUserPermis::BtBloqueiaClick);
    connect(BtGrava, &QPushButton::clicked, this, &TUserPermis::BtGravaClick);
    connect(BtCancel, &QPushButton::clicked, this, &QWidget::close);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->setSpacing(5);
    cabecalho->addWidget(LbDescricao);
    cabecalho->addWidget(lbUser);
    cabecalho->addStretch();
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(cabecalho);
    tudo->addWidget(PC);
    tudo->addWidget(legendaEstados(this));
    // true puts the stretch first, so the four buttons sit at the right.
    tudo->addLayout(linha({BtLibera, BtBloqueia, BtGrava, BtCancel}, true));
}

// Category nodes with their actions below, ordered by category, name and caption.
void TUserPermis::montaAcoes(const QList<QAction *> &acoes)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QAction *> ordenadas;
    // Actions without an object name are left out, because the name is what marca, noDaAcao and
    // BtGravaClick match and store.
    for (QAction *a : acoes)
        if (a && !a->objectName().isEmpty())
            ordenadas << a;
    const auto chave = [](const QAction *a) {
        return a->property(CategoriaAcao).toString() + QChar(1) + a->objectName() + QChar(2) + a->text();
    };
    // Sorting first makes the loop below create category nodes and leaves in the sorted order,
    // compared case-insensitively by the collator.
    std::sort(ordenadas.begin(), ordenadas.end(),
              [&](const QAction *a, const QAction *b) { return collator.compare(chave(a), chave(b)) < 0; });
    QMap<QString, QTreeWidgetItem *> grupos;
    for (QAction *a : ordenadas) {
        const QString categoria = a->property(CategoriaAcao).toString();
        // This is a reference into the map. The first action of a category creates the category
        // node and stores it; later actions of that category reuse it. Actions without the
        // property share one node with an empty caption.
        QTreeWidgetItem *&grupo = grupos[categoria];
        if (!grupo) {
            grupo = new QTreeWidgetItem(TreeAction, {categoria});
            grupo->setData(0, RoleGrupo, true);
            grupo->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        }
        // The caption loses its '&' mnemonic markers, so "&Salvar" shows as "Salvar". Every leaf
        // starts Bloqueado until marca runs.
        auto *no = new QTreeWidgetItem(grupo, {QString(a->text()).remove(QLatin1Char('&'))});
        no->setData(0, RoleNome, a->objectName());
        defineEstado(no, Bloqueado);
    }
    TreeAction->expandAll();
}

void TUserPermis::marca(const QSet<QString> &proprios, const QSet<QString> &doPerfil)
{
    // Profile rights win: a name found in both sets shows as DoPerfil. A name in neither set
    // becomes Bloqueado, and names with no matching leaf are ignored.
    for (QTreeWidgetItemIterator it(TreeAction); *it; ++it) {
        if ((*it)->data(0, RoleGrupo).toBool())
            continue;
        const QString nome = (*it)->data(0, RoleNome).toString();
        defineEstado(*it, doPerfil.contains(nome) ? DoPerfil : proprios.contains(nome) ? Liberado : Bloqueado);
    }
}

QTreeWidgetItem *TUserPermis::noDaAcao(const QString &nome) const
{
    // Walks every item and returns the first leaf with that name; category nodes are skipped even
    // when their text matches.
    for (QTreeWidgetItemIterator it(TreeAction); *it; ++it)
        if (!(*it)->data(0, RoleGrupo).toBool() && (*it)->data(0, RoleNome).toString() == nome)
            return *it;
    return nullptr;
}

int TUserPermis::estado(const QTreeWidgetItem *no)
{
    // An item with no state data gives 0, which is Bloqueado.
    return no->data(0, RoleEstado).toInt();
}

void TUserPermis::defineEstado(QTreeWidgetItem *no, int e)
{
    no->setData(0, RoleEstado, e);
    no->setIcon(0, iconeEstado(e));
}

void TUserPermis::alterna(QTreeWidgetItem *no)
{
    // Null, category nodes and DoPerfil leaves are ignored, so rights given by the profile can't
    // be changed here. Any other leaf flips between Liberado and Bloqueado.
    if (!no || no->data(0, RoleGrupo).toBool() || estado(no) == DoPerfil)
        return;
    defineEstado(no, estado(no) == Liberado ? Bloqueado : Liberado);
}

void TUserPermis::todos(int e)
{
    // Category nodes and DoPerfil leaves keep their state.
    for (QTreeWidgetItemIterator it(TreeAction); *it; ++it)
        if (!(*it)->data(0, RoleGrupo).toBool() && estado(*it) != DoPerfil)
            defineEstado(*it, e);
}

void TUserPermis::BtLiberaClick()
{
    todos(Liberado);
}

void TUserPermis::BtBloqueiaClick()
{
    todos(Bloqueado);
}

// Only the rights given here are stored; those given by the profile stay the profile's.
void TUserPermis::BtGravaClick()
{
    QStringList liberados;
    for (QTreeWidgetItemIterator it(TreeAction); *it; ++it)
        if (!(*it)->data(0, RoleGrupo).toBool() && estado(*it) == Liberado)
            liberados << (*it)->data(0, RoleNome).toString();
    // The window is disabled and retitled while gravaDireitos runs, then restored either way,
    // because comAviso catches and shows any exception.
    const QString caption = windowTitle();
    setWindowTitle(QStringLiteral("Waiting..."));
    setEnabled(false);
    bool gravou = false;
    comAviso([&] {
        usercontrol::gravaDireitos(m_uc.Conexao(), m_uc.Settings.ApplicationID, m_id, liberados);
        // Reached only if gravaDireitos returns normally, so a failure leaves the window open with
        // the user's choices intact.
        gravou = true;
    });
    setEnabled(true);
    setWindowTitle(caption);
    if (gravou)
        close();
}

bool TUserPermis::eventFilter(QObject *watched, QEvent *event)
{
    // Only Space on the tree is consumed; every other key and widget goes on to the base filter.
    if (watched == TreeAction && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        alterna(TreeAction->currentItem());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavo
