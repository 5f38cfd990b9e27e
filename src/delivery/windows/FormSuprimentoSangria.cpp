#include "FormSuprimentoSangria.h"

#include "Abort.h"
#include "DMImpressao.h"
#include "Dados.h"
#include "MascarasControles.h"
#include "dialog/DialogSeam.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavo {

TFormSuprimentoSangria::TFormSuprimentoSangria(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("FormSuprimentoSangria"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *lbHistorico = ui::rotulo(this, "lbHistorico", QStringLiteral("Histórico"));
    DBEditEh2 = ui::campo(this, "DBEditEh2", TSuprimentoSangria::TamanhoHistorico);
    ui::maiusculas(DBEditEh2);
    auto *lbValor = ui::rotulo(this, "lbValor", QStringLiteral("Valor"));
    DBEditEh1 = ui::campo(this, "DBEditEh1");
    DBEditEh1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont grande = DBEditEh1->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    DBEditEh1->setFont(grande);
    DBEditEh1->setMinimumHeight(40);
    LigaValorDigitado(DBEditEh1);
    auto *lbPlano = ui::rotulo(this, "lbPlano", QStringLiteral("Tipo de Contas"));
    DBLookupCombobox1 = ui::componente<QComboBox>(this, "DBLookupCombobox1");
    lbTipo = ui::rotulo(this, "lbTipo", QStringLiteral("Destino do Lançamento"));
    cbTipo = ui::componente<QComboBox>(this, "cbTipo");
    cbTipo->addItems({QStringLiteral("SANGRIA P/ CAIXA GERAL"), QStringLiteral("RETIRADA DE DINHEIRO")});
    for (QLabel *r : {lbHistorico, lbValor, lbPlano, lbTipo})
        r->setStyleSheet(QStringLiteral("font-weight: bold;"));
    for (QWidget *w : std::initializer_list<QWidget *>{DBEditEh2, DBLookupCombobox1, cbTipo})
        w->setMinimumHeight(34);

    btnGravar = ui::botaoComando(this, "btnGravar", QStringLiteral("GRAVAR | F10"), 40);
    btnCancelar = ui::botaoComando(this, "btnCancelar", QStringLiteral("CANCELAR | ESC"), 40);
    btnGravar->setStyleSheet(QStringLiteral("background-color: rgb(0, 151, 230); color: white; font-weight: bold;"));

    auto *campos = new QGridLayout;
    campos->addWidget(lbHistorico, 0, 0, 1, 2);
    campos->addWidget(DBEditEh2, 1, 0, 1, 2);
    campos->addWidget(lbValor, 2, 0);
    campos->addWidget(lbPlano, 2, 1);
    campos->addWidget(DBEditEh1, 3, 0);
    campos->addWidget(DBLookupCombobox1, 3, 1);
    campos->addWidget(lbTipo, 4, 0, 1, 2);
    campos->addWidget(cbTipo, 5, 0, 1, 2);
    campos->setColumnStretch(1, 1);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(16, 16, 16, 16);
    tudo->addLayout(campos);
    tudo->addStretch();
    tudo->addLayout(ui::linhaDeBotoes(btnGravar, btnCancelar));
    setFixedSize(520, 300);
    setTabOrder(DBEditEh2, DBEditEh1);
    setTabOrder(DBEditEh1, DBLookupCombobox1);
    setTabOrder(DBLookupCombobox1, cbTipo);
    setTabOrder(cbTipo, btnGravar);
    setTabOrder(btnGravar, btnCancelar);

    DBLookupCombobox1->installEventFilter(this);
    auto *preview = new ui::KeyPreview(this);
    preview->keyDown = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F10)
            return false;
        btnGravar->click();
        return true;
    };
    // Esc and "CANCELAR | ESC" drop the movement: nothing was written.
    preview->onEscape = [this] { reject(); };
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSuprimentoSangria::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { prepara(); });
}

// The kind of movement decides the caption, the amount's colour and the destination list.
void TFormSuprimentoSangria::prepara()
{
    m_regras = std::make_unique<TSuprimentoSangria>(m_dados, vTipo, impressora);
    const bool sangria = m_regras->Sangria();
    setWindowTitle(m_regras->Titulo());
    lbTipo->setVisible(sangria);
    cbTipo->setVisible(sangria);
    // No room kept for a destination a supply has not; centred where it was placed.
    const int altura = sangria ? 300 : 236;
    move(x(), y() + (height() - altura) / 2);
    setFixedSize(520, altura);
    cbTipo->setCurrentIndex(TSuprimentoSangria::CaixaGeral);
    DBEditEh1->setStyleSheet(sangria ? QStringLiteral("color: rgb(200, 0, 0);") : QStringLiteral("color: rgb(0, 140, 0);"));
    DBEditEh1->setText(QStringLiteral("0,00"));
    DBEditEh2->setText(m_regras->HistoricoInicial());
    DBLookupCombobox1->clear();
    m_regras->AbrePlanos();
    db::Query &q = m_regras->qryPlano;
    for (q.first(); !q.eof(); q.next())
        DBLookupCombobox1->addItem(q.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                                   int(q.fieldByName(QStringLiteral("CODIGO")).asInteger()));
    DBLookupCombobox1->setCurrentIndex(-1);  // no account until one is chosen
    DBEditEh2->setFocus(Qt::OtherFocusReason);
    DBEditEh2->selectAll();
}

bool TFormSuprimentoSangria::eventFilter(QObject *watched, QEvent *event)
{
    // The chart list drops down on entry.
    if (watched == DBLookupCombobox1 && event->type() == QEvent::FocusIn && DBLookupCombobox1->count() > 0
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        DBLookupCombobox1->showPopup();
    return TFormTraduzida::eventFilter(watched, event);
}

void TFormSuprimentoSangria::btnGravarClick()
{
    ProtegeEvento([this] {
        if (!m_regras || m_gravado)
            return;
        DBEditEh2->setFocus(Qt::OtherFocusReason);
        const int plano = DBLookupCombobox1->currentIndex() >= 0 ? DBLookupCombobox1->currentData().toInt() : 0;
        const auto recusa = m_regras->Grava(DBEditEh2->text(), LeMascaraDinheiro(DBEditEh1->text()), plano,
                                            cbTipo->currentIndex());
        if (recusa) {
            ui::showMessage(ui::TituloPrograma, recusa->mensagem,
                            recusa->campo == TSuprimentoSangria::Campo::Nenhum ? ui::MessageIcon::Error
                                                                              : ui::MessageIcon::Information);
            switch (recusa->campo) {
            case TSuprimentoSangria::Campo::Plano: DBLookupCombobox1->setFocus(Qt::OtherFocusReason); break;
            case TSuprimentoSangria::Campo::Valor: DBEditEh1->setFocus(Qt::OtherFocusReason); break;
            default: break;
            }
            return;
        }
        m_gravado = true;
        if (ui::ask(QStringLiteral("Confirmação"), TSuprimentoSangria::MsgImprimir()))
            imprime();
        accept();
    });
}

// A slip that cannot be printed is reported; the movement stays saved.
void TFormSuprimentoSangria::imprime()
{
    try {
        m_regras->ImprimeComprovante();
    } catch (const ErroImpressora &e) {
        ui::showMessage(ui::TituloPrograma,
                        TSuprimentoSangria::MsgNaoImpresso() + QLatin1Char('\n') + QString::fromStdString(e.what()),
                        ui::MessageIcon::Warning);
    }
}

} // namespace tavo
