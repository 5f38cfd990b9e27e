#pragma once

#include "db/Query.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavo {

namespace usercontrol {
class TUserControl;
struct UCUser;
}
namespace ui {
class DbGrid;
}

// The dynamic property by which each action of the main window names its category.
inline constexpr const char *CategoriaAcao = "categoria";

// The users-list filter: each filled field must occur in its column, letter case ignored.
struct FiltroUsuarios
{
    QString Nome;
    QString Login;
    QString Email;

    bool vazio() const;
    bool aceita(const QString &nome, const QString &login, const QString &email) const;
};

// A user picture as UCIMAGE keeps it: zlib stream (best compression) in Base64.
QString codificaImagem(const QByteArray &bytes);
QByteArray decodificaImagem(const QString &texto);
inline constexpr qint64 ImagemMaxima = 8100;

// Users, profiles and rights as the administration windows write them; each one in a single
// transaction.
bool usuarioLogado(usercontrol::TUserControl &uc, int idUser);
void excluiUsuario(usercontrol::TUserControl &uc, int idUser);
int incluiPerfil(usercontrol::TUserControl &uc, const QString &nome);
void renomeiaPerfil(usercontrol::TUserControl &uc, int idPerfil, const QString &nome);
void copiaDireitos(usercontrol::TUserControl &uc, int origem, int destino);
void excluiPerfil(usercontrol::TUserControl &uc, int idPerfil);
// Names of the actions granted to this id itself, in this program.
QSet<QString> direitosDe(usercontrol::TUserControl &uc, int id);
void gravaDireitos(usercontrol::TUserControl &uc, int id, const QStringList &acoes);

class TFormUserPerf;

// Adds or changes one user.
class TfrmIncluirUsuario : public QDialog
{
    Q_OBJECT

public:
    TfrmIncluirUsuario(usercontrol::TUserControl &uc, db::Query &perfis, QWidget *parent = nullptr);

    // Change mode: the fields from the users list's current row.
    void carrega(db::Query &usuarios);
    int idUsuario() const { return m_id; }

    QLabel *LbDescricao;
    QLineEdit *EditNome;
    QLineEdit *EditLogin;
    QLineEdit *EditEmail;
    QComboBox *ComboPerfil;
    QPushButton *btlimpa;
    QCheckBox *ckPrivilegiado;
    QCheckBox *ckUserExpired;
    QSpinBox *SpinExpira;
    QLabel *LabelExpira;
    QComboBox *ComboStatus;
    QLabel *iUserImage;
    QPushButton *btGravar;
    QPushButton *btCancela;

    void btGravarClick();
    void carregaImagem();
    void limpaImagem();

private:
    void montaTela();
    void preenchePerfis(int escolhido);
    int perfilEscolhido() const;
    usercontrol::UCUser usuario() const;
    void gravaInclusao();
    void gravaAlteracao();
    void mostraImagem();

    usercontrol::TUserControl &m_uc;
    db::Query &m_perfis;
    int m_id = 0;
    std::optional<QString> m_imagem;
};

// The users section.
class TUCFrame_User : public QWidget
{
    Q_OBJECT

public:
    explicit TUCFrame_User(TFormUserPerf &form);

    ui::DbGrid *DbGridUser;
    QLineEdit *Nome;
    QLineEdit *Login;
    QLineEdit *Email;
    QPushButton *btApplyFilter;
    QPushButton *btAdic;
    QPushButton *BtAlt;
    QPushButton *BtExclui;
    QPushButton *BtAcess;
    QPushButton *BtPass;

    void btApplyFilterClick();
    void btAdicClick();
    void BtAltClick();
    void BtExcluiClick();
    void BtAcessClick();
    void BtPassClick();
    // The list's row of the grid's current line; false when there is none.
    bool linhaAtual();
    void aplicaFiltro();
    void atualizaBotoes();

private:
    void montaTela();
    void ordena(int coluna);
    void volta(int idUser);

    TFormUserPerf &m_form;
    std::optional<FiltroUsuarios> m_filtro;
};

// The profiles section.
class TFrame_Profile : public QWidget
{
    Q_OBJECT

public:
    explicit TFrame_Profile(TFormUserPerf &form);

    ui::DbGrid *DbGridPerf;
    QPushButton *BtnAddPer;
    QPushButton *BtnAltPer;
    QPushButton *BtnExcPer;
    QPushButton *BtnAcePer;
    QPushButton *BtnCopiaPer;

    void BtnAddPerClick();
    void BtnAltPerClick();
    void BtnExcPerClick();
    void BtnAcePerClick();
    void BtnCopiaPerClick();
    bool linhaAtual();

private:
    void volta(int idPerfil);

    TFormUserPerf &m_form;
};

// Adds, renames a profile, or picks the profile whose rights another one copies.
class TfrmIncluirPerfil : public QDialog
{
    Q_OBJECT

public:
    enum class Modo { Incluir, Alterar, Copiar };
    TfrmIncluirPerfil(usercontrol::TUserControl &uc, Modo modo, int idPerfil = 0,
                      const QString &nome = QString(), QWidget *parent = nullptr);

    QLabel *LbDescricao;
    QLineEdit *EditDescricao;
    QComboBox *ComboBoxPerfil;
    QPushButton *btGravar;
    QPushButton *btCancela;

    void btGravarClick();
    // The profile added, renamed or copied into.
    int idPerfil() const { return m_id; }

private:
    void montaTela();
    void listaOutrosPerfis();

    usercontrol::TUserControl &m_uc;
    Modo m_modo;
    int m_id;
};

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

// The user administration: users and profiles sections.
class TFormUserPerf : public QWidget
{
    Q_OBJECT

public:
    TFormUserPerf(usercontrol::TUserControl &uc, const QList<QAction *> &acoes, QWidget *parent = nullptr);

    usercontrol::TUserControl &userControl() const { return m_uc; }

    // The users list's statement for each column it can be ordered by (NOME, LOGIN, EMAIL).
    static const QMap<QString, QString> &SqlUsuarios();
    const QList<QAction *> &acoes() const { return m_acoes; }

    db::Query qUsuarios;
    db::Query qPerfis;

    QToolButton *SpeedUser;
    QToolButton *SpeedPerfil;
    QToolButton *SpeedLog;
    QToolButton *SpeedUserLog;
    QToolButton *SBSair;
    QLabel *LbDescricao;
    QWidget *Panel3;

    // Both lists; the failure is shown and false returned.
    bool abreListas();
    void abrePerfis();
    // The users list ordered by one of its columns (Nome, Login, Email).
    void ordenaUsuarios(const QString &coluna);
    void SpeedUserClick();
    void SpeedPerfilClick();
    TUCFrame_User *frameUsuarios() const;
    TFrame_Profile *framePerfis() const;
    // Opens the rights window for an id, or brings the open one to the front.
    void abreDireitos(int id, bool usuario, const QString &nome, int perfil);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void trocaSecao(QWidget *secao, const QString &titulo);

    usercontrol::TUserControl &m_uc;
    QList<QAction *> m_acoes;
    QWidget *m_secao = nullptr;
};

// The open windows, one of each at a time.
extern QPointer<TFormUserPerf> FormUserPerf;
extern QPointer<TUserPermis> UserPermis;

// The engine's user action: opens the administration centred over `sobre` (by default the
// window the user is on), or brings the open one to the front.
TFormUserPerf *abreFormUserPerf(usercontrol::TUserControl &uc, const QList<QAction *> &acoes,
                                const QWidget *sobre = nullptr);

} // namespace tavo
