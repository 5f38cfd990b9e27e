#include "FormConsultarVendedor.h"

#include "Abort.h"
#include "Dados.h"
#include "GridRotinas.h"
#include "PesquisaClientes.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavo {

namespace {

// The names that start with the text, compared in upper case (the search field is upper case);
// the pattern as wide as the longest escaped NOME with its "%".
const QString kVendedores = QStringLiteral(
    "SELECT CODIGO, NOME FROM VENDEDORES "
    "WHERE UPPER(NOME) LIKE CAST(:NOME AS VARCHAR(122)) ESCAPE '\\' "
    "ORDER BY NOME");
constexpr int kLarguraNome = 60;
static_assert(LarguraPadrao(kLarguraNome) == 122);

} // namespace

TFormConsultarVendedor::TFormConsultarVendedor(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), qryVendedor(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormConsultarVendedor"));
    setWindowTitle(QStringLiteral("Lista de Vendedores"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    qryVendedor.setSql(kVendedores);

    edtLoc = ui::campo(this, "edtLoc");
    ui::maiusculas(edtLoc);
    DBGrid1 = ui::componente<ui::DbGrid>(this, "DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    DBGrid1->setIndicator(false);  // so EsticarColunasGrid fills the data area exactly
    DBGrid1->setQuery(&qryVendedor);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(edtLoc);
    tudo->addWidget(DBGrid1);
    setFixedSize(420, 360);  // a dialog border: not resized

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    teclas->onEscape = [this] { reject(); };
    connect(edtLoc, &QLineEdit::textChanged, this, [this] { ProtegeEvento([this] { PesquisarVendedores(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Escolhe(); });
}

void TFormConsultarVendedor::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { PesquisarVendedores(); });
    edtLoc->setFocus(Qt::OtherFocusReason);
}

void TFormConsultarVendedor::PesquisarVendedores()
{
    qryVendedor.close();
    // A text no name can start with leaves the list empty.
    const std::optional<QString> padrao = PadraoLike(edtLoc->text().toUpper(), kLarguraNome, false);
    if (!padrao)
        return;
    qryVendedor.paramByName(QStringLiteral("NOME")).setAsString(*padrao);
    qryVendedor.open();
    DBGrid1->setColumnHidden(0, true);
    DBGrid1->setColumnTitle(1, QStringLiteral("Nome"));
    EsticarColunasGrid(*DBGrid1);
    if (qryVendedor.isEmpty())
        return;
    if (!qryVendedor.locate(QStringLiteral("CODIGO"), db::Value(std::int64_t(idVendedor))))
        qryVendedor.first();
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(qryVendedor.currentRow(), 1));
}

bool TFormConsultarVendedor::teclas(QKeyEvent *event)
{
    const int tecla = event->key();
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        Escolhe();
        return true;
    }
    // Up and Down in the search field move the list one row.
    if ((tecla == Qt::Key_Up || tecla == Qt::Key_Down) && QApplication::focusWidget() == edtLoc) {
        const int linha = DBGrid1->currentIndex().row() + (tecla == Qt::Key_Up ? -1 : 1);
        if (linha >= 0 && linha < qryVendedor.recordCount())
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(linha, 1));
        return true;
    }
    return false;
}

void TFormConsultarVendedor::Escolhe()
{
    escolheu = true;
    accept();
}

void TFormConsultarVendedor::copiaLinhaAtual()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!qryVendedor.isActive() || qryVendedor.isEmpty() || !atual.isValid()) {
        idVendedor = 0;
        vNome.clear();
        escolheu = false;
        return;
    }
    qryVendedor.setRecNo(atual.row() + 1);
    idVendedor = int(qryVendedor.fieldByName(QStringLiteral("CODIGO")).asInteger());
    vNome = qryVendedor.fieldByName(QStringLiteral("NOME")).asString();
}

// However the window closes, the row the list stands on goes back (0 and empty when none);
// only Enter and a double click count as a choice.
void TFormConsultarVendedor::done(int resultado)
{
    copiaLinhaAtual();
    TFormTraduzida::done(resultado);
}

} // namespace tavo
