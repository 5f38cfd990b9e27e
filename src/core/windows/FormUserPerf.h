#pragma once

#include "UserPermis.h"

#include "db/Query.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

namespace tavo {

namespace usercontrol {
class TUserControl;
}

class TFrame_Profile;
class TUCFrame_User;

// The user administration: users and profiles sections.
class TFormUserPerf : public QWidget
{
    Q_OBJECT

public:
    TFormUserPerf(usercontrol::TUserControl &uc, const QList<QAction *> &acoes, QWidget *parent = nullptr);

    usercontrol::TUserControl &userControl() const { return m_uc; }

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

// The open administration window, one at a time.
extern QPointer<TFormUserPerf> FormUserPerf;

// The engine's user action: opens the administration centred over `sobre` (by default the
// window the user is on), or brings the open one to the front.
TFormUserPerf *abreFormUserPerf(usercontrol::TUserControl &uc, const QList<QAction *> &acoes,
                                const QWidget *sobre = nullptr);

} // namespace tavo
