#include "FormAbreCaixa.h"

#include "Abort.h"
#include "Dados.h"
#include "MascarasControles.h"
#include "dialog/DialogSeam.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QApplication>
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

namespace {

const QString kSemValor = QStringLiteral("0,00");

} // namespace

TFormAbreCaixa::TFormAbreCaixa(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), m_dados(dados), m_regras(dados)
{
    setObjectName(QStringLiteral("FormAbreCaixa"));
    setWindowTitle(QStringLiteral("Abertura de Caixa"));
    // A fixed border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);

    auto *lbCaixa = ui::rotulo(this, "lbCaixa", QStringLiteral("Caixa"));
    cbCaixa = ui::componente<QComboBox>(this, "cbCaixa");
    cbCaixa->setMinimumHeight(34);
    auto *lbValor = ui::rotulo(this, "lbValor", QStringLiteral("Valor"));
    edtValor = ui::campo(this, "edtValor");
    edtValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtValor->setMinimumHeight(40);
    QFont grande = edtValor->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    edtValor->setFont(grande);
    LigaMascaraDinheiro(edtValor, true);
    for (QLabel *r : {lbCaixa, lbValor})
        r->setStyleSheet(QStringLiteral("font-weight: bold;"));

    btn_Gravar = ui::botaoComando(this, "btn_Gravar", QStringLiteral("ABRIR CAIXA | F10"), 40);
    btn_Cancelar = ui::botaoComando(this, "btn_Cancelar", QStringLiteral("CANCEAR | ESC"), 40);
    btn_Gravar->setStyleSheet(QStringLiteral("background-color: rgb(0, 151, 230); color: white; font-weight: bold;"));

    auto *campos = new QGridLayout;
    campos->addWidget(lbCaixa, 0, 0);
    campos->addWidget(cbCaixa, 1, 0);
    campos->addWidget(lbValor, 2, 0);
    campos->addWidget(edtValor, 3, 0);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(16, 16, 16, 16);
    tudo->addLayout(campos);
    tudo->addStretch();
    tudo->addLayout(ui::linhaDeBotoes(btn_Gravar, btn_Cancelar));
    setFixedSize(420, 226);
    setTabOrder(cbCaixa, edtValor);
    setTabOrder(edtValor, btn_Gravar);
    setTabOrder(btn_Gravar, btn_Cancelar);

    cbCaixa->installEventFilter(this);
    edtValor->installEventFilter(this);
    auto *preview = new ui::KeyPreview(this);
    preview->keyDown = [this](QKeyEvent *e) { return teclas(e); };
    preview->onEscape = [this] { btn_CancelarClick(); };
    connect(btn_Gravar, &QPushButton::clicked, this, [this] { btn_GravarClick(); });
    connect(btn_Cancelar, &QPushButton::clicked, this, [this] { btn_CancelarClick(); });
}

void TFormAbreCaixa::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { mostraContas(); });
    edtValor->setText(kSemValor);
    edtValor->setFocus(Qt::OtherFocusReason);
    edtValor->selectAll();
}

// The first till in alphabetical order is preselected; none when there is none.
void TFormAbreCaixa::mostraContas()
{
    cbCaixa->clear();
    m_regras.AbreContas();
    db::Query &q = m_regras.qryCaixa;
    for (q.first(); !q.eof(); q.next())
        cbCaixa->addItem(q.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                         int(q.fieldByName(QStringLiteral("CODIGO")).asInteger()));
    cbCaixa->setCurrentIndex(cbCaixa->count() > 0 ? 0 : -1);
}

bool TFormAbreCaixa::teclas(QKeyEvent *event)
{
    const int tecla = event->key();
    if (tecla == Qt::Key_F10) {
        btn_Gravar->click();
        return true;
    }
    // Enter in the amount opens the till; the bare "0,00" is refused as on leaving it.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && QApplication::focusWidget() == edtValor) {
        if (edtValor->text() == kSemValor)
            recusaSemTroco();
        else
            btn_Gravar->click();
        return true;
    }
    return false;
}

bool TFormAbreCaixa::eventFilter(QObject *watched, QEvent *event)
{
    // The list drops down on entry.
    if (watched == cbCaixa && event->type() == QEvent::FocusIn && cbCaixa->count() > 0
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        cbCaixa->showPopup();
    // Leaving the amount at "0,00" for another control of the window (not for the cancel button,
    // nor for a message or another window) is refused once the focus has moved.
    if (watched == edtValor && event->type() == QEvent::FocusOut && edtValor->text() == kSemValor) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isVisible() && QApplication::focusWidget() != btn_Cancelar)
                        recusaSemTroco();
                },
                Qt::QueuedConnection);
    }
    return TFormTraduzida::eventFilter(watched, event);
}

void TFormAbreCaixa::recusaSemTroco()
{
    ui::showMessage(TAberturaCaixa::TituloSemTroco(), TAberturaCaixa::MsgSemTroco(), ui::MessageIcon::Information);
    cbCaixa->setFocus(Qt::OtherFocusReason);
}

void TFormAbreCaixa::btn_GravarClick()
{
    ProtegeEvento([this] {
        if (!m_regras.Habilitada())
            return;
        const int conta = cbCaixa->currentIndex() >= 0 ? cbCaixa->currentData().toInt() : 0;
        const QString texto = edtValor->text().trimmed();
        const Currency valor = LeMascaraDinheiro(texto.isEmpty() ? QStringLiteral("0") : texto);
        if (const std::optional<QString> recusa = m_regras.AbreCaixa(conta, valor)) {
            const bool semConta = *recusa == TAberturaCaixa::MsgSelecioneCaixa();
            ui::showMessage(ui::TituloPrograma, *recusa,
                            semConta ? ui::MessageIcon::Information : ui::MessageIcon::Error);
            if (semConta)
                cbCaixa->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_aberto = true;
        if (Habilita_Campos)
            Habilita_Campos(true);
        if (Mostra_Caixa)
            Mostra_Caixa();
        accept();
    });
}

void TFormAbreCaixa::btn_CancelarClick()
{
    if (ui::ask(QStringLiteral("Confirmação"), QStringLiteral("Deseja Sair da Tela?")))
        reject();
}

} // namespace tavo
