#include "FormPix.h"

#include "Mensagem.h"
#include "barras/QrCode.h"
#include "ui/Componentes.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tavo {

namespace {

constexpr int LarguraPix = 534;
constexpr int AlturaPix = 448;

} // namespace

QImage ImagemQRCode(const QByteArray &dados)
{
    return barras::imagemQrCode(dados, barras::NivelCorrecao::M);
}

TFormPix::TFormPix(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPix"));
    setWindowTitle(QStringLiteral("Gerar e Receber via PIX"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    pnl_valor = ui::rotulo(this, "pnl_valor", QStringLiteral("R$ 0,00"));
    pnl_valor->setAlignment(Qt::AlignCenter);
    pnl_valor->setFixedHeight(56);
    pnl_valor->setStyleSheet(QStringLiteral(
        "#pnl_valor { background: rgb(0, 92, 185); color: white; font-size: 24pt; font-weight: bold; }"));

    ImageQR = ui::rotulo(this, "ImageQR", QString());
    ImageQR->setAlignment(Qt::AlignCenter);
    ImageQR->setMinimumSize(1, 1);  // the room left by the rest, never the picture's size
    ImageQR->setStyleSheet(QStringLiteral("#ImageQR { background: white; }"));

    EditTexto = ui::campo(this, "EditTexto");
    EditTexto->setReadOnly(true);
    EditTexto->hide();

    GroupBox1 = ui::componente<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("IDETIFICAÇÃO RECEBEDOR"));
    LabelNome = ui::rotulo(GroupBox1, "LabelNome", QStringLiteral("Nome:"));
    LabelBanco = ui::rotulo(GroupBox1, "LabelBanco", QStringLiteral("Banco:"));
    for (QLabel *rotulo : {LabelNome, LabelBanco})
        rotulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *recebedor = new QVBoxLayout(GroupBox1);
    recebedor->addWidget(LabelNome);
    recebedor->addWidget(LabelBanco);

    btnConcluir = ui::botaoComando(this, "btnConcluir", QStringLiteral("CONFIRMAR | F5"), 40);
    btnConcluir->setMinimumWidth(180);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(GroupBox1, 1);
    rodape->addWidget(btnConcluir, 0, Qt::AlignBottom);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(pnl_valor);
    tudo->addWidget(ImageQR, 1);
    tudo->addLayout(rodape);
    setFixedSize(LarguraPix, AlturaPix);

    ActionConcluir = ui::componente<QAction>(this, "ActionConcluir");
    ActionConcluir->setText(QStringLiteral("CONFIRMAR | F5"));
    ActionConcluir->setShortcut(Qt::Key_F5);
    ActionConcluir->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionConcluir);
    // Esc is taken here so that it never closes the charge; it does nothing.
    ActionFechar = ui::componente<QAction>(this, "ActionFechar");
    ActionFechar->setShortcut(Qt::Key_Escape);
    ActionFechar->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionFechar);
    connect(ActionConcluir, &QAction::triggered, this, [this] { ActionConcluirExecute(); });
    connect(btnConcluir, &QPushButton::clicked, this, [this] { ActionConcluirExecute(); });
}

bool TFormPix::GeraQRCode()
{
    ImagemQR = ImagemQRCode(EditTexto->text().toLatin1());
    desenhaQR();
    return !ImagemQR.isNull();
}

// The largest whole number of pixels per module that fits, every module the same size and its
// edges sharp: a reader needs them square.
void TFormPix::desenhaQR()
{
    if (ImagemQR.isNull()) {
        ImageQR->clear();
        return;
    }
    const QSize area = ImageQR->contentsRect().size();
    const int escala = std::max(1, std::min(area.width(), area.height()) / ImagemQR.width());
    const int lado = escala * ImagemQR.width();
    ImageQR->setPixmap(QPixmap::fromImage(ImagemQR.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void TFormPix::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        desenhaQR();  // the layout has its final sizes now
}

void TFormPix::ActionConcluirExecute()
{
    vTipoFecharPrazo = 1;
    accept();
}

void TFormPix::keyPressEvent(QKeyEvent *event)
{
    // A dialog closes on Esc by itself; here Esc does nothing (only the close box closes
    // without confirming).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CobraPix(QWidget *pai, const TConfiguraPix &pix, int idVenda, Currency valor, QString &payload)
{
    payload.clear();
    if (const QString problema = ConfereCobrancaPix(pix, valor); !problema.isEmpty()) {
        ExibirAviso(problema);
        return false;
    }
    TFormPix janela(pai);
    janela.EditTexto->setText(
        Gerar_Payload_Pix(ChavePixDoTipo(pix.tipo, pix.chave), pix.beneficiario, pix.cidade, TxidPix(pix.identificacao, idVenda), valor));
    payload = janela.EditTexto->text();
    janela.pnl_valor->setText(valor.formatMoney());
    janela.LabelNome->setText(QStringLiteral("Nome: ") + pix.beneficiario);
    janela.LabelBanco->setText(QStringLiteral("Banco: ") + pix.banco);
    if (!janela.GeraQRCode()) {
        ExibirErro(QStringLiteral("Não foi possível gerar o QR Code do Pix."));
        return false;
    }
    ui::execModal(janela);
    payload = janela.EditTexto->text();
    return janela.vTipoFecharPrazo == 1;
}

} // namespace tavo
