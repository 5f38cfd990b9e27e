#include "FormPesquisaPrincipal.h"

#include "Abort.h"
#include "Dados.h"
#include "GradeEscolha.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace tavo {

TFormPesquisaPrincipal::TFormPesquisaPrincipal(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), Precos(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormPesquisaPrincipal"));
    setWindowTitle(QStringLiteral("PESQUISA DE PRODUTOS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *filtros = new QGridLayout;
    filtros->setHorizontalSpacing(6);
    int coluna = 0;
    // Each field upper case, the code digits only.
    auto filtro = [&](const char *grupoNome, const char *nome, const QString &titulo, int largura) {
        auto *grupo = new QGroupBox(titulo, this);
        grupo->setObjectName(QLatin1String(grupoNome));
        QLineEdit *campo = ui::campo(grupo, nome);
        if (qstrcmp(nome, "edtCod") == 0)
            campo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), campo));
        else
            ui::maiusculas(campo);
        auto *dentro = new QVBoxLayout(grupo);
        dentro->setContentsMargins(6, 2, 6, 6);
        dentro->addWidget(campo);
        filtros->addWidget(grupo, 0, coluna);
        filtros->setColumnStretch(coluna, largura);
        ++coluna;
        return campo;
    };
    edtCod = filtro("GroupBoxCod", "edtCod", QStringLiteral("F2 | Código"), 1);
    edtDescricao = filtro("GroupBoxDescricao", "edtDescricao", QStringLiteral("F3 | Descrição"), 3);
    edtReferencia = filtro("GroupBoxReferencia", "edtReferencia", QStringLiteral("F4 | Referência"), 1);
    edtAplicacao = filtro("GroupBoxAplicacao", "edtAplicacao", QStringLiteral("F5 | Aplicação"), 2);
    edtMarca = filtro("GroupBoxMarca", "edtMarca", QStringLiteral("F6 | Marca"), 2);
    edtBarra = filtro("GroupBoxBarra", "edtBarra", QStringLiteral("F7 | Código de Barras"), 2);
    btnFiltrar = ui::botaoComando(this, "btnFiltrar", QStringLiteral("F8"), 40);
    btnFiltrar->setFixedWidth(60);
    filtros->addWidget(btnFiltrar, 0, coluna, Qt::AlignBottom);

    auto *dica = ui::rotulo(this, "LabelDica", QStringLiteral("    Dê um duplo clique para selecionar produto"));
    dica->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90);"));

    DBGrid1 = ui::componente<QTableView>(this, "DBGrid1");
    DBGrid1->setModel(&Precos);
    PreparaListaDeEscolha(*DBGrid1);
    const int larguras[] = {80, 0, 170, 110, 110};
    for (int c = TPesquisaPrecos::ColCodigo; c < TPesquisaPrecos::NumColunas; ++c)
        if (c != TPesquisaPrecos::ColDescricao)
            DBGrid1->setColumnWidth(c, larguras[c]);
    DBGrid1->horizontalHeader()->setSectionResizeMode(TPesquisaPrecos::ColDescricao, QHeaderView::Stretch);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(filtros);
    tudo->addWidget(dica);
    tudo->addWidget(DBGrid1, 1);
    setFixedSize(1000, 560);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    teclas->onEscape = [this] { reject(); };
    for (QLineEdit *campo : {edtCod, edtDescricao, edtReferencia, edtAplicacao, edtMarca, edtBarra})
        connect(campo, &QLineEdit::textChanged, this, [this] { ProtegeEvento([this] { PesquisarProdutos(); }); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] {
        ProtegeEvento([this] { PesquisarProdutos(); });
        DBGrid1->setFocus(Qt::OtherFocusReason);
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Escolhe(); });
    connect(&Precos, &TPesquisaPrecos::falhaLeitura, this,
            [](std::exception_ptr erro) { ProtegeEvento([erro] { std::rethrow_exception(erro); }); });
}

void TFormPesquisaPrincipal::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { PesquisarProdutos(); });
    edtDescricao->setFocus(Qt::OtherFocusReason);
}

void TFormPesquisaPrincipal::PesquisarProdutos()
{
    const FiltrosPreco filtros{edtCod->text(),  edtDescricao->text(), edtReferencia->text(),
                               edtAplicacao->text(), edtMarca->text(), edtBarra->text()};
    OpcoesPreco opcoes;
    opcoes.porParte = db::textOf(m_dados.qryEmpresa, "PESQUISA_POR_PARTE") == QLatin1String("S");
    opcoes.soComEstoque = db::textOf(m_dados.qryEmpresa, "CHECA_ESTOQUE_FISCAL") == QLatin1String("N");
    Precos.Pesquisa(filtros, opcoes);
    if (Precos.rowCount() > 0)
        DBGrid1->setCurrentIndex(Precos.index(0, TPesquisaPrecos::ColDescricao));
}

bool TFormPesquisaPrincipal::teclas(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    QLineEdit *const campos[] = {edtCod, edtDescricao, edtReferencia, edtAplicacao, edtMarca, edtBarra};
    const int tecla = event->key();
    if (tecla >= Qt::Key_F2 && tecla <= Qt::Key_F7) {
        campos[tecla - Qt::Key_F2]->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (tecla == Qt::Key_F8) {
        btnFiltrar->click();
        return true;
    }
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && QApplication::focusWidget() == DBGrid1) {
        Escolhe();
        return true;
    }
    return false;
}

void TFormPesquisaPrincipal::Escolhe()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!atual.isValid() || atual.row() >= Precos.rowCount())
        return;
    vDescricao = Precos.Descricao(atual.row());
    accept();
}

} // namespace tavo
