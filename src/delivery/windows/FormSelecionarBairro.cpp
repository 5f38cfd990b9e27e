#include "FormSelecionarBairro.h"

#include "Abort.h"
#include "CartaoPedido.h"
#include "Dados.h"
#include "Mensagem.h"
#include "PesquisaClientes.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavo {

namespace {

// The names that contain the text, compared in upper case; the pattern as wide as the longest
// escaped NOME with its two "%".
const QString kBairros = QStringLiteral(
    "SELECT CODIGO, NOME, MUNICIPIO, TAXA FROM BAIRRO "
    "WHERE UPPER(NOME) LIKE CAST(:NOME AS VARCHAR(122)) ESCAPE '\\' ORDER BY NOME");
constexpr int kLarguraNome = 60;
static_assert(LarguraPadrao(kLarguraNome) == 122);
constexpr int AlturaTile = 40;
constexpr int LadoPin = 24;

} // namespace

TFormSelecionarBairro::TFormSelecionarBairro(TDados &dados, QWidget *parent)
    : QDialog(parent), QueryBairro(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormSelecionarBairro"));
    setWindowTitle(QStringLiteral("BAIRROS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    QueryBairro.setSql(kBairros);

    auto *grupo = ui::componente<QGroupBox>(this, "GroupBoxPesquisa");
    grupo->setTitle(QStringLiteral("PESQUISAR BAIRRO"));
    EditPesquisa = ui::campo(grupo, "EditPesquisa");
    EditPesquisa->setToolTip(QStringLiteral("DIGITE SUA PESQUISA..."));
    EditPesquisa->setPlaceholderText(QStringLiteral("DIGITE SUA PESQUISA..."));
    ui::maiusculas(EditPesquisa);
    auto *linhaPesquisa = new QVBoxLayout(grupo);
    linhaPesquisa->addWidget(EditPesquisa);

    CardPanel = ui::componente<QStackedWidget>(this, "CardPanel");
    ListaBairros = ui::componente<QListWidget>(CardPanel, "ListaBairros");
    ListaBairros->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaBairros->setSpacing(1);
    CardVazio = ui::componente<QWidget>(CardPanel, "CardVazio");
    auto *figura = ui::rotulo(CardVazio, "ImagemVazio", QString());
    figura->setPixmap(QPixmap::fromImage(
        CarregaIcone(ArquivoIcone(QStringLiteral("vazio.svg")), QColor(150, 150, 150), 96)));
    figura->setAlignment(Qt::AlignCenter);
    auto *aviso = ui::rotulo(CardVazio, "LabelVazio", QStringLiteral("NENHUM BAIRRO ENCONTRADO"));
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setStyleSheet(QStringLiteral("color: rgb(120, 120, 120); font-weight: bold;"));
    auto *colVazio = new QVBoxLayout(CardVazio);
    colVazio->addStretch();
    colVazio->addWidget(figura);
    colVazio->addWidget(aviso);
    colVazio->addStretch();
    CardPanel->addWidget(ListaBairros);
    CardPanel->addWidget(CardVazio);

    btnFechar = ui::botaoComando(this, "btnFechar", QStringLiteral("FECHAR | ESC"), 40);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(grupo);
    tudo->addWidget(CardPanel, 1);
    tudo->addLayout(botoes);
    setFixedSize(560, 480);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    connect(EditPesquisa, &QLineEdit::textChanged, this, [this] { ProtegeEvento([this] { PesquisarBairros(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSelecionarBairro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_oferece = FFechar;
    ProtegeEvento([this] { PesquisarBairros(); });
    EditPesquisa->setFocus(Qt::OtherFocusReason);
    EditPesquisa->end(false);
}

void TFormSelecionarBairro::PesquisarBairros()
{
    QueryBairro.close();
    ListaBairros->clear();
    if (const std::optional<QString> padrao = PadraoLike(EditPesquisa->text().toUpper(), kLarguraNome, true)) {
        QueryBairro.paramByName(QStringLiteral("NOME")).setAsString(*padrao);
        QueryBairro.open();
    }
    const int linhas = QueryBairro.isActive() ? QueryBairro.recordCount() : 0;
    for (int linha = 0; linha < linhas; ++linha) {
        auto *item = new QListWidgetItem(ListaBairros);
        item->setSizeHint(QSize(0, AlturaTile));
        ListaBairros->setItemWidget(item, montaTile(linha));
    }
    ListaBairros->clearSelection();
    ListaBairros->setCurrentRow(-1);
    CardPanel->setCurrentWidget(linhas > 0 ? static_cast<QWidget *>(ListaBairros) : CardVazio);
}

QWidget *TFormSelecionarBairro::montaTile(int linha)
{
    QueryBairro.setRecNo(linha + 1);
    const QString nome = QueryBairro.fieldByName(QStringLiteral("NOME")).asString();
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("Tile%1").arg(linha));
    auto *pin = new QLabel(tile);
    pin->setPixmap(QPixmap::fromImage(
        CarregaIcone(ArquivoIcone(QStringLiteral("pin.svg")), QColor(200, 40, 40), LadoPin)));
    auto *rotuloNome = new QLabel(nome, tile);
    rotuloNome->setObjectName(QStringLiteral("LabelNome"));
    rotuloNome->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *municipio = new QLabel(QueryBairro.fieldByName(QStringLiteral("MUNICIPIO")).asString(), tile);
    municipio->setObjectName(QStringLiteral("LabelMunicipio"));
    auto *taxa = new QLabel(QueryBairro.fieldByName(QStringLiteral("TAXA")).asCurrency().formatMoney(), tile);
    taxa->setObjectName(QStringLiteral("LabelTaxa"));
    taxa->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(0, 110, 40);"));
    auto *selecionar = ui::botaoComando(tile, "btnSelecionar", QStringLiteral("SELECIONAR"), 30);
    selecionar->setVisible(m_oferece);
    connect(selecionar, &QPushButton::clicked, this, [this, linha] { Escolhe(linha); });
    auto *fila = new QHBoxLayout(tile);
    fila->setContentsMargins(6, 2, 6, 2);
    fila->addWidget(pin);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(rotuloNome);
    textos->addWidget(municipio);
    fila->addLayout(textos, 1);
    fila->addWidget(taxa);
    fila->addSpacing(12);
    fila->addWidget(selecionar);
    return tile;
}

bool TFormSelecionarBairro::teclas(QKeyEvent *event)
{
    const int tecla = event->key();
    // Enter on the list chooses its current tile, where a choice is offered.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && QApplication::focusWidget() == ListaBairros
        && m_oferece) {
        if (ListaBairros->currentRow() >= 0)
            Escolhe(ListaBairros->currentRow());
        return true;
    }
    return false;
}

void TFormSelecionarBairro::Escolhe(int linha)
{
    if (!QueryBairro.isActive() || linha < 0 || linha >= QueryBairro.recordCount())
        return;
    QueryBairro.setRecNo(linha + 1);
    FBairro = QueryBairro.fieldByName(QStringLiteral("NOME")).asString();
    m_escolheu = true;
    accept();
}

// "FECHAR | ESC", Esc and the close box are no choice.
void TFormSelecionarBairro::done(int resultado)
{
    FFechar = m_escolheu;
    QDialog::done(resultado);
}

} // namespace tavo
