/*
 * Builds the fiscal stock report's parameter dialog: three lists of the same products, by
 * reference, code and description, plus an option, a kind, and F4 to print. FormCreate fills the
 * lists once at construction from TRelatorioEstoqueFiscal. Each list has a first "all" entry whose
 * data is 0. A pick in any list selects the same product code in the other two. btnImpClick builds
 * the filter, lets m_regras fill the report data, and keeps the report in m_relatorio while its
 * preview is shown.
 */
#include "FormParametroEstoqueFiscal.h"

#include "Abort.h"
#include "Dados.h"
#include "dialog/DialogSeam.h"
#include "sys/Clock.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

namespace {

// Item 0 carries data 0, the "all" choice, and is the one selected after filling. The remaining
// items carry product codes.
void preenche(QComboBox *lista, const QString &todos, const QList<TRelatorioEstoqueFiscal::Item> &itens)
{
    lista->clear();
    lista->addItem(todos, 0);
    for (const auto &i : itens)
        lista->addItem(i.texto, i.codigo);
    lista->setCurrentIndex(0);
}

} // namespace

TFormParametroEstoqueFiscal::TFormParametroEstoqueFiscal(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), m_dados(dados), m_regras(dados)
{
    setObjectName(QStringLiteral("FormParametroEstoqueFiscal"));
    setWindowTitle(QStringLiteral("Parâmetros - Estoque Fiscal"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    cbRef = ui::componente<QComboBox>(this, "cbRef");
    cbCodigo = ui::componente<QComboBox>(this, "cbCodigo");
    cbProduto = ui::componente<QComboBox>(this, "cbProduto");
    cbOpcao = ui::componente<QComboBox>(this, "cbOpcao");
    cbOpcao->addItems(TRelatorioEstoqueFiscal::Opcoes());
    cbTipo = ui::componente<QComboBox>(this, "cbTipo");
    cbTipo->addItems(TRelatorioEstoqueFiscal::Tipos());
    btnImp = ui::botaoComando(this, "btnImp", QStringLiteral("IMPRIMIR | F4"));
    bbSair = ui::botaoComando(this, "bbSair", QStringLiteral("CANCELAR | ESC"));

    auto *grade = new QGridLayout;
    const auto poe = [&](int linha, int coluna, const QString &rotulo, QComboBox *lista, int largura = 1) {
        grade->addWidget(new QLabel(rotulo, this), linha, coluna, 1, largura);
        grade->addWidget(lista, linha + 1, coluna, 1, largura);
    };
    poe(0, 0, QStringLiteral("Referência"), cbRef);
    poe(0, 1, QStringLiteral("Código"), cbCodigo);
    poe(2, 0, QStringLiteral("Selecione Produto"), cbProduto, 2);
    poe(4, 0, QStringLiteral("Opção"), cbOpcao);
    poe(4, 1, QStringLiteral("Tipo"), cbTipo);
    grade->setColumnStretch(0, 3);
    grade->setColumnStretch(1, 2);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(grade);
    tudo->addStretch();
    tudo->addLayout(ui::linhaDeBotoes(btnImp, bbSair));
    setFixedSize(576, 240);

    auto *teclas = new ui::KeyPreview(this);
    // Only a plain F4 is taken. Any other key returns false and goes on as usual.
    teclas->keyDown = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F4 || e->modifiers() != Qt::NoModifier)
            return false;
        ProtegeEvento([this] { btnImpClick(); });
        return true;
    };
    teclas->onEscape = [this] { reject(); };
    connect(btnImp, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btnImpClick(); }); });
    connect(bbSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbCodigo, &QComboBox::activated, this, [this] { cbCodigoExit(); });
    connect(cbRef, &QComboBox::activated, this, [this] { cbRefExit(); });
    connect(cbProduto, &QComboBox::activated, this, [this] { cbProdutoExit(); });
    // The lists are filled inside ProtegeEvento, like every handler in this window.
    ProtegeEvento([this] { FormCreate(); });
}

TFormParametroEstoqueFiscal::~TFormParametroEstoqueFiscal() = default;

void TFormParametroEstoqueFiscal::FormCreate()
{
    preenche(cbRef, QStringLiteral("  <Todos>"), m_regras.Referencias());
    preenche(cbCodigo, QStringLiteral("0"), m_regras.Codigos());
    preenche(cbProduto, QStringLiteral("  <todos os produtos>"), m_regras.Produtos());
    cbOpcao->setCurrentIndex(0);
    cbTipo->setCurrentIndex(0);
}

// A list that does not hold the code (a product without a reference) shows nothing.
void TFormParametroEstoqueFiscal::mostraProduto(int codigo, QComboBox *origem)
{
    // Code 0 selects the "all" entry in each of the other lists.
    for (QComboBox *lista : {cbRef, cbCodigo, cbProduto})
        if (lista != origem)
            lista->setCurrentIndex(lista->findData(codigo));
}

void TFormParametroEstoqueFiscal::cbCodigoExit() { mostraProduto(cbCodigo->currentData().toInt(), cbCodigo); }

void TFormParametroEstoqueFiscal::cbRefExit() { mostraProduto(cbRef->currentData().toInt(), cbRef); }

void TFormParametroEstoqueFiscal::cbProdutoExit() { mostraProduto(cbProduto->currentData().toInt(), cbProduto); }

TFiltroEstoqueFiscal TFormParametroEstoqueFiscal::Filtro() const
{
    TFiltroEstoqueFiscal f;
    // Only the description list decides the product, and 0 means all products. The reference and
    // code lists only help to find it, and the shown text goes into the report.
    f.produto = cbProduto->currentData().toInt();
    f.textoProduto = cbProduto->currentText();
    // max turns -1, meaning nothing selected, into the first option.
    f.opcao = std::max(0, cbOpcao->currentIndex());
    // Index 1 of Tipos selects the detailed layout, and any other index the non-detailed one.
    f.detalhado = cbTipo->currentIndex() == 1;
    return f;
}

void TFormParametroEstoqueFiscal::btnImpClick()
{
    const TFiltroEstoqueFiscal f = Filtro();
    // The layout file depends on the kind, and it is looked up under the program directory.
    auto r = std::make_unique<report::Relatorio>(m_dados.programDir(), TRelatorioEstoqueFiscal::Layout(f.detalhado));
    m_regras.Preenche(f, r->dados());
    r->dados().variavel(QStringLiteral("EMITIDO"), Clock::now());
    // Kept as a member, so the report stays alive after this method returns, and the previous one
    // is freed.
    m_relatorio = std::move(r);
    // When the preview cannot open, the report's error text is shown.
    if (!m_relatorio->visualiza(this))
        ui::showMessage(ui::TituloPrograma, m_relatorio->erro(), ui::MessageIcon::Error);
}

} // namespace tavo
