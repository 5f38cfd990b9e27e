#include "FormEscolherSabor.h"

#include "Abort.h"
#include "Dados.h"
#include "GradeEscolha.h"
#include "PesquisaProdutos.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavo {

namespace {

enum Coluna { ColCodigo, ColDescricao, ColPreco };

} // namespace

TFormEscolherSabor::TFormEscolherSabor(TDados &dados, int grupo, QWidget *parent)
    : QDialog(parent), qryProduto(dados.Conexao), m_grupo(grupo)
{
    setObjectName(QStringLiteral("FormEscolherSabor"));
    setWindowTitle(QStringLiteral("Escolha o outro sabor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    DBGrid1 = ui::componente<ui::DbGrid>(this, "DBGrid1");
    PreparaGradeDeEscolha(*DBGrid1, qryProduto, {ColPreco});
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(DBGrid1);
    setFixedSize(480, 360);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        Escolhe();
        return true;
    };
    teclas->onEscape = [this] { reject(); };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Escolhe(); });
}

void TFormEscolherSabor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    escolhido.reset();
    ProtegeEvento([this] {
        PreparaSaboresDoGrupo(qryProduto, m_grupo);
        qryProduto.open();
        DBGrid1->setColumnHidden(ColCodigo, true);
        DBGrid1->setColumnTitle(ColDescricao, QStringLiteral("Descrição"));
        DBGrid1->setColumnTitle(ColPreco, QStringLiteral("Preço"));
        DBGrid1->setColumnWidth(ColPreco, 110);
        DBGrid1->horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
        if (!qryProduto.isEmpty())
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, ColDescricao));
    });
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TFormEscolherSabor::Escolhe()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!qryProduto.isActive() || !atual.isValid() || atual.row() >= qryProduto.recordCount())
        return;
    qryProduto.setRecNo(atual.row() + 1);
    SaborEscolhido sabor;
    sabor.codigo = int(qryProduto.fieldByName(QStringLiteral("CODIGO")).asInteger());
    sabor.descricao = qryProduto.fieldByName(QStringLiteral("DESCRICAO")).asString();
    sabor.prVenda = qryProduto.fieldByName(QStringLiteral("PR_VENDA")).asCurrency();
    escolhido = sabor;
    accept();
}

} // namespace tavo
