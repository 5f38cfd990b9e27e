#include "FormSobre.h"

#include "Dados.h"
#include "FormsInformativos.h"
#include "GridRotinas.h"
#include "ui/Dialogs.h"
#include "ui/Nomeado.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavo {

namespace {

using ui::nomeado;

QString programa()
{
    return QCoreApplication::applicationFilePath();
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
    LabelEmpresa->setText(CampoEmpresa("RAZAO"));
    LabelCnpj->setText(QStringLiteral("CNPJ/CPF: ") + MascaraCpfCnpj(CampoEmpresa("CNPJ")));
    LabelVersaoArquivo->setText(TDados::GetBuildInfo(programa()));
    LabelVersaoAplicacao->setText(TDados::VersaoAplicativo(programa()));
    // The date-time format of the program's Brazilian users, whatever the machine's locale.
    LabelDataExecutavel->setText(
        QFileInfo(programa()).lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    CentraNaTela(*this);
    QDialog::showEvent(event);
}

void MostraSobre(QWidget *parent)
{
    TFormSobre sobre(parent);
    ui::execModal(sobre);
}

} // namespace tavo
