#include "FormResumoCaixa.h"

#include "Abort.h"
#include "Dados.h"
#include "MascarasControles.h"
#include "dialog/DialogSeam.h"
#include "report/Relatorio.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavo {

namespace {

QTableWidgetItem *celula(const QString &texto, bool valor)
{
    auto *item = new QTableWidgetItem(texto);
    if (valor)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TFormResumoCaixa::TFormResumoCaixa(TDados &dados, QWidget *parent) : TFormTraduzida(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("FormResumoCaixa"));
    setWindowTitle(QStringLiteral("Resumo Caixa - Usuário:") + dados.vUsuario);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("background: white;"));

    DBGridEh1 = ui::componente<QTableWidget>(this, "DBGridEh1");
    DBGridEh1->setColumnCount(3);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("HISTÓRICO"), QStringLiteral("ENTRADA"), QStringLiteral("SAÍDA")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGridEh1->setColumnWidth(1, 110);
    DBGridEh1->setColumnWidth(2, 110);
    DBGridEh1->setFocusPolicy(Qt::ClickFocus);
    DBGridEh1->setStyleSheet(QStringLiteral(
        "QTableWidget::item:selected { background: rgb(0, 151, 230); color: white; font-weight: bold; }"));

    Panel3 = ui::componente<QFrame>(this, "Panel3");
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *totais = new QGridLayout(Panel3);
    auto valorDoTotal = [this, totais](const char *nomeRotulo, const QString &texto, const char *nome, int linha) {
        totais->addWidget(ui::rotulo(Panel3, nomeRotulo, texto), linha, 0);
        auto *l = ui::rotulo(Panel3, nome, QStringLiteral("0,00"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        totais->addWidget(l, linha, 1);
        return l;
    };
    lblEntrada = valorDoTotal("Label1", QStringLiteral("Total de Entrada:"), "lblEntrada", 0);
    lblSaida = valorDoTotal("Label2", QStringLiteral("Total de Saída:"), "lblSaida", 1);
    lblTotal = valorDoTotal("Label3", QStringLiteral("Saldo Total:"), "lblTotal", 2);
    lblDinheiro = valorDoTotal("Label4", QStringLiteral("Saldo em Dinheiro:"), "lblDinheiro", 3);

    Label7 = ui::rotulo(this, "Label7", QStringLiteral("Informe o dinheiro em Caixa:"));
    edtValor = ui::campo(this, "edtValor");
    edtValor->setText(QStringLiteral("0,00"));
    edtValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LigaMascaraDinheiro(edtValor, true);

    btnImprimir = ui::botaoComando(this, "btnImprimir", QStringLiteral(" IMPRIMIR | F2"));
    btnRecibo = ui::botaoComando(this, "btnRecibo", QStringLiteral("IMPRIMIR RECIBO | F2"));
    btnFinalizar = ui::botaoComando(this, "btnFinalizar", QStringLiteral("FECHAR CAIXA | F10"));

    pnImpressao = ui::componente<QFrame>(this, "pnImpressao");
    pnImpressao->setFrameShape(QFrame::StyledPanel);
    auto *impressao = new QVBoxLayout(pnImpressao);
    impressao->addWidget(ui::rotulo(pnImpressao, "lblImpressao", QStringLiteral("Impressão | Resumo Caixa")));
    Button1 = ui::botaoComando(pnImpressao, "Button1", QStringLiteral("VISUALIZAR"));
    Button2 = ui::botaoComando(pnImpressao, "Button2", QStringLiteral("IMPRIMIR BOBINA"));
    Button3 = ui::botaoComando(pnImpressao, "Button3", QStringLiteral("FECHAR"));
    auto *botoesImpressao = new QHBoxLayout;
    botoesImpressao->addWidget(Button1);
    botoesImpressao->addWidget(Button2);
    botoesImpressao->addWidget(Button3);
    impressao->addLayout(botoesImpressao);
    pnImpressao->hide();

    auto *contagem = new QHBoxLayout;
    contagem->addWidget(Label7);
    contagem->addWidget(edtValor);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnRecibo);
    botoes->addStretch();
    botoes->addWidget(btnFinalizar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(DBGridEh1, 1);
    tudo->addWidget(Panel3);
    tudo->addLayout(contagem);
    tudo->addWidget(pnImpressao);
    tudo->addLayout(botoes);
    resize(620, 560);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    teclas->onEscape = [this] { reject(); };
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btnImprimirClick(); }); });
    connect(btnRecibo, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btnReciboClick(); }); });
    connect(btnFinalizar, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btnFinalizarClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { Visualiza(TResumo::LayoutA4()); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { Visualiza(TResumo::LayoutBobina()); }); });
    connect(Button3, &QPushButton::clicked, pnImpressao, &QWidget::hide);
}

