#include "UCFrame_User.h"

#include "FormUserPerf.h"
#include "SenhaForm.h"
#include "UsuariosAuxiliar.h"
#include "frmIncluirUsuario.h"

#include "db/Query.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "usercontrol/UserControl.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

using usercontrol::TUserControl;
using namespace usuarios;

TUCFrame_User::TUCFrame_User(TFormUserPerf &form)
    : QWidget(form.Panel3),
      DbGridUser(ui::componente<ui::DbGrid>(this, "DbGridUser")),
      Nome(ui::campo(this, "Nome", 30)),
      Login(ui::campo(this, "Login", 30)),
      Email(ui::campo(this, "Email", 150)),
      btApplyFilter(ui::botao(this, "btApplyFilter", QStringLiteral("Aplicar filtro"))),
      btAdic(ui::botao(this, "btAdic", QStringLiteral("&Adicionar"))),
      BtAlt(ui::botao(this, "BtAlt", QStringLiteral("A&lterar"))),
      BtExclui(ui::botao(this, "BtExclui", QStringLiteral("&Excluir"))),
      BtAcess(ui::botao(this, "BtAcess", QStringLiteral("A&cessos"))),
      BtPass(ui::botao(this, "BtPass", QStringLiteral("&Senha"))),
      m_form(form)
{
    setObjectName(QStringLiteral("UCFrame_User"));
    montaTela();
    DbGridUser->setQuery(&form.qUsuarios);
    mostraColunas(DbGridUser, {{QStringLiteral("NOME"), QStringLiteral("Nome")},
                               {QStringLiteral("LOGIN"), QStringLiteral("Login")},
                               {QStringLiteral("EMAIL"), QStringLiteral("Email")}});
    connect(DbGridUser->selectionModel(), &QItemSelectionModel::currentChanged, this, &TUCFrame_User::atualizaBotoes);
    posiciona(DbGridUser, QStringLiteral("IDUSER"), form.qUsuarios.isEmpty() ? 0 : inteiro(form.qUsuarios, "IDUSER"));
    atualizaBotoes();
}

void TUCFrame_User::montaTela()
{
    DbGridUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(DbGridUser, &QAbstractItemView::doubleClicked, this, [this] { BtAltClick(); });
    connect(DbGridUser->horizontalHeader(), &QHeaderView::sectionClicked, this, &TUCFrame_User::ordena);
    connect(btApplyFilter, &QPushButton::clicked, this, &TUCFrame_User::btApplyFilterClick);
    connect(btAdic, &QPushButton::clicked, this, &TUCFrame_User::btAdicClick);
    connect(BtAlt, &QPushButton::clicked, this, &TUCFrame_User::BtAltClick);
    connect(BtExclui, &QPushButton::clicked, this, &TUCFrame_User::BtExcluiClick);
    connect(BtAcess, &QPushButton::clicked, this, &TUCFrame_User::BtAcessClick);
    connect(BtPass, &QPushButton::clicked, this, &TUCFrame_User::BtPassClick);
    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Nome :"), this));
    filtro->addWidget(Nome);
    filtro->addWidget(new QLabel(QStringLiteral("Login :"), this));
    filtro->addWidget(Login);
    filtro->addWidget(new QLabel(QStringLiteral("Email :"), this));
    filtro->addWidget(Email);
    filtro->addWidget(btApplyFilter);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(filtro);
    tudo->addWidget(DbGridUser);
    tudo->addLayout(linha({btAdic, BtAlt, BtExclui, BtAcess, BtPass}, true));
}

bool TUCFrame_User::linhaAtual()
{
    return sincroniza(DbGridUser);
}

void TUCFrame_User::atualizaBotoes()
{
    const TUserControl &uc = m_form.userControl();
    const bool administrador = linhaAtual() && uc.Settings.ProtectAdministrator
                               && texto(m_form.qUsuarios, "LOGIN") == uc.Settings.InitialLogin;
    BtExclui->setEnabled(!administrador);
    BtPass->setEnabled(!administrador);
    BtAcess->setEnabled(!administrador || uc.CurrentUser.UserLogin == uc.Settings.InitialLogin);
}

