/*
 * Implements the program's own message dialog and routes ui message requests to it.
 * apresentarMensagem creates a TViewMensagem, fills its title, text, icon path and kind, and runs
 * it modally. Each non-spontaneous show calls FormShow, which loads these fields into the labels
 * and picks one or two buttons. Enter and Esc, or the SIM and NÃO buttons, set bRespostaMSG and
 * end the dialog. The accepted or rejected result is then mapped back to one of the buttons the
 * request offered.
 */
#include "ViewMensagem.h"

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

QPointer<TViewMensagem> ViewMensagem;

namespace {

// Dark grey used for the border panel, the button text and the message text.
const QColor CorEscura(84, 84, 84);

QFont fonteNegrito(int pixels)
{
    // Qt's font matching substitutes another family when DejaVu Sans is not installed.
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(pixels);
    fonte.setBold(true);
    return fonte;
}

void pintar(QWidget *widget, QPalette::ColorRole papel, const QColor &cor)
{
    // Only one color role of a copy of the palette changes; the other roles stay as they were.
    QPalette paleta = widget->palette();
    paleta.setColor(papel, cor);
    widget->setPalette(paleta);
}

QFrame *painel(QWidget *pai, const QString &nome, const QColor &cor)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    // Without autoFillBackground the frame would not paint its Window color.
    p->setAutoFillBackground(true);
    pintar(p, QPalette::Window, cor);
    return p;
}

// The window takes Enter and Esc itself, so the buttons never hold the focus.
QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setFixedSize(125, 35);
    b->setFont(fonteNegrito(12));
    pintar(b, QPalette::ButtonText, CorEscura);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TViewMensagem::TViewMensagem(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ViewMensagem"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(512, 228);
    setAutoFillBackground(true);
    pintar(this, QPalette::Window, Qt::white);
    montarTela();
}

void TViewMensagem::montarTela()
{
    // A dark frame with 1-pixel margins holds a white content frame, which draws a dark border
    // around the picture and the message. The white button strip sits below it, outside the
    // border.
    QFrame *fundo = painel(this, QStringLiteral("PanelFundo"), CorEscura);
    QFrame *conteudo = painel(fundo, QStringLiteral("PanelConteudo"), Qt::white);
    m_imagem = new QLabel(conteudo);
    m_imagem->setObjectName(QStringLiteral("ImageIcone"));
    m_imagem->setFixedSize(138, 156);
    m_imagem->setAlignment(Qt::AlignCenter);
    QFrame *quadro = painel(conteudo, QStringLiteral("PanelMensagem"), Qt::white);
    quadro->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_mensagem = new QLabel(quadro);
    m_mensagem->setObjectName(QStringLiteral("LabelMensagem"));
    // PlainText keeps any markup in a message from being rendered.
    m_mensagem->setTextFormat(Qt::PlainText);
    m_mensagem->setWordWrap(true);
    m_mensagem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_mensagem->setFont(fonteNegrito(13));
    pintar(m_mensagem, QPalette::WindowText, CorEscura);
    QFrame *botoes = painel(this, QStringLiteral("PanelBotoes"), Qt::white);
    botoes->setFixedHeight(41);
    m_nao = botao(botoes, QStringLiteral("BitButtonNao"), QStringLiteral("NÃO | ESC"));
    m_sim = botao(botoes, QStringLiteral("BitButtonSim"), QStringLiteral("SIM | ENTER"));
    connect(m_sim, &QPushButton::clicked, this, &TViewMensagem::BitButtonSimClick);
    connect(m_nao, &QPushButton::clicked, this, &TViewMensagem::BitButtonNaoClick);

    auto *texto = new QVBoxLayout(quadro);
    texto->setContentsMargins(10, 6, 10, 6);
    texto->addWidget(m_mensagem);
    auto *linha = new QHBoxLayout(conteudo);
    linha->setContentsMargins(15, 15, 15, 15);
    linha->setSpacing(15);
    linha->addWidget(m_imagem);
    linha->addWidget(quadro, 1);
    auto *moldura = new QVBoxLayout(fundo);
    moldura->setContentsMargins(1, 1, 1, 1);
    moldura->addWidget(conteudo);
    auto *faixa = new QHBoxLayout(botoes);
    faixa->setContentsMargins(0, 3, 8, 3);
    faixa->setSpacing(6);
    // The stretch pushes NÃO and then SIM to the right edge, so SIM is the rightmost button.
    faixa->addStretch();
    faixa->addWidget(m_nao);
    faixa->addWidget(m_sim);
    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    janela->addWidget(fundo, 1);
    janela->addWidget(botoes);
}

