#include "FormSplash.h"
#include "ui/Nomeado.h"

#include "Logo.h"

#include "Dados.h"
#include "GridRotinas.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tavo {

namespace {

using ui::nomeado;

QString campoEmpresa(const char *coluna)
{
    if (!Dados || !Dados->qryEmpresa.isActive() || Dados->qryEmpresa.isEmpty())
        return {};
    return Dados->qryEmpresa.fieldByName(QString::fromLatin1(coluna)).asString();
}

QString programa()
{
    return QCoreApplication::applicationFilePath();
}

void centraNaTela(QWidget &w)
{
    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        w.adjustSize();
        QRect r = w.frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        w.move(r.topLeft());
    }
}

QLabel *linha(QGridLayout *grade, const QString &titulo, const QString &valor = {})
{
    const int row = grade->rowCount();
    grade->addWidget(new QLabel(titulo), row, 0);
    auto *rotulo = new QLabel(valor);
    rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grade->addWidget(rotulo, row, 1);
    return rotulo;
}

} // namespace

// ---- splash --------------------------------------------------------------------------------

TFormSplash::TFormSplash(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(LogoTavo(this, QStringLiteral("ImageLogo")));
    LabelTexto = nomeado(new QLabel(this), "LabelTexto");
    LabelTexto->setAlignment(Qt::AlignCenter);
    LabelTexto->setMargin(6);
    layout->addWidget(LabelTexto);
    TimerContador = new QTimer(this);
    TimerContador->setObjectName(QStringLiteral("TimerContador"));
    TimerContador->setSingleShot(true);
    TimerContador->setInterval(5000);
    connect(TimerContador, &QTimer::timeout, this, &QDialog::accept);
}

void TFormSplash::showEvent(QShowEvent *event)
{
    LabelTexto->setText(QStringLiteral("EMPRESA: ") + campoEmpresa("FANTASIA")
                        + QStringLiteral(" - VERSÃO: ") + TDados::VersaoAplicativo(programa()));
    centraNaTela(*this);
    TimerContador->start();
    QDialog::showEvent(event);
}

// ---- about ---------------------------------------------------------------------------------

TFormSobre::TFormSobre(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormSobre"));
    setWindowTitle(QStringLiteral("Informações do Tavo Delivery"));
    auto *layout = new QVBoxLayout(this);
    auto *empresa = new QGroupBox(this);
    empresa->setObjectName(QStringLiteral("GroupBoxEmpresa"));
    auto *g1 = new QGridLayout(empresa);
    LabelEmpresa = nomeado(linha(g1, QStringLiteral("Empresa usária do sistema..:")), "LabelEmpresa");
    LabelCnpj = nomeado(linha(g1, QStringLiteral("CNPJ da empresa usária.......:")), "LabelCnpj");
    LabelVersaoArquivo = nomeado(linha(g1, QStringLiteral("Versão Arquivo........................:")),
                                 "LabelVersaoArquivo");
    LabelVersaoAplicacao = nomeado(linha(g1, QStringLiteral("Versão Aplicação.....................:")),
                                   "LabelVersaoAplicacao");
    LabelDataExecutavel = nomeado(linha(g1, QStringLiteral("Data do executavel em uso.:")),
                                  "LabelDataExecutavel");
    layout->addWidget(empresa);
    auto *contato = new QGroupBox(QStringLiteral("Informações para contato e suporte"), this);
    contato->setObjectName(QStringLiteral("GroupBoxContato"));
    auto *g2 = new QGridLayout(contato);
    linha(g2, QStringLiteral("Contato............:"), QStringLiteral("contato@tavodelivery.example"));
    linha(g2, QStringLiteral("Setor de vendas....:"), QStringLiteral("vendas@tavodelivery.example"));
    linha(g2, QStringLiteral("Setor de suporte...:"), QStringLiteral("suporte@tavodelivery.example"));
    linha(g2, QStringLiteral("Ouvidoria..........:"), QStringLiteral("ouvidoria@tavodelivery.example"));
    linha(g2, QStringLiteral("Home page..........:"), QStringLiteral("www.tavodelivery.example"));
    linha(g2, QStringLiteral("Telefone...........:"), QStringLiteral("(00) 0000-0000"));
    linha(g2, QStringLiteral("Plantão:"), QStringLiteral("(00) 00000-0000"));
    layout->addWidget(contato);
}

