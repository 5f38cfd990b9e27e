/*
 * Lets an operator manage users, profiles and their action rights, stored in UCTABUSERS,
 * UCTABRIGHTS and UCTABRIGHTSEX through the TUserControl connection. TFormUserPerf is the single
 * window, held in FormUserPerf. It owns the shared queries qUsuarios and qPerfis and swaps either
 * the users frame or the profiles frame into Panel3; both frames move those queries and call back
 * into the form to reorder the list or open the rights window. The edit dialogs write through the
 * free data functions and report the id they touched, which the frames use to refresh and put the
 * grid back on that row. TUserPermis, held in UserPermis, shows the given actions as a tree of
 * nodes in three states and replaces one id's stored rights when saved; since every field read
 * comes from a query's current record, each action first moves the query to the grid's line.
 */
#include "FormUserPerf.h"
#include "ui/Componentes.h"

#include "Abort.h"
#include "SenhaForm.h"

#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "usercontrol/UserControl.h"

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QtEndian>

namespace tavo {

using usercontrol::TUserControl;
using usercontrol::UCUser;

// A QPointer becomes null once the window deletes itself (WA_DeleteOnClose), which is how
// abreFormUserPerf knows it must build a new one.
QPointer<TFormUserPerf> FormUserPerf;
// Also nulls itself when the rights window closes, so abreDireitos can open another.
QPointer<TUserPermis> UserPermis;

namespace {

// Item data roles of the rights tree: node state, the action's objectName (the stored right name),
// and the mark of a category node; the three must stay distinct.
constexpr int RoleEstado = Qt::UserRole;
constexpr int RoleNome = Qt::UserRole + 1;
constexpr int RoleGrupo = Qt::UserRole + 2;

// Warning box under the program title, used for rule violations that are not errors.
void aviso(const QString &texto)
{
    ui::showMessage(ui::TituloPrograma, texto, ui::MessageIcon::Warning);
}

// Yes/No with No first, so that a plain Enter does not confirm.
bool confirma(const QString &caption, const QString &texto)
{
    return ui::showMessage(caption, texto, ui::MessageIcon::Question, {ui::Answer::No, ui::Answer::Yes})
           == ui::Answer::Yes;
}

// A button or menu action must not let an exception into Qt's event handling.
template <class F>
void comAviso(F &&f)
{
    // The engine's own UserControlError shows as a warning with its message; any other
    // std::exception shows as an error box; other exception types are not caught here.
    try {
        f();
    } catch (const usercontrol::UserControlError &e) {
        aviso(e.message());
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
    }
}

// Flat tool button with a hand cursor, used for the side links of the main window.
QToolButton *link(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = ui::componente<QToolButton>(dono, nome);
    b->setText(texto);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A stretch after the widgets aligns them left; with esticaAntes the stretch comes first and
// aligns them right, as for the button rows.
QHBoxLayout *linha(std::initializer_list<QWidget *> widgets, bool esticaAntes = false)
{
    auto *l = new QHBoxLayout;
    if (esticaAntes)
        l->addStretch();
    for (QWidget *w : widgets)
        l->addWidget(w);
    if (!esticaAntes)
        l->addStretch();
    return l;
}

// Runs a statement whose only parameter is :ID; the delete and update steps below go through it.
void exec(TUserControl &uc, const QString &sql, int id)
{
    db::Query q(uc.Conexao());
    q.setSql(sql);
    q.paramByName(QStringLiteral("ID")).setAsInteger(id);
    q.execSql();
}

// Reads from the query's current record, so the query must already sit on the wanted row.
int inteiro(db::Query &q, const char *campo)
{
    return int(q.fieldByName(QLatin1String(campo)).asInteger());
}

QString texto(db::Query &q, const char *campo)
{
    return q.fieldByName(QLatin1String(campo)).asString();
}

// Moves the query to the grid's current line.
bool sincroniza(ui::DbGrid *grid)
{
    // Uses the grid's current row, or the query's own row when nothing is current, and refuses
    // rows outside the records or hidden by the filter. setRecNo counts from 1, so grid row 2
    // becomes record 3.
    db::Query *q = grid->query();
    if (!q || !q->isActive() || q->isEmpty())
        return false;
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : q->currentRow();
    if (row < 0 || row >= q->recordCount() || grid->isRowHidden(row))
        return false;
    q->setRecNo(row + 1);
    return true;
}

// Does nothing when the id is not found, e.g. id 0 after a delete; otherwise the grid's current
// cell moves to the found row, in the first of the grid's columns.
void posiciona(ui::DbGrid *grid, const QString &campo, int id)
{
    db::Query *q = grid->query();
    if (!q || !q->isActive() || !q->locate(campo, db::Value(std::int64_t(id))))
        return;
    const QList<int> colunas = grid->columns();
    if (!colunas.isEmpty())
        grid->setCurrentIndex(grid->model()->index(q->currentRow(), colunas.first()));
}

// Only the named columns are the grid's, with these titles.
void aplicaColunas(ui::DbGrid *grid, const QList<QPair<QString, QString>> &colunas)
{
    // Returns early with no query or before the model has columns, i.e. before the query is open;
    // modelReset calls it again later.
    db::Query *q = grid->query();
    if (!q || grid->model()->columnCount() == 0)
        return;
    // Every field column is hidden first, then only the listed ones are shown.
    for (int i = 0; i < q->fieldCount(); ++i)
        grid->setColumnHidden(i, true);
    int posicao = 0;
    for (const auto &[campo, titulo] : colunas) {
        const int i = q->fieldByName(campo).index();
        grid->setColumnHidden(i, false);
        grid->setColumnTitle(i, titulo);
        // Each listed column is moved to the next visual position in list order: NOME, LOGIN,
        // EMAIL end up at positions 0, 1 and 2.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(i), posicao++);
    }
    grid->horizontalHeader()->setStretchLastSection(true);
}

// A reopened query resets the header, so the choice is applied again each time.
void mostraColunas(ui::DbGrid *grid, const QList<QPair<QString, QString>> &colunas)
{
    // The lambda keeps its own copy of the list; the connection's context is the grid, so it ends
    // with the grid.
    aplicaColunas(grid, colunas);
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid,
                     [grid, colunas] { aplicaColunas(grid, colunas); });
}

QIcon iconeDe(const QColor &cor)
{
    // A 12×12 transparent picture with a filled square inset by one pixel.
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setBrush(cor);
    pintor.drawRect(1, 1, 9, 9);
    return QIcon(p);
}

QIcon iconeEstado(int estado)
{
    // Built once, on the first call; the state is clamped to 0..2, so any value gets an icon, e.g.
    // 5 gets the last one.
    static const QIcon icones[] = {iconeDe(Qt::red), iconeDe(Qt::darkGreen), iconeDe(Qt::blue)};
    return icones[qBound(0, estado, 2)];
}

// The disabled example box of the node states.
QGroupBox *legendaEstados(QWidget *dono)
{
    // Only Bloqueado and Liberado get a sample; the profile state has none.
    auto *legenda = ui::componente<QGroupBox>(dono, "GroupBox1");
    auto *itens = new QHBoxLayout(legenda);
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

// ---- filter and picture -------------------------------------------------------------------

bool FiltroUsuarios::vazio() const
{
    // True when all three fields are blank after trimming; btApplyFilterClick then leaves the
    // filter off.
    return Nome.trimmed().isEmpty() && Login.trimmed().isEmpty() && Email.trimmed().isEmpty();
}

// Each non-blank field must occur, trimmed and case-insensitive, inside the matching value: Nome "
// ana " accepts "Mariana" and refuses "Bruno".
bool FiltroUsuarios::aceita(const QString &nome, const QString &login, const QString &email) const
{
    // An empty field is no condition (an empty pattern would "occur" everywhere anyway).
    const auto passa = [](const QString &valor, const QString &padrao) {
        const QString p = padrao.trimmed();
        return p.isEmpty() || valor.contains(p, Qt::CaseInsensitive);
    };
    return passa(nome, Nome) && passa(login, Login) && passa(email, Email);
}

// Empty bytes give an empty string, which carrega reads as "no image". Otherwise the bytes are
// compressed at level 9, the header dropped and the stream stored as base64, which Latin-1 holds
// as ASCII.
QString codificaImagem(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // qCompress is a 4-byte length followed by the zlib stream; only the stream is stored.
    return QString::fromLatin1(qCompress(bytes, 9).mid(4).toBase64());
}

// Empty or undecodable base64 yields an empty array, so mostraImagem fails to load it and clears
// the picture.
QByteArray decodificaImagem(const QString &texto)
{
    const QByteArray zlib = QByteArray::fromBase64(texto.toLatin1());
    if (zlib.isEmpty())
        return {};
    // The length is only a first guess: the stream decides the real size.
    QByteArray comCabecalho(4, '\0');
    // qUncompress expects a big-endian 32-bit size in front; a 1000-byte stream gets a header of
    // 8000.
    qToBigEndian<quint32>(quint32(zlib.size() * 8), comCabecalho.data());
    return qUncompress(comCabecalho + zlib);
}

// ---- data ---------------------------------------------------------------------------------

bool usuarioLogado(TUserControl &uc, int idUser)
{
    // Any row for the id in UCTABUSERSLOGGED counts as logged in.
    db::Query q(uc.Conexao());
    q.setSql(QStringLiteral("select count(*) from UCTABUSERSLOGGED where UCIDUSER = :ID"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(idUser);
    q.open();
    return q.field(0).asInteger() > 0;
}

// The rights go with the user, or a newcomer given the same id would inherit them.
void excluiUsuario(TUserControl &uc, int idUser)
{
    // The three deletes are grouped in one db::inTransaction call; the user row itself is deleted
    // only when its type is 'U'.
    db::inTransaction(uc.Conexao(), [&] {
        exec(uc, QStringLiteral("delete from UCTABRIGHTS where UCIDUSER = :ID"), idUser);
        exec(uc, QStringLiteral("delete from UCTABRIGHTSEX where UCIDUSER = :ID"), idUser);
        exec(uc, QStringLiteral("delete from UCTABUSERS where UCIDUSER = :ID and UCTYPEREC = 'U'"), idUser);
    });
}

// Adds a type 'P' row under the key that db::insertWithNextKey hands to the lambda, with only id
// and name filled; the value the transaction yields becomes the new profile id in
// TfrmIncluirPerfil::btGravarClick.
int incluiPerfil(TUserControl &uc, const QString &nome)
{
    db::Connection &conn = uc.Conexao();
    return int(db::inTransaction(conn, [&] {
        return db::insertWithNextKey(conn, QStringLiteral("UCTABUSERS"), QStringLiteral("UCIDUSER"),
                                     [&](std::int64_t key) {
            db::Query q(conn);
            q.setSql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (:ID, :NOME, 'P')"));
            q.paramByName(QStringLiteral("ID")).setAsInteger(key);
            q.paramByName(QStringLiteral("NOME")).setAsString(nome);
            q.execSql();
        });
    }));
}

// Touches only 'P' rows and commits the connection itself, outside db::inTransaction.
void renomeiaPerfil(TUserControl &uc, int idPerfil, const QString &nome)
{
    db::Query q(uc.Conexao());
    q.setSql(QStringLiteral("update UCTABUSERS set UCUSERNAME = :NOME where UCIDUSER = :ID and UCTYPEREC = 'P'"));
    q.paramByName(QStringLiteral("NOME")).setAsString(nome);
    q.paramByName(QStringLiteral("ID")).setAsInteger(idPerfil);
    q.execSql();
    uc.Conexao().commit();
}

// Both queries are prepared first and opened inside the transaction; the destination's rights of
// this program are cleared through gravaDireitos with an empty list, and then each source row is
// added again. Only rows under this program's ApplicationID are read: a source with three action
// rights leaves the destination with exactly those three plus the source's control rights.
void copiaDireitos(TUserControl &uc, int origem, int destino)
{
    const QString app = uc.Settings.ApplicationID;
    db::Query direitos(uc.Conexao());
    direitos.setSql(QStringLiteral("select UCCOMPNAME from UCTABRIGHTS where UCIDUSER = :ID and UCMODULE = :APP"));
    direitos.paramByName(QStringLiteral("ID")).setAsInteger(origem);
    direitos.paramByName(QStringLiteral("APP")).setAsString(app);
    db::Query controles(uc.Conexao());
    controles.setSql(QStringLiteral(
        "select UCCOMPNAME, UCFORMNAME from UCTABRIGHTSEX where UCIDUSER = :ID and UCMODULE = :APP"));
    controles.paramByName(QStringLiteral("ID")).setAsInteger(origem);
    controles.paramByName(QStringLiteral("APP")).setAsString(app);
    db::inTransaction(uc.Conexao(), [&] {
        direitos.open();
        controles.open();
        gravaDireitos(uc, destino, {});
        for (; !direitos.eof(); direitos.next())
            uc.AddRight(destino, direitos.field(0).asString());
        for (; !controles.eof(); controles.next())
            uc.AddRightEX(destino, app, controles.field(0).asString(), controles.field(1).asString());
    });
}

// Besides the profile row and its rights, every user pointing at the profile gets UCPROFILE null,
// leaving such users with only their own rights.
void excluiPerfil(TUserControl &uc, int idPerfil)
{
    db::inTransaction(uc.Conexao(), [&] {
        exec(uc, QStringLiteral("delete from UCTABUSERS where UCIDUSER = :ID and UCTYPEREC = 'P'"), idPerfil);
        exec(uc, QStringLiteral("delete from UCTABRIGHTS where UCIDUSER = :ID"), idPerfil);
        exec(uc, QStringLiteral("delete from UCTABRIGHTSEX where UCIDUSER = :ID"), idPerfil);
        exec(uc, QStringLiteral("update UCTABUSERS set UCPROFILE = null where UCPROFILE = :ID"), idPerfil);
    });
}

// Component names of this program's rights for the id; as a set, repeated rows collapse into one.
QSet<QString> direitosDe(TUserControl &uc, int id)
{
    db::Query q(uc.Conexao());
    q.setSql(QStringLiteral("select UCCOMPNAME from UCTABRIGHTS where UCIDUSER = :ID and UCMODULE = :APP"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(id);
    q.paramByName(QStringLiteral("APP")).setAsString(uc.Settings.ApplicationID);
    q.open();
    QSet<QString> out;
    for (; !q.eof(); q.next())
        out.insert(q.field(0).asString());
    return out;
}

// Replaces the id's rights of this program; the control rights of this program go too, as
// nothing here grants them.
void gravaDireitos(TUserControl &uc, int id, const QStringList &acoes)
{
    // Both deletes are limited to this program's ApplicationID, so rights of other modules
    // survive; the given names are then added one by one, and an empty list leaves none.
    db::inTransaction(uc.Conexao(), [&] {
        for (const QString &sql : {QStringLiteral("delete from UCTABRIGHTS where UCIDUSER = :ID and UCMODULE = :APP"),
                                   QStringLiteral("delete from UCTABRIGHTSEX where UCIDUSER = :ID and UCMODULE = :APP")}) {
            db::Query q(uc.Conexao());
            q.setSql(sql);
            q.paramByName(QStringLiteral("ID")).setAsInteger(id);
            q.paramByName(QStringLiteral("APP")).setAsString(uc.Settings.ApplicationID);
            q.execSql();
        }
        for (const QString &acao : acoes)
            uc.AddRight(id, acao);
    });
}

// ---- TfrmIncluirUsuario -------------------------------------------------------------------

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
    // Ends in the same transaction-free state for both modes; carrega later turns it into an edit
    // by setting m_id.
    setObjectName(QStringLiteral("frmIncluirUsuario"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    // The title bar keeps no close, minimise or maximise buttons, so the dialog is left through
    // Gravar or Cancelar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montaTela();
    // Id 0 matches no item unless a profile has that id, so a new user starts with no profile
    // chosen.
    preenchePerfis(0);
}

void TfrmIncluirUsuario::montaTela()
{
    ckPrivilegiado->setText(QStringLiteral("Usuário privilegiado"));
    ckUserExpired->setText(QStringLiteral("Senha do usuário não expira"));
    // Ten is both the minimum and the value used when a stored DAYSOFEXPIRE is null.
    SpinExpira->setRange(10, 100);
    SpinExpira->setValue(10);
    // Neither the privileged field nor password expiry is used by this program.
    for (QWidget *w : {static_cast<QWidget *>(ckPrivilegiado), static_cast<QWidget *>(ckUserExpired),
                       static_cast<QWidget *>(SpinExpira), static_cast<QWidget *>(LabelExpira)})
        w->hide();
    // The day count is disabled while "does not expire" is ticked.
    connect(ckUserExpired, &QCheckBox::toggled, SpinExpira, [this](bool on) { SpinExpira->setEnabled(!on); });
    ComboStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    // A new user is always saved as "Ativo"; carrega enables the choice again except for the
    // protected administrator.
    ComboStatus->setEnabled(false);
    iUserImage->setFixedSize(96, 96);
    iUserImage->setFrameShape(QFrame::Box);
    // The image's right-click menu carries the load and clear actions.
    iUserImage->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *carregar = new QAction(QStringLiteral("Carregar imagem"), iUserImage);
    auto *limpar = new QAction(QStringLiteral("Limpar Imagem"), iUserImage);
    iUserImage->addActions({carregar, limpar});
    // Loading is wrapped in comAviso because carregaImagem throws on a file that is too big or
    // unreadable.
    connect(carregar, &QAction::triggered, this, [this] { comAviso([this] { carregaImagem(); }); });
    connect(limpar, &QAction::triggered, this, &TfrmIncluirUsuario::limpaImagem);
    btlimpa->setFixedWidth(28);
    ComboPerfil->setMinimumWidth(200);
    // Index −1 empties the choice, which perfilEscolhido reports as 0.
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

// Refreshes the shared qPerfis and rebuilds the items as name with id as data; qPerfis is left
// past its last record, and the profile frame repositions it through its own volta.
void TfrmIncluirUsuario::preenchePerfis(int escolhido)
{
    ComboPerfil->clear();
    m_perfis.refresh();
    for (m_perfis.first(); !m_perfis.eof(); m_perfis.next())
        ComboPerfil->addItem(texto(m_perfis, "NOME"), inteiro(m_perfis, "IDUSER"));
    ComboPerfil->setCurrentIndex(ComboPerfil->findData(escolhido));
}

int TfrmIncluirUsuario::perfilEscolhido() const
{
    // 0 stands for "no profile".
    return ComboPerfil->currentIndex() < 0 ? 0 : ComboPerfil->currentData().toInt();
}

// Reads qUsuarios's current record, so the caller must have synced it first, as BtAltClick does
// through linhaAtual; a non-zero m_id turns Gravar into an update.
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
    SpinExpira->setValue(usuarios.fieldByName(QStringLiteral("DAYSOFEXPIRE")).isNull() ? 10 : inteiro(usuarios, "DAYSOFEXPIRE"));
    // Only 1 shows "Inativo"; any other value shows "Ativo".
    ComboStatus->setCurrentIndex(inteiro(usuarios, "USERINATIVE") == 1 ? 1 : 0);
    // With ProtectAdministrator on, the user whose login equals InitialLogin keeps its login and
    // status locked.
    const bool administrador = m_uc.Settings.ProtectAdministrator && EditLogin->text() == m_uc.Settings.InitialLogin;
    ComboStatus->setEnabled(!administrador);
    EditLogin->setEnabled(!administrador);
    const QString imagem = texto(usuarios, "IMAGE");
    // An empty stored image becomes nullopt, which mostraImagem shows as a cleared picture.
    m_imagem = imagem.isEmpty() ? std::nullopt : std::optional<QString>(imagem);
    mostraImagem();
    m_imagem.reset();  // unchanged unless loaded or cleared here
}

void TfrmIncluirUsuario::carregaImagem()
{
    // A cancelled file dialog returns an empty name and leaves the picture as it was.
    const QString arquivo = ui::dialogs().openFileName(
        this, QString(), QString(), QStringLiteral("All (*.jpg *.jpeg *.gif *.png);;JPG (*.jpg *.jpeg);;GIF (*.gif)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // The size is checked by path before the file is opened, so a file above ImagemMaxima bytes is
    // never read.
    if (f.size() > ImagemMaxima)
        throw std::runtime_error(QStringLiteral("Imagem deve ser menor que %1 bytes").arg(ImagemMaxima).toStdString());
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(f.errorString().toStdString());
    // The stored value is the compressed base64 form, the same one decodificaImagem reads back.
    m_imagem = codificaImagem(f.readAll());
    mostraImagem();
}

void TfrmIncluirUsuario::limpaImagem()
{
    // An empty string, unlike nullopt, marks the picture as cleared, so usuario() sends an empty
    // Image instead of "leave it".
    m_imagem = QString();
    iUserImage->clear();
}

void TfrmIncluirUsuario::mostraImagem()
{
    QPixmap p;
    // The picture is scaled to the 96×96 label, keeping its aspect ratio; a value that fails to
    // decode clears the label.
    if (m_imagem && p.loadFromData(decodificaImagem(*m_imagem)))
        iUserImage->setPixmap(p.scaled(iUserImage->size(), Qt::KeepAspectRatio));
    else
        iUserImage->clear();
}

void TfrmIncluirUsuario::btGravarClick()
{
    // Disabled while saving, so a second click cannot start another save; re-enabled afterwards
    // even when the save threw.
    btGravar->setEnabled(false);
    comAviso([this] {
        // A profile is required only when at least one profile exists; with an empty list the user
        // is saved without one.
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
    // Only the login is trimmed; name and email are stored as typed.
    u.Login = EditLogin->text().trimmed();
    u.Name = EditNome->text();
    u.Email = EditEmail->text();
    u.Profile = perfilEscolhido();
    u.Privileged = ckPrivilegiado->isChecked();
    u.Inactive = ComboStatus->currentIndex() == 1;
    // A ticked "does not expire" is sent as −1, otherwise 0.
    u.UserExpired = ckUserExpired->isChecked() ? -1 : 0;
    u.DaysOfExpire = SpinExpira->value();
    // nullopt asks the engine to keep the stored picture; an empty string asks it to clear it.
    u.Image = m_imagem;
    return u;
}

// The engine refuses an empty or repeated login (this row excluded); the window stays open.
void TfrmIncluirUsuario::gravaAlteracao()
{
    m_uc.ChangeUser(m_id, usuario());
    // Reached only when ChangeUser returns; a throw skips accept and comAviso shows the message.
    accept();
}

// An empty login keeps the window open; a repeated login or a cancelled password closes it.
void TfrmIncluirUsuario::gravaInclusao()
{
    const UCUser u = usuario();
    if (u.Login.isEmpty()) {
        // The field is emptied so a login made of spaces does not stay on screen.
        EditLogin->clear();
        aviso(QStringLiteral("Atenção, o campo login é obrigatório!"));
        return;
    }
    if (m_uc.ExisteUsuario(u.Login)) {
        aviso(QStringLiteral("O Usuário \"%1\" já está cadastrado no sistema !!").arg(u.Login));
        // A repeated login closes the dialog without saving, after the warning.
        reject();
        return;
    }
    // The password is asked for before AddUser, and a cancelled password closes the dialog
    // unsaved.
    TSenhaForm senha(this);
    senha.fUserControl = &m_uc;
    senha.defineUsuario(u.Name, u.Login);
    if (ui::execModal(senha) != QDialog::Accepted) {
        reject();
        return;
    }
    // Keeping the new id lets the frame's volta put the grid on the new row.
    m_id = m_uc.AddUser(u, senha.edtSenha->text());
    accept();
}

// ---- TUCFrame_User ------------------------------------------------------------------------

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
    // The grid shows the form's shared qUsuarios; every frame action reads that query's current
    // record.
    DbGridUser->setQuery(&form.qUsuarios);
    mostraColunas(DbGridUser, {{QStringLiteral("NOME"), QStringLiteral("Nome")},
                               {QStringLiteral("LOGIN"), QStringLiteral("Login")},
                               {QStringLiteral("EMAIL"), QStringLiteral("Email")}});
    // The button rules are checked again whenever the current row changes.
    connect(DbGridUser->selectionModel(), &QItemSelectionModel::currentChanged, this, &TUCFrame_User::atualizaBotoes);
    // Starts on the query's current record, or on id 0, which matches nothing, when the list is
    // empty.
    posiciona(DbGridUser, QStringLiteral("IDUSER"), form.qUsuarios.isEmpty() ? 0 : inteiro(form.qUsuarios, "IDUSER"));
    atualizaBotoes();
}

void TUCFrame_User::montaTela()
{
    DbGridUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double-click edits the user, like Alterar.
    connect(DbGridUser, &QAbstractItemView::doubleClicked, this, [this] { BtAltClick(); });
    // A header click reorders the list by that column.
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

// False when no visible row is current; otherwise qUsuarios now sits on the grid's line.
bool TUCFrame_User::linhaAtual()
{
    return sincroniza(DbGridUser);
}

void TUCFrame_User::atualizaBotoes()
{
    const TUserControl &uc = m_form.userControl();
    // The protected administrator is the row whose login equals InitialLogin while
    // ProtectAdministrator is on; with no current row nothing is protected.
    const bool administrador = linhaAtual() && uc.Settings.ProtectAdministrator
                               && texto(m_form.qUsuarios, "LOGIN") == uc.Settings.InitialLogin;
    BtExclui->setEnabled(!administrador);
    BtPass->setEnabled(!administrador);
    // Its rights stay open only to a logged-in user whose login is InitialLogin.
    BtAcess->setEnabled(!administrador || uc.CurrentUser.UserLogin == uc.Settings.InitialLogin);
}

void TUCFrame_User::btApplyFilterClick()
{
    // The same button toggles: with a filter on it removes it; otherwise it builds one from the
    // fields, and all-blank fields leave it off. Only Login "adm" shows the rows whose login
    // contains "adm".
    if (m_filtro) {
        m_filtro.reset();
    } else {
        FiltroUsuarios f{Nome->text(), Login->text(), Email->text()};
        if (!f.vazio())
            m_filtro = f;
    }
    // The fields are locked while a filter is on, so what is shown always matches what was
    // applied.
    for (QLineEdit *c : {Nome, Login, Email})
        c->setEnabled(!m_filtro);
    btApplyFilter->setText(m_filtro ? QStringLiteral("Remover Filtro") : QStringLiteral("Aplicar Filtro"));
    aplicaFiltro();
}

void TUCFrame_User::aplicaFiltro()
{
    db::Query &q = m_form.qUsuarios;
    // Row r of the grid is record r+1; the walk leaves qUsuarios on its last record, so readers
    // sync again through linhaAtual.
    for (int row = 0; row < q.recordCount(); ++row) {
        q.setRecNo(row + 1);
        DbGridUser->setRowHidden(row, m_filtro && !m_filtro->aceita(texto(q, "NOME"), texto(q, "LOGIN"), texto(q, "EMAIL")));
    }
    // The first visible row becomes current; with every row hidden the current cell stays where it
    // was.
    for (int row = 0; row < q.recordCount(); ++row) {
        if (!DbGridUser->isRowHidden(row)) {
            DbGridUser->setCurrentIndex(DbGridUser->model()->index(row, DbGridUser->columns().value(0)));
            break;
        }
    }
    atualizaBotoes();
}

// Reopening the query under a new order puts different records under each row, so the hidden rows
// are worked out again afterwards.
void TUCFrame_User::ordena(int coluna)
{
    db::Field *f = DbGridUser->columnField(coluna);
    if (f)
        comAviso([&] { m_form.ordenaUsuarios(f->fieldName()); });
    aplicaFiltro();
}

// Refresh, filter, then select the id; with id 0 nothing is located and the first visible row
// chosen by aplicaFiltro stays current.
void TUCFrame_User::volta(int idUser)
{
    m_form.qUsuarios.refresh();
    aplicaFiltro();
    posiciona(DbGridUser, QStringLiteral("IDUSER"), idUser);
    atualizaBotoes();
}

void TUCFrame_User::btAdicClick()
{
    // volta runs after the dialog closes, accepted or not, with whatever idUsuario() reports.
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
        // carrega reads the row linhaAtual just synced.
        w.carrega(m_form.qUsuarios);
        ui::execModal(w);
        volta(w.idUsuario());
    });
}

void TUCFrame_User::BtExcluiClick()
{
    // The isEnabled check keeps the protected administrator from being deleted by any path that
    // reaches this slot.
    if (!linhaAtual() || !BtExclui->isEnabled())
        return;
    // Id and login are read before the confirmation box, while qUsuarios still sits on the chosen
    // row.
    const int id = inteiro(m_form.qUsuarios, "IDUSER");
    const QString login = texto(m_form.qUsuarios, "LOGIN");
    if (!confirma(QStringLiteral("Excluir usuário"), QStringLiteral("Confirma excluir o usuário \"%1\" ?").arg(login)))
        return;
    comAviso([&] {
        // A user with a row in UCTABUSERSLOGGED is refused, with a warning.
        if (usuarioLogado(m_form.userControl(), id)) {
            aviso(QStringLiteral("Impossível excluir usuários logados!"));
            return;
        }
        excluiUsuario(m_form.userControl(), id);
        // Id 0 locates nothing, so the first visible row becomes current.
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
        // The user's own profile id is passed so its rights show as given by the profile. The
        // rights window is not modal, so volta runs right after it opens, not after it saves.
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
        // The password changes only when the dialog is accepted.
        if (ui::execModal(senha) == QDialog::Accepted)
            m_form.userControl().ChangePassword(id, senha.edtSenha->text());
    });
}

// ---- TFrame_Profile -----------------------------------------------------------------------

TFrame_Profile::TFrame_Profile(TFormUserPerf &form)
    : QWidget(form.Panel3),
      DbGridPerf(ui::componente<ui::DbGrid>(this, "DbGridPerf")),
      BtnAddPer(ui::botao(this, "BtnAddPer", QStringLiteral("&Adicionar"))),
      BtnAltPer(ui::botao(this, "BtnAltPer", QStringLiteral("A&lterar"))),
      BtnExcPer(ui::botao(this, "BtnExcPer", QStringLiteral("&Excluir"))),
      BtnAcePer(ui::botao(this, "BtnAcePer", QStringLiteral("A&cessos"))),
      BtnCopiaPer(ui::botao(this, "BtnCopiaPer", QStringLiteral("&COPIAR"))),
      m_form(form)
{
    setObjectName(QStringLiteral("Frame_Profile"));
    DbGridPerf->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid shows the shared qPerfis.
    DbGridPerf->setQuery(&form.qPerfis);
    // The profile list shows only the name column, titled "Perfil".
    mostraColunas(DbGridPerf, {{QStringLiteral("NOME"), QStringLiteral("Perfil")}});
    // Double-click opens the rights, unlike the users grid, where it edits.
    connect(DbGridPerf, &QAbstractItemView::doubleClicked, this, [this] { BtnAcePerClick(); });
    connect(BtnAddPer, &QPushButton::clicked, this, &TFrame_Profile::BtnAddPerClick);
    connect(BtnAltPer, &QPushButton::clicked, this, &TFrame_Profile::BtnAltPerClick);
    connect(BtnExcPer, &QPushButton::clicked, this, &TFrame_Profile::BtnExcPerClick);
    connect(BtnAcePer, &QPushButton::clicked, this, &TFrame_Profile::BtnAcePerClick);
    connect(BtnCopiaPer, &QPushButton::clicked, this, &TFrame_Profile::BtnCopiaPerClick);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(DbGridPerf);
    tudo->addLayout(linha({BtnAddPer, BtnAltPer, BtnExcPer, BtnAcePer, BtnCopiaPer}, true));
    // Starts on qPerfis's current record, or on the first row when the list is empty or the id is
    // not found.
    volta(form.qPerfis.isEmpty() ? 0 : inteiro(form.qPerfis, "IDUSER"));
}

bool TFrame_Profile::linhaAtual()
{
    return sincroniza(DbGridPerf);
}

void TFrame_Profile::volta(int idPerfil)
{
    // Refresh and locate the id; when that leaves no current cell and the list has rows, the first
    // row is chosen.
    m_form.qPerfis.refresh();
    posiciona(DbGridPerf, QStringLiteral("IDUSER"), idPerfil);
    if (!DbGridPerf->currentIndex().isValid() && !m_form.qPerfis.isEmpty())
        DbGridPerf->setCurrentIndex(DbGridPerf->model()->index(0, DbGridPerf->columns().value(0)));
}

void TFrame_Profile::BtnAddPerClick()
{
    comAviso([this] {
        TfrmIncluirPerfil w(m_form.userControl(), TfrmIncluirPerfil::Modo::Incluir, 0, QString(), this);
        ui::execModal(w);
        // volta runs after the dialog closes, accepted or not, with whatever idPerfil() reports.
        volta(w.idPerfil());
    });
}

void TFrame_Profile::BtnAltPerClick()
{
    if (!linhaAtual())
        return;
    db::Query &q = m_form.qPerfis;
    comAviso([&] {
        // Id and name come from the row linhaAtual just synced.
        TfrmIncluirPerfil w(m_form.userControl(), TfrmIncluirPerfil::Modo::Alterar, inteiro(q, "IDUSER"),
                            texto(q, "NOME"), this);
        ui::execModal(w);
        volta(w.idPerfil());
    });
}

void TFrame_Profile::BtnCopiaPerClick()
{
    if (!linhaAtual())
        return;
    db::Query &q = m_form.qPerfis;
    comAviso([&] {
        // In copy mode the chosen row is the destination; the source is picked inside the dialog.
        TfrmIncluirPerfil w(m_form.userControl(), TfrmIncluirPerfil::Modo::Copiar, inteiro(q, "IDUSER"),
                            texto(q, "NOME"), this);
        ui::execModal(w);
        volta(w.idPerfil());
    });
}

void TFrame_Profile::BtnExcPerClick()
{
    if (!linhaAtual())
        return;
    db::Query &q = m_form.qPerfis;
    const int id = inteiro(q, "IDUSER");
    const QString nome = texto(q, "NOME");
    comAviso([&] {
        db::Query donos(m_form.userControl().Conexao());
        donos.setSql(QStringLiteral("select UCIDUSER as IdUser from UCTABUSERS where UCTYPEREC = 'U' and UCPROFILE = :ID"));
        donos.paramByName(QStringLiteral("ID")).setAsInteger(id);
        donos.open();
        // Confirmation is asked only when some user points at the profile; a profile nobody uses
        // is deleted without asking.
        if (!donos.isEmpty()
            && !confirma(QStringLiteral("Delete profile"),
                         QStringLiteral("Existem usuários com o perfil \"%1\". Confirma excluir?").arg(nome)))
            return;
        excluiPerfil(m_form.userControl(), id);
        // Id 0 locates nothing, so the first row becomes current.
        volta(0);
    });
}

void TFrame_Profile::BtnAcePerClick()
{
    if (!linhaAtual())
        return;
    db::Query &q = m_form.qPerfis;
    const int id = inteiro(q, "IDUSER");
    comAviso([&] {
        // A profile has no profile of its own, so 0 is passed and no node shows as given by a
        // profile.
        m_form.abreDireitos(id, false, texto(q, "NOME"), 0);
        volta(id);
    });
}

// ---- TfrmIncluirPerfil --------------------------------------------------------------------

TfrmIncluirPerfil::TfrmIncluirPerfil(TUserControl &uc, Modo modo, int idPerfil, const QString &nome, QWidget *parent)
    : QDialog(parent),
      LbDescricao(ui::rotulo(this, "LbDescricao", QString())),
      EditDescricao(ui::campo(this, "EditDescricao", 30)),
      ComboBoxPerfil(ui::componente<QComboBox>(this, "ComboBoxPerfil")),
      btGravar(ui::botao(this, "btGravar", QStringLiteral("&Gravar"))),
      btCancela(ui::botao(this, "btCancela", QStringLiteral("Cancelar"))),
      m_uc(uc),
      m_modo(modo),
      m_id(idPerfil)
{
    setObjectName(QStringLiteral("frmIncluirPerfil"));
    setWindowTitle(QStringLiteral("Perfil de Usuários"));
    montaTela();
    EditDescricao->setText(nome);
    // Only copy mode needs the list of other profiles.
    if (modo == Modo::Copiar)
        listaOutrosPerfis();
}

void TfrmIncluirPerfil::montaTela()
{
    static const QString titulos[] = {QStringLiteral("Adicionar Perfil"), QStringLiteral("Alterar Perfil"),
                                      QStringLiteral("Selecione o Perfil para Copiar")};
    // The title array is indexed by the mode's integer value, so its order must follow the order
    // of Modo's values.
    LbDescricao->setText(titulos[int(m_modo)]);
    const bool copia = m_modo == Modo::Copiar;
    // Copy mode shows the profile list in place of the name field and its label.
    ComboBoxPerfil->setVisible(copia);
    EditDescricao->setVisible(!copia);
    auto *nome = new QLabel(QStringLiteral("Nome :"), this);
    nome->setVisible(!copia);
    connect(btGravar, &QPushButton::clicked, this, &TfrmIncluirPerfil::btGravarClick);
    connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
    btGravar->setDefault(true);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(LbDescricao);
    tudo->addLayout(linha({nome, EditDescricao, ComboBoxPerfil}));
    tudo->addLayout(linha({btGravar, btCancela}, true));
}

// The source is kept by its id: two profiles may share a name.
void TfrmIncluirPerfil::listaOutrosPerfis()
{
    db::Query q(m_uc.Conexao());
    q.setSql(QStringLiteral(
        "select UCIDUSER, UCUSERNAME from UCTABUSERS where UCTYPEREC = 'P' and UCIDUSER <> :ID order by UCUSERNAME"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(m_id);
    q.open();
    for (; !q.eof(); q.next())
        ComboBoxPerfil->addItem(q.field(1).asString(), int(q.field(0).asInteger()));
    // No profile is preselected; Gravar does nothing until one is picked.
    ComboBoxPerfil->setCurrentIndex(-1);
}

void TfrmIncluirPerfil::btGravarClick()
{
    comAviso([this] {
        if (m_modo == Modo::Copiar) {
            // With no source picked the dialog stays open and nothing is written.
            if (ComboBoxPerfil->currentIndex() < 0)
                return;
            // Copies from the picked profile's id into m_id, the profile the dialog was opened on.
            copiaDireitos(m_uc, ComboBoxPerfil->currentData().toInt(), m_id);
        } else if (m_modo == Modo::Alterar) {
            renomeiaPerfil(m_uc, m_id, EditDescricao->text());
        } else {
            // Only a new profile changes m_id, which idPerfil then reports to the frame.
            m_id = incluiPerfil(m_uc, EditDescricao->text());
        }
        accept();
    });
}

// ---- TUserPermis --------------------------------------------------------------------------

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
    // Deleted when closed, which nulls the UserPermis pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    montaAcoes(acoes);
    // Profile rights are read only for a user with a profile; for a profile, or a user without
    // one, that set is empty.
    marca(direitosDe(uc, id), usuario && perfil != 0 ? direitosDe(uc, perfil) : QSet<QString>());
}

// This program gives the engine neither a main menu nor extra control rights: only the
// actions page has a source.
void TUserPermis::montaArvore()
{
    PageMenu->hide();
    PageControls->hide();
    PC->addTab(PageAction, QStringLiteral("Menu Controle de Usuários"));
    auto *pagina = new QVBoxLayout(PageAction);
    pagina->addWidget(TreeAction);
    TreeAction->setHeaderHidden(true);
    // The filter catches the space key on the tree; see eventFilter.
    TreeAction->installEventFilter(this);
    TreeAction->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expande = new QAction(QStringLiteral("Expandir todos"), TreeAction);
    auto *recolhe = new QAction(QStringLiteral("Recolher todos"), TreeAction);
    TreeAction->addActions({expande, recolhe});
    connect(expande, &QAction::triggered, TreeAction, &QTreeWidget::expandAll);
    connect(recolhe, &QAction::triggered, TreeAction, &QTreeWidget::collapseAll);
    // A click toggles the node only when it is the tree's current item.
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
    // Cancelar closes without writing; the window then deletes itself.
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
    tudo->addLayout(linha({BtLibera, BtBloqueia, BtGrava, BtCancel}, true));
}

// Category nodes with their actions below, ordered by category, name and caption.
void TUserPermis::montaAcoes(const QList<QAction *> &acoes)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QAction *> ordenadas;
    for (QAction *a : acoes)
        if (a && !a->objectName().isEmpty())
            ordenadas << a;
    const auto chave = [](const QAction *a) {
        // Category, name and caption are joined with separator characters into one key, compared
        // case-insensitively, which also keeps each category's actions together.
        return a->property(CategoriaAcao).toString() + QChar(1) + a->objectName() + QChar(2) + a->text();
    };
    std::sort(ordenadas.begin(), ordenadas.end(),
              [&](const QAction *a, const QAction *b) { return collator.compare(chave(a), chave(b)) < 0; });
    QMap<QString, QTreeWidgetItem *> grupos;
    for (QAction *a : ordenadas) {
        const QString categoria = a->property(CategoriaAcao).toString();
        // The map slot is taken by reference, so a category's top-level node is created once, on
        // its first action.
        QTreeWidgetItem *&grupo = grupos[categoria];
        if (!grupo) {
            grupo = new QTreeWidgetItem(TreeAction, {categoria});
            grupo->setData(0, RoleGrupo, true);
            grupo->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        }
        // Ampersands of the caption's accelerator are removed from the node text: "&Novo" shows as
        // "Novo".
        auto *no = new QTreeWidgetItem(grupo, {QString(a->text()).remove(QLatin1Char('&'))});
        no->setData(0, RoleNome, a->objectName());
        // Every action starts blocked; marca then sets the stored states.
        defineEstado(no, Bloqueado);
    }
    TreeAction->expandAll();
}

void TUserPermis::marca(const QSet<QString> &proprios, const QSet<QString> &doPerfil)
{
    for (QTreeWidgetItemIterator it(TreeAction); *it; ++it) {
        if ((*it)->data(0, RoleGrupo).toBool())
            continue;
        const QString nome = (*it)->data(0, RoleNome).toString();
        // The profile wins: a name present in both sets shows as given by the profile, one only in
        // the id's own set as Liberado, any other as Bloqueado.
        defineEstado(*it, doPerfil.contains(nome) ? DoPerfil : proprios.contains(nome) ? Liberado : Bloqueado);
    }
}

QTreeWidgetItem *TUserPermis::noDaAcao(const QString &nome) const
{
    // Returns the first non-category node with that name, or null when none has it.
    for (QTreeWidgetItemIterator it(TreeAction); *it; ++it)
        if (!(*it)->data(0, RoleGrupo).toBool() && (*it)->data(0, RoleNome).toString() == nome)
            return *it;
    return nullptr;
}

int TUserPermis::estado(const QTreeWidgetItem *no)
{
    // Category nodes carry no state, so they read as 0.
    return no->data(0, RoleEstado).toInt();
}

void TUserPermis::defineEstado(QTreeWidgetItem *no, int e)
{
    no->setData(0, RoleEstado, e);
    // The state lives in the item's data and its icon follows it.
    no->setIcon(0, iconeEstado(e));
}

void TUserPermis::alterna(QTreeWidgetItem *no)
{
    // Null, category and profile-given nodes are left alone; the rest flip between Liberado and
    // Bloqueado.
    if (!no || no->data(0, RoleGrupo).toBool() || estado(no) == DoPerfil)
        return;
    defineEstado(no, estado(no) == Liberado ? Bloqueado : Liberado);
}

void TUserPermis::todos(int e)
{
    // Profile-given nodes keep their state; every other action node takes e.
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
    // The title and enabled state are restored whether or not the write succeeds; the window
    // closes only on success, so a failure keeps the choices on screen.
    const QString caption = windowTitle();
    setWindowTitle(QStringLiteral("Waiting..."));
    setEnabled(false);
    bool gravou = false;
    comAviso([&] {
        gravaDireitos(m_uc, m_id, liberados);
        gravou = true;
    });
    setEnabled(true);
    setWindowTitle(caption);
    if (gravou)
        close();
}

bool TUserPermis::eventFilter(QObject *watched, QEvent *event)
{
    // The space key toggles the current node and is consumed, so the tree never receives it.
    if (watched == TreeAction && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        alterna(TreeAction->currentItem());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TFormUserPerf ------------------------------------------------------------------------

TFormUserPerf::TFormUserPerf(TUserControl &uc, const QList<QAction *> &acoes, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      qUsuarios(uc.Conexao()),
      qPerfis(uc.Conexao()),
      SpeedUser(link(this, "SpeedUser", QStringLiteral("&Usuários"))),
      SpeedPerfil(link(this, "SpeedPerfil", QStringLiteral("&Perfil"))),
      SpeedLog(link(this, "SpeedLog", QStringLiteral("&Log"))),
      SpeedUserLog(link(this, "SpeedUserLog", QStringLiteral("Usuários Logados"))),
      SBSair(link(this, "SBSair", QStringLiteral("Fechar"))),
      LbDescricao(ui::rotulo(this, "LbDescricao", QString())),
      Panel3(ui::componente<QWidget>(this, "Panel3")),
      m_uc(uc),
      m_acoes(acoes)
{
    setObjectName(QStringLiteral("FormUserPerf"));
    setWindowTitle(QStringLiteral("Controle de Usuários"));
    // Deleted when closed, which nulls the FormUserPerf pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    // qPerfis gets its statement here, before abreListas opens it.
    qPerfis.setSql(QStringLiteral("select UCIDUSER as IdUser, UCLOGIN as Login, UCUSERNAME as Nome, UCTYPEREC as Tipo "
                                  "from UCTABUSERS where UCTYPEREC = 'P' order by UCUSERNAME"));
    // When the lists fail to open the error has already been shown and the window stays without a
    // section.
    if (!abreListas())
        return;
    // The engine's log and logged-users features are off.
    SpeedLog->hide();
    SpeedUserLog->hide();
    SpeedUser->setText(QStringLiteral("Usuário"));
    SpeedPerfil->setText(QStringLiteral("Perfil"));
    SpeedUserLog->setText(QStringLiteral("Usuários Logados"));
    // The users section is shown first.
    trocaSecao(new TUCFrame_User(*this), QStringLiteral("Cadastro de Usuários"));
}

void TFormUserPerf::montaTela()
{
    connect(SpeedUser, &QToolButton::clicked, this, &TFormUserPerf::SpeedUserClick);
    connect(SpeedPerfil, &QToolButton::clicked, this, &TFormUserPerf::SpeedPerfilClick);
    connect(SBSair, &QToolButton::clicked, this, &QWidget::close);
    auto *links = new QVBoxLayout;
    // The four section links stack at the left, with Fechar pushed to the bottom.
    for (QToolButton *b : {SpeedUser, SpeedPerfil, SpeedLog, SpeedUserLog})
        links->addWidget(b);
    links->addStretch();
    links->addWidget(SBSair);
    for (QToolButton *b : {SpeedUser, SpeedPerfil, SpeedLog, SpeedUserLog, SBSair})
        b->installEventFilter(this);
    // Panel3 gets a margin-less layout that trocaSecao adds each section to.
    new QVBoxLayout(Panel3);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);
    auto *direita = new QVBoxLayout;
    QFont f = LbDescricao->font();
    f.setBold(true);
    LbDescricao->setFont(f);
    direita->addWidget(LbDescricao);
    direita->addWidget(Panel3, 1);
    auto *tudo = new QHBoxLayout(this);
    tudo->addLayout(links);
    tudo->addLayout(direita, 1);
    // The window has a fixed 720×440 size.
    setFixedSize(720, 440);
}

// The links underline themselves while the mouse is over them.
bool TFormUserPerf::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QToolButton *>(watched);
    if (b && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont f = b->font();
        f.setUnderline(event->type() == QEvent::Enter);
        b->setFont(f);
    }
    // The event is still passed on, so the buttons handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void TFormUserPerf::showEvent(QShowEvent *event)
{
    // The title becomes "Segurança" on every show, replacing the one set in the constructor.
    setWindowTitle(QStringLiteral("Segurança"));
    QWidget::showEvent(event);
}

const QMap<QString, QString> &TFormUserPerf::SqlUsuarios()
{
    // Built once; each key is a list field name in upper case, and each value the same select
    // ordered by that column. The aliases give the field names the rest of the file reads, such as
    // IDUSER and LOGIN.
    static const QMap<QString, QString> sqls = [] {
        QMap<QString, QString> m;
        for (const auto &[chave, coluna] : {std::pair{"NOME", "UCUSERNAME"}, std::pair{"LOGIN", "UCLOGIN"},
                                            std::pair{"EMAIL", "UCEMAIL"}})
            m.insert(QLatin1String(chave),
                     QStringLiteral("select UCIDUSER as IdUser, UCLOGIN as Login, UCUSERNAME as Nome, UCEMAIL as Email, "
                                    "UCPROFILE as Perfil, UCPRIVILEGED as Privilegiado, UCTYPEREC as Tipo, "
                                    "UCPASSWORD as Senha, UCUSEREXPIRED as UserNaoExpira, "
                                    "UCUSERDAYSSUN as DaysOfExpire, UCINATIVE as UserInative, UCIMAGE as Image "
                                    "from UCTABUSERS where UCTYPEREC = 'U' order by %1")
                         .arg(QLatin1String(coluna)));
        return m;
    }();
    return sqls;
}

// The users list under the chosen order; only the columns of the fixed list are accepted.
void TFormUserPerf::ordenaUsuarios(const QString &coluna)
{
    // Unknown names get an empty string and leave the list as it is: "Email" becomes "EMAIL" and
    // orders by UCEMAIL, while "PERFIL" has no entry.
    const QString sql = SqlUsuarios().value(coluna.toUpper());
    if (sql.isEmpty())
        return;
    // Closed before the statement changes, then opened under the new order.
    qUsuarios.close();
    qUsuarios.setSql(sql);
    qUsuarios.open();
}

bool TFormUserPerf::abreListas()
{
    try {
        // Users always reopen ordered by login, then the profiles open or refresh.
        ordenaUsuarios(QStringLiteral("LOGIN"));
        abrePerfis();
        return true;
    } catch (const std::exception &e) {
        // Errors are shown here and reported as false instead of thrown.
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
        return false;
    }
}

void TFormUserPerf::abrePerfis()
{
    // Refresh when already open, otherwise open for the first time.
    if (qPerfis.isActive())
        qPerfis.refresh();
    else
        qPerfis.open();
}

void TFormUserPerf::trocaSecao(QWidget *secao, const QString &titulo)
{
    // The previous section is deleted before the new one is added to Panel3; on the first call
    // there is none yet.
    delete m_secao;
    m_secao = secao;
    Panel3->layout()->addWidget(secao);
    LbDescricao->setText(titulo);
}

void TFormUserPerf::SpeedUserClick()
{
    // Clicking the link of the section already shown does nothing.
    if (frameUsuarios())
        return;
    // Reopening the lists resets the users order to login.
    if (abreListas())
        trocaSecao(new TUCFrame_User(*this), QStringLiteral("Cadastro de Usuários"));
}

void TFormUserPerf::SpeedPerfilClick()
{
    if (framePerfis())
        return;
    // Only the profiles list is opened or refreshed for this section.
    comAviso([this] {
        abrePerfis();
        trocaSecao(new TFrame_Profile(*this), QStringLiteral("Perfil de Usuários"));
    });
}

TUCFrame_User *TFormUserPerf::frameUsuarios() const
{
    // Null when the current section is of the other type or none is shown.
    return qobject_cast<TUCFrame_User *>(m_secao);
}

TFrame_Profile *TFormUserPerf::framePerfis() const
{
    return qobject_cast<TFrame_Profile *>(m_secao);
}

void TFormUserPerf::abreDireitos(int id, bool usuario, const QString &nome, int perfil)
{
    // Only one rights window exists at a time; a second request brings the open one forward and
    // ignores the new id, name and profile.
    if (UserPermis) {
        UserPermis->raise();
        UserPermis->activateWindow();
        return;
    }
    // Created without a parent; preparaJanela then sets it up against this form.
    UserPermis = new TUserPermis(m_uc, m_acoes, id, usuario, nome, perfil);
    ui::preparaJanela(*UserPermis, this);
    UserPermis->show();
}

TFormUserPerf *abreFormUserPerf(TUserControl &uc, const QList<QAction *> &acoes, const QWidget *sobre)
{
    // Only one form exists at a time: uc and acoes are used only when it is created, and an
    // existing form is brought forward as it is.
    if (!FormUserPerf) {
        FormUserPerf = new TFormUserPerf(uc, acoes);
        ui::preparaJanela(*FormUserPerf, sobre);
        FormUserPerf->show();
    }
    FormUserPerf->raise();
    FormUserPerf->activateWindow();
    return FormUserPerf;
}

} // namespace tavo