void TUCFrame_User::btApplyFilterClick()
{
    if (m_filtro) {
        m_filtro.reset();
    } else {
        usercontrol::FiltroUsuarios f{Nome->text(), Login->text(), Email->text()};
        if (!f.vazio())
            m_filtro = f;
    }
    for (QLineEdit *c : {Nome, Login, Email})
        c->setEnabled(!m_filtro);
    btApplyFilter->setText(m_filtro ? QStringLiteral("Remover Filtro") : QStringLiteral("Aplicar Filtro"));
    aplicaFiltro();
}

void TUCFrame_User::aplicaFiltro()
{
    db::Query &q = m_form.qUsuarios;
    for (int row = 0; row < q.recordCount(); ++row) {
        q.setRecNo(row + 1);
        DbGridUser->setRowHidden(row, m_filtro && !m_filtro->aceita(texto(q, "NOME"), texto(q, "LOGIN"), texto(q, "EMAIL")));
    }
    for (int row = 0; row < q.recordCount(); ++row) {
        if (!DbGridUser->isRowHidden(row)) {
            DbGridUser->setCurrentIndex(DbGridUser->model()->index(row, DbGridUser->columns().value(0)));
            break;
        }
    }
    atualizaBotoes();
}

void TUCFrame_User::ordena(int coluna)
{
    db::Field *f = DbGridUser->columnField(coluna);
    if (f)
        comAviso([&] { m_form.ordenaUsuarios(f->fieldName()); });
    aplicaFiltro();
}

void TUCFrame_User::volta(int idUser)
{
    m_form.qUsuarios.refresh();
    aplicaFiltro();
    posiciona(DbGridUser, QStringLiteral("IDUSER"), idUser);
    atualizaBotoes();
}

void TUCFrame_User::btAdicClick()
{
    comAviso([this] {
        TfrmIncluirUsuario w(m_form.userControl(), m_form.qPerfis, this);
        ui::execModal(w);
        volta(w.idUsuario());
    });
}

void TUCFrame_User::BtAltClick()
{
    if (!linhaAtual())
        return;
    comAviso([this] {
        TfrmIncluirUsuario w(m_form.userControl(), m_form.qPerfis, this);
        w.carrega(m_form.qUsuarios);
        ui::execModal(w);
        volta(w.idUsuario());
    });
}

void TUCFrame_User::BtExcluiClick()
{
    if (!linhaAtual() || !BtExclui->isEnabled())
        return;
    const int id = inteiro(m_form.qUsuarios, "IDUSER");
    const QString login = texto(m_form.qUsuarios, "LOGIN");
    if (!confirma(QStringLiteral("Excluir usuário"), QStringLiteral("Confirma excluir o usuário \"%1\" ?").arg(login)))
        return;
    comAviso([&] {
        if (usercontrol::usuarioLogado(m_form.userControl().Conexao(), id)) {
            aviso(QStringLiteral("Impossível excluir usuários logados!"));
            return;
        }
        usercontrol::excluiUsuario(m_form.userControl().Conexao(), id);
        volta(0);
    });
}

void TUCFrame_User::BtAcessClick()
{
    if (!linhaAtual() || !BtAcess->isEnabled())
        return;
    db::Query &q = m_form.qUsuarios;
    const int id = inteiro(q, "IDUSER");
    comAviso([&] {
        m_form.abreDireitos(id, true, texto(q, "LOGIN"), inteiro(q, "PERFIL"));
        volta(id);
    });
}

void TUCFrame_User::BtPassClick()
{
    if (!linhaAtual() || !BtPass->isEnabled())
        return;
    db::Query &q = m_form.qUsuarios;
    const int id = inteiro(q, "IDUSER");
    comAviso([&] {
        TSenhaForm senha(this);
        senha.fUserControl = &m_form.userControl();
        senha.defineUsuario(texto(q, "NOME"), texto(q, "LOGIN"));
        if (ui::execModal(senha) == QDialog::Accepted)
            m_form.userControl().ChangePassword(id, senha.edtSenha->text());
    });
}

} // namespace tavo