void TViewMensagem::FormShow()
{
    bRespostaMSG = false;
    setWindowTitle(sTituloJanela + QStringLiteral(" - ") + ui::TituloPrograma);
    m_mensagem->setText(sMensagem);
    // A picture that cannot be read leaves the box without one; the message still shows.
    QPixmap imagem(sCaminhoIcone);
    // Only pictures larger than the box are scaled down, keeping their aspect. For example,
    // 276x156 in the 138x156 box becomes 138x78. Smaller pictures, and a null one with its width
    // of 0, are left as they are.
    if (imagem.width() > m_imagem->width() || imagem.height() > m_imagem->height())
        imagem = imagem.scaled(m_imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (imagem.isNull())
        m_imagem->clear();
    else
        m_imagem->setPixmap(imagem);
    // When MensagemDeUmBotao holds for the kind, NÃO is hidden and SIM reads OK; Esc still runs
    // BitButtonNaoClick.
    const bool umBotao = MensagemDeUmBotao(sTipo);
    m_nao->setVisible(!umBotao);
    m_sim->setText(umBotao ? QStringLiteral("OK [ENTER]") : QStringLiteral("SIM | ENTER"));
}

void TViewMensagem::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BitButtonSimClick();
        break;
    case Qt::Key_Escape:
        BitButtonNaoClick();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TViewMensagem::BitButtonSimClick()
{
    bRespostaMSG = true;
    done(QDialog::Accepted);
}

void TViewMensagem::BitButtonNaoClick()
{
    bRespostaMSG = false;
    done(QDialog::Rejected);
}

void TViewMensagem::showEvent(QShowEvent *event)
{
    // Spontaneous show events, such as restoring from minimized, come from the window system and
    // don't reload the fields.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TViewMensagem::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}

namespace {

ui::Answer respostaDoPedido(const ui::MessageRequest &r, bool sim)
{
    // Enter maps to Yes when the request offers it, otherwise to Ok. The other answer is No, else
    // Cancel, else None. For example, buttons {Ok, Cancel} with Esc give Cancel, and {No, Yes}
    // with Enter give Yes.
    if (sim)
        return r.buttons.contains(ui::Answer::Yes) ? ui::Answer::Yes : ui::Answer::Ok;
    if (r.buttons.contains(ui::Answer::No))
        return ui::Answer::No;
    return r.buttons.contains(ui::Answer::Cancel) ? ui::Answer::Cancel : ui::Answer::None;
}

ui::Answer apresentarMensagem(const ui::MessageRequest &r)
{
    // No parent, so the dialog is top-level; ViewMensagem points to it only while it exists.
    auto *janela = new TViewMensagem;
    ViewMensagem = janela;
    janela->sTituloJanela = r.caption;
    janela->sMensagem = r.text;
    janela->sCaminhoIcone = r.iconFile;
    // All fields are set before exec, because the show inside exec runs FormShow, which reads
    // them.
    janela->sTipo = r.kind;
    // exec() deletes the window when it closes, so the answer is its return value.
    return respostaDoPedido(r, janela->exec() == QDialog::Accepted);
}

} // namespace

void instalaViewMensagem()
{
    ui::setMessagePresenter(apresentarMensagem);
}

} // namespace tavo