void TFormSobre::showEvent(QShowEvent *event)
{
    LabelEmpresa->setText(campoEmpresa("RAZAO"));
    LabelCnpj->setText(QStringLiteral("CNPJ/CPF: ") + MascaraCpfCnpj(campoEmpresa("CNPJ")));
    LabelVersaoArquivo->setText(TDados::GetBuildInfo(programa()));
    LabelVersaoAplicacao->setText(TDados::VersaoAplicativo(programa()));
    // The date-time format of the program's Brazilian users, whatever the machine's locale.
    LabelDataExecutavel->setText(
        QFileInfo(programa()).lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    centraNaTela(*this);
    QDialog::showEvent(event);
}

// ---- update prompt -------------------------------------------------------------------------

TFormAtualizacao::TFormAtualizacao(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAtualizacao"));
    setWindowTitle(QStringLiteral("Atualização do Tavo Gestor"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = nomeado(new QLabel(QStringLiteral("Tavo Delivery Update"), this), "LabelTitulo");
    layout->addWidget(titulo);
    layout->addWidget(LogoTavo(this, QStringLiteral("ImageLogo")));
    auto *aviso = nomeado(new QLabel(QStringLiteral(" HÁ UMA VERSÃO DISPONIVEL PARA ATUALIZAÇÃO..."), this),
                          "LabelAviso");
    aviso->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    layout->addWidget(aviso);
    LabelVersoes = nomeado(new QLabel(this), "LabelVersoes");
    layout->addWidget(LabelVersoes);
    LabelMensagem = nomeado(new QLabel(this), "LabelMensagem");
    LabelMensagem->setWordWrap(true);
    layout->addWidget(LabelMensagem);
    auto *botoes = new QHBoxLayout;
    BtnFechar = new QPushButton(QStringLiteral("ESC - FECHAR"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnAtualizar = new QPushButton(QStringLiteral("FAZER ATUALIZAÇÃO"), this);
    BtnAtualizar->setObjectName(QStringLiteral("BtnAtualizar"));
    // Enter must not install an update by itself: no default button.
    BtnFechar->setAutoDefault(false);
    BtnAtualizar->setAutoDefault(false);
    botoes->addWidget(BtnFechar);
    botoes->addWidget(BtnAtualizar);
    layout->addLayout(botoes);
    connect(BtnAtualizar, &QPushButton::clicked, this, [this] { iAtualizar = 1; accept(); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { iAtualizar = 0; reject(); });
}

void TFormAtualizacao::showEvent(QShowEvent *event)
{
    iAtualizar = 0;
    LabelVersoes->setText(QStringLiteral("VERSÃO ATUAL 2024.") + sVersao + QStringLiteral(" VERSÃO DISPONIVEL ")
                          + sWebAno + QLatin1Char('.') + sWebVersao);
    LabelMensagem->setText(QStringLiteral("ALGUMAS DAS MELHORIAS DO TAVO DELIVERY\n") + sMensagem);
    centraNaTela(*this);
    QDialog::showEvent(event);
}

// ---- callers -------------------------------------------------------------------------------

void MostraSplash(QWidget *parent)
{
    TFormSplash splash(parent);
    ui::execModal(splash);
}

void MostraSobre(QWidget *parent)
{
    TFormSobre sobre(parent);
    ui::execModal(sobre);
}

int PerguntaAtualizacao(const QString &sVersao, const QString &sWebAno, const QString &sWebVersao,
                        const QString &sMensagem)
{
    TFormAtualizacao form;
    form.sVersao = sVersao;
    form.sWebAno = sWebAno;
    form.sWebVersao = sWebVersao;
    form.sMensagem = sMensagem;
    ui::execModal(form);
    return form.iAtualizar;
}

} // namespace tavo
