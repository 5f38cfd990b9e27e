/*
 * Implements the dialog that adds or changes a user. The constructor builds the form and fills the
 * profile combo from the given query. carrega then switches the dialog to change mode by loading
 * the query's current user row and setting m_id. Gravar gathers the fields into a UCUser. With
 * m_id 0 it adds the user after a password prompt; otherwise it changes that user. The picture is
 * an optional encoded string, so a picture left untouched can be told apart from one that was
 * cleared.
 */
#include "frmIncluirUsuario.h"

#include "SenhaForm.h"
#include "UsuariosAuxiliar.h"

#include "db/Query.h"
#include "ui/Componentes.h"
#include "ui/Dialogs.h"
#include "usercontrol/UserControl.h"
#include "usercontrol/UserTables.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavo {

using usercontrol::TUserControl;
using usercontrol::UCUser;
using namespace usuarios;

TfrmIncluirUsuario::TfrmIncluirUsuario(TUserControl &uc, db::Query &perfis, QWidget *parent)
    : QDialog(parent),
      LbDescricao(ui::rotulo(this, "LbDescricao", QStringLiteral("Adicionar Usuário"))),
      EditNome(ui::campo(this, "EditNome", 30)),
      EditLogin(ui::campo(this, "EditLogin", 30)),
      EditEmail(ui::campo(this, "EditEmail", 150)),
      ComboPerfil(ui::componente<QComboBox>(this, "ComboPerfil")),
      btlimpa(ui::botao(this, "btlimpa", QStringLiteral("X"))),
      ckPrivilegiado(ui::componente<QCheckBox>(this, "ckPrivilegiado")),
      ckUserExpired(ui::componente<QCheckBox>(this, "ckUserExpired")),
      SpinExpira(ui::componente<QSpinBox>(this, "SpinExpira")),
      LabelExpira(ui::rotulo(this, "LabelExpira", QStringLiteral("Expira em"))),
      ComboStatus(ui::componente<QComboBox>(this, "ComboStatus")),
      iUserImage(ui::componente<QLabel>(this, "iUserImage")),
      btGravar(ui::botao(this, "btGravar", QStringLiteral("&Gravar"))),
      btCancela(ui::botao(this, "btCancela", QStringLiteral("Cancelar"))),
      m_uc(uc),
      m_perfis(perfis)
{
    setObjectName(QStringLiteral("frmIncluirUsuario"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    // Only a title bar, with no close button, so the dialog ends through Gravar, Cancelar or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montaTela();
    preenchePerfis(0);
}

void TfrmIncluirUsuario::montaTela()
{
    ckPrivilegiado->setText(QStringLiteral("Usuário privilegiado"));
    ckUserExpired->setText(QStringLiteral("Senha do usuário não expira"));
    // The range is 10 to 100 with 10 as the start, the same value carrega uses when DAYSOFEXPIRE
    // is null.
    SpinExpira->setRange(10, 100);
    SpinExpira->setValue(10);
    // Neither the privileged field nor password expiry is used by this program.
    for (QWidget *w : {static_cast<QWidget *>(ckPrivilegiado), static_cast<QWidget *>(ckUserExpired),
                       static_cast<QWidget *>(SpinExpira), static_cast<QWidget *>(LabelExpira)})
        w->hide();
    // Ticking "does not expire" disables the days spin box.
    connect(ckUserExpired, &QCheckBox::toggled, SpinExpira, [this](bool on) { SpinExpira->setEnabled(!on); });
    ComboStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    // Status stays disabled until carrega enables it, and only for a user other than a protected
    // administrator.
    ComboStatus->setEnabled(false);
    iUserImage->setFixedSize(96, 96);
    iUserImage->setFrameShape(QFrame::Box);
    iUserImage->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *carregar = new QAction(QStringLiteral("Carregar imagem"), iUserImage);
    auto *limpar = new QAction(QStringLiteral("Limpar Imagem"), iUserImage);
    iUserImage->addActions({carregar, limpar});
    connect(carregar, &QAction::triggered, this, [this] { comAviso([this] { carregaImagem(); }); });
    connect(limpar, &QAction::triggered, this, &TfrmIncluirUsuario::limpaImagem);
    btlimpa->setFixedWidth(28);
    ComboPerfil->setMinimumWidth(200);
    // X clears the profile choice, which makes perfilEscolhido return 0.
    connect(btlimpa, &QPushButton::clicked, ComboPerfil, [this] { ComboPerfil->setCurrentIndex(-1); });
    connect(btGravar, &QPushButton::clicked, this, &TfrmIncluirUsuario::btGravarClick);
    connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
    btGravar->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome :"), EditNome);
    form->addRow(QStringLiteral("Login :"), EditLogin);
    form->addRow(QStringLiteral("Email :"), EditEmail);
    form->addRow(QStringLiteral("Perfil :"), linha({ComboPerfil, btlimpa}));
    form->addRow(QStringLiteral("Status"), ComboStatus);
    form->addRow(QStringLiteral("Imagem"), iUserImage);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(LbDescricao);
    tudo->addLayout(form);
    tudo->addLayout(linha({btGravar, btCancela}, true));
}

void TfrmIncluirUsuario::preenchePerfis(int escolhido)
{
    ComboPerfil->clear();
    // The query is refreshed before each fill; its NOME and IDUSER fields give each item's text
    // and data.
    m_perfis.refresh();
    for (m_perfis.first(); !m_perfis.eof(); m_perfis.next())
        ComboPerfil->addItem(texto(m_perfis, "NOME"), inteiro(m_perfis, "IDUSER"));
    // findData returns -1 when escolhido is not in the list (for example the constructor's 0),
    // which leaves no profile selected.
    ComboPerfil->setCurrentIndex(ComboPerfil->findData(escolhido));
}

int TfrmIncluirUsuario::perfilEscolhido() const
{
    return ComboPerfil->currentIndex() < 0 ? 0 : ComboPerfil->currentData().toInt();
}

void TfrmIncluirUsuario::carrega(db::Query &usuarios)
{
    m_id = inteiro(usuarios, "IDUSER");
    LbDescricao->setText(QStringLiteral("Alterar Usuário"));
    EditNome->setText(texto(usuarios, "NOME"));
    EditLogin->setText(texto(usuarios, "LOGIN"));
    EditEmail->setText(texto(usuarios, "EMAIL"));
    preenchePerfis(inteiro(usuarios, "PERFIL"));
    ckPrivilegiado->setChecked(inteiro(usuarios, "PRIVILEGIADO") != 0);
    ckUserExpired->setChecked(inteiro(usuarios, "USERNAOEXPIRA") != 0);
    // A null DAYSOFEXPIRE falls back to 10, the spin box's lowest value.
    SpinExpira->setValue(usuarios.fieldByName(QStringLiteral("DAYSOFEXPIRE")).isNull() ? 10 : inteiro(usuarios, "DAYSOFEXPIRE"));
    // Only USERINATIVE 1 selects Inativo; any other value shows Ativo.
    ComboStatus->setCurrentIndex(inteiro(usuarios, "USERINATIVE") == 1 ? 1 : 0);
    // With ProtectAdministrator set, the user whose login equals InitialLogin can't have the login
    // or the status changed here.
    const bool administrador = m_uc.Settings.ProtectAdministrator && EditLogin->text() == m_uc.Settings.InitialLogin;
    ComboStatus->setEnabled(!administrador);
    EditLogin->setEnabled(!administrador);
    const QString imagem = texto(usuarios, "IMAGE");
    // An empty IMAGE field means there is no picture to show.
    m_imagem = imagem.isEmpty() ? std::nullopt : std::optional<QString>(imagem);
    mostraImagem();
    m_imagem.reset();  // unchanged unless loaded or cleared here
}

void TfrmIncluirUsuario::carregaImagem()
{
    const QString arquivo = ui::dialogs().openFileName(
        this, QString(), QString(), QStringLiteral("All (*.jpg *.jpeg *.gif *.png);;JPG (*.jpg *.jpeg);;GIF (*.gif)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // Size is checked before opening. A file over ImagemMaxima bytes throws a std::runtime_error,
    // which comAviso shows as an error.
    if (f.size() > usercontrol::ImagemMaxima)
        throw std::runtime_error(QStringLiteral("Imagem deve ser menor que %1 bytes").arg(usercontrol::ImagemMaxima).toStdString());
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(f.errorString().toStdString());
    m_imagem = usercontrol::codificaImagem(f.readAll());
    mostraImagem();
}

void TfrmIncluirUsuario::limpaImagem()
{
    // An empty string rather than no value, so usuario() passes a set but empty Image, which is
    // distinct from an untouched one.
    m_imagem = QString();
    iUserImage->clear();
}

void TfrmIncluirUsuario::mostraImagem()
{
    QPixmap p;
    // The picture shows only when there is one and its decoded bytes load as an image; otherwise
    // the box is emptied.
    if (m_imagem && p.loadFromData(usercontrol::decodificaImagem(*m_imagem)))
        iUserImage->setPixmap(p.scaled(iUserImage->size(), Qt::KeepAspectRatio));
    else
        iUserImage->clear();
}

void TfrmIncluirUsuario::btGravarClick()
{
    // Disabled during the save so a second click can't start another one, and enabled again even
    // when comAviso caught an error.
    btGravar->setEnabled(false);
    comAviso([this] {
        // A profile is required only when the combo has entries; with no profiles, the user is
        // saved with profile 0.
        if (ComboPerfil->count() > 0 && ComboPerfil->currentIndex() < 0)
            aviso(QStringLiteral("Favor selecionar o perfil!"));
        else if (m_id == 0)
            gravaInclusao();
        else
            gravaAlteracao();
    });
    btGravar->setEnabled(true);
}

UCUser TfrmIncluirUsuario::usuario() const
{
    UCUser u;
    // Only the login is trimmed; name and email are kept as typed.
    u.Login = EditLogin->text().trimmed();
    u.Name = EditNome->text();
    u.Email = EditEmail->text();
    u.Profile = perfilEscolhido();
    u.Privileged = ckPrivilegiado->isChecked();
    u.Inactive = ComboStatus->currentIndex() == 1;
    // UserExpired is -1 when the password never expires and 0 otherwise.
    u.UserExpired = ckUserExpired->isChecked() ? -1 : 0;
    u.DaysOfExpire = SpinExpira->value();
    // Holds no value unless a picture was loaded or cleared in this dialog.
    u.Image = m_imagem;
    return u;
}

// The engine refuses an empty or repeated login (this row excluded); the window stays open.
void TfrmIncluirUsuario::gravaAlteracao()
{
    m_uc.ChangeUser(m_id, usuario());
    accept();
}

// An empty login keeps the window open; a repeated login or a cancelled password closes it.
void TfrmIncluirUsuario::gravaInclusao()
{
    const UCUser u = usuario();
    if (u.Login.isEmpty()) {
        EditLogin->clear();
        aviso(QStringLiteral("Atenção, o campo login é obrigatório!"));
        return;
    }
    if (m_uc.ExisteUsuario(u.Login)) {
        aviso(QStringLiteral("O Usuário \"%1\" já está cadastrado no sistema !!").arg(u.Login));
        reject();
        return;
    }
    // The password form runs modally on the stack, and the user is added only when that form is
    // accepted.
    TSenhaForm senha(this);
    senha.fUserControl = &m_uc;
    senha.defineUsuario(u.Name, u.Login);
    if (ui::execModal(senha) != QDialog::Accepted) {
        reject();
        return;
    }
    // AddUser returns the new id, which m_id keeps for the caller.
    m_id = m_uc.AddUser(u, senha.edtSenha->text());
    accept();
}

} // namespace tavo