TFormResumoCaixa::~TFormResumoCaixa() = default;

void TFormResumoCaixa::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous() || m_resumo)
        return;
    m_resumo = std::make_unique<TResumo>(m_dados, FLote, FUsuario);
    mostraLayout();
    ProtegeEvento([this] { ExecutaSql(); });
    if (edtValor->isVisible())
        edtValor->setFocus(Qt::OtherFocusReason);
}

void TFormResumoCaixa::mostraLayout()
{
    db::Query &e = m_dados.qryEmpresa;
    const bool exibeValores = e.isActive() && !e.isEmpty()
                     && e.fieldByName(QStringLiteral("EXIBE_RESUMO_CAIXA")).asString() == QLatin1String("S");
    Panel3->setVisible(exibeValores);
    DBGridEh1->setColumnHidden(1, !exibeValores);
    DBGridEh1->setColumnHidden(2, !exibeValores);
    btnImprimir->setVisible(exibeValores);
    btnRecibo->setVisible(!exibeValores);
    const bool contando = !VwResumo && Tag == 1;
    Label7->setVisible(contando);
    edtValor->setVisible(contando);
    btnFinalizar->setVisible(contando);
    if (!contando) {
        btnImprimir->hide();
        btnRecibo->hide();
    }
}

void TFormResumoCaixa::ExecutaSql()
{
    if (Tag == 1)
        m_resumo->ExecutaSql(VwResumo);
    OpenTabela();
}

void TFormResumoCaixa::OpenTabela()
{
    const QList<TLinhaResumo> linhas = m_resumo->Linhas();
    DBGridEh1->setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r) {
        DBGridEh1->setItem(r, 0, celula(linhas[r].Historico, false));
        DBGridEh1->setItem(r, 1, celula(linhas[r].Entrada.format(2), true));
        DBGridEh1->setItem(r, 2, celula(linhas[r].Saida.format(2), true));
    }
    if (!linhas.isEmpty())
        DBGridEh1->selectRow(0);
    const TResumo::Totais t = TResumo::Soma(linhas);
    lblEntrada->setText(t.Entrada.format(2));
    lblSaida->setText(t.Saida.format(2));
    lblTotal->setText(t.Total.format(2));
    lblDinheiro->setText(m_resumo->Dinheiro().format(2));
}

bool TFormResumoCaixa::teclas(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_F2) {
        if (btnImprimir->isVisible())
            ProtegeEvento([this] { btnImprimirClick(); });
        else if (btnRecibo->isVisible())
            ProtegeEvento([this] { btnReciboClick(); });
        return true;
    }
    if (event->key() == Qt::Key_F10) {
        if (btnFinalizar->isVisible())
            ProtegeEvento([this] { btnFinalizarClick(); });
        return true;
    }
    return false;
}

Currency TFormResumoCaixa::contado() const
{
    return LeMascaraDinheiro(edtValor->text());
}

bool TFormResumoCaixa::confere(bool fechamento)
{
    if (const auto recusa = m_resumo->ConfereContagem(contado(), fechamento)) {
        ui::showMessage(ui::TituloPrograma, *recusa, ui::MessageIcon::Warning);
        return false;
    }
    return true;
}

void TFormResumoCaixa::btnImprimirClick()
{
    if (Tag != 1 || !confere(false))
        return;
    m_resumo->GravaContagem(contado());
    OpenTabela();
    if (DBGridEh1->rowCount() > 0)
        pnImpressao->show();
}

void TFormResumoCaixa::btnReciboClick()
{
    if (!confere(false))
        return;
    m_resumo->GravaContagem(contado());
    OpenTabela();
    Visualiza(TResumo::LayoutRecibo());
}

void TFormResumoCaixa::btnFinalizarClick()
{
    if (!confere(true))
        return;
    m_resumo->Fechamento(contado());
    accept();
}

void TFormResumoCaixa::Visualiza(const QString &layout)
{
    report::Relatorio r(m_dados.programDir(), layout);
    m_resumo->PreencheRelatorio(r.dados(), contado());
    if (!r.visualiza(this))
        ui::showMessage(ui::TituloPrograma, r.erro(), ui::MessageIcon::Error);
    pnImpressao->hide();
}

} // namespace tavo
