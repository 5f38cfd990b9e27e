#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavo {

namespace usercontrol {
class TUserControl;
}

// The dynamic property by which each action of the main window names its category.
inline constexpr const char *CategoriaAcao = "categoria";

// The rights of one user or one profile over the main window's actions.
class TUserPermis : public QWidget
{
    Q_OBJECT

public:
    enum Estado { Bloqueado = 0, Liberado = 1, DoPerfil = 2 };
    // perfil: the user's profile, whose rights show as given; 0 for a profile itself.
    TUserPermis(usercontrol::TUserControl &uc, const QList<QAction *> &acoes, int id, bool usuario,
                const QString &nome, int perfil, QWidget *parent = nullptr);

    QLabel *LbDescricao;
    QLabel *lbUser;
    QTabWidget *PC;
    QWidget *PageMenu;
    QWidget *PageAction;
    QWidget *PageControls;
    QTreeWidget *TreeMenu;
    QTreeWidget *TreeAction;
    QTreeWidget *TreeControls;
    QPushButton *BtLibera;
    QPushButton *BtBloqueia;
    QPushButton *BtGrava;
    QPushButton *BtCancel;

    int id() const { return m_id; }
    // The node of an action, or nullptr.
    QTreeWidgetItem *noDaAcao(const QString &nome) const;
    static int estado(const QTreeWidgetItem *no);
    void alterna(QTreeWidgetItem *no);
    void BtLiberaClick();
    void BtBloqueiaClick();
    void BtGravaClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void montaArvore();
    void montaAcoes(const QList<QAction *> &acoes);
    void marca(const QSet<QString> &proprios, const QSet<QString> &doPerfil);
    void defineEstado(QTreeWidgetItem *no, int estado);
    void todos(int estado);

    usercontrol::TUserControl &m_uc;
    int m_id;
};

// The open rights window, one at a time.
extern QPointer<TUserPermis> UserPermis;

} // namespace tavo
