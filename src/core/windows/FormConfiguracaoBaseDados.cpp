#include "FormConfiguracaoBaseDados.h"
#include "ui/Componentes.h"
#include "ui/Nomeado.h"

#include "Dados.h"
#include "ini/IniFile.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavo {

namespace {

using ui::nomeado;

const QString Titulo = QStringLiteral("Vorne Zizovuza®");
const QString Secao = QStringLiteral("BD");
const QString Local = QStringLiteral("Local");

// The ini reader trims a value and drops one pair of surrounding quotes; quoting such a
// value keeps a password like " x" or "'x'" as it was typed.
QString valorIni(const QString &valor)
{
    const bool entreAspas = valor.size() >= 2 && valor.front() == valor.back()
                            && (valor.front() == u'"' || valor.front() == u'\'');
    if (valor != valor.trimmed() || entreAspas)
        return u'"' + valor + u'"';
    return valor;
}

} // namespace

TFormConfiguracaoBaseDados::TFormConfiguracaoBaseDados(TDados &dados, QWidget *parent)
    : QDialog(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("FormConfiguracaoBaseDados"));
    montaTela();
    montaAcoes();
}

void TFormConfiguracaoBaseDados::montaTela()
{
    setWindowTitle(QStringLiteral("CONFIGURAÇÃO BASE DE DADOS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    PageControl = nomeado(new QTabWidget(this), "PageControl");
    TabSheetBaseLocal = montaAba();
    PageControl->addTab(TabSheetBaseLocal, QStringLiteral("BASE DE DADOS LOCAL"));
    BitBtnFechar = ui::botaoComando(this, "BitBtnFechar", QStringLiteral("FECHAR | ESC"));
    BitBtnGravar = ui::botaoComando(this, "BitBtnGravar", QStringLiteral("GRAVAR | F5"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtnFechar);
    botoes->addWidget(BitBtnGravar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(PageControl);
    tudo->addLayout(botoes);
    tudo->setSizeConstraint(QLayout::SetFixedSize);
    connect(BitBtnFechar, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtnGravar, &QPushButton::clicked, this, &TFormConfiguracaoBaseDados::SalvaConfiguracoes);
}

QWidget *TFormConfiguracaoBaseDados::montaAba()
{
    auto *aba = nomeado(new QWidget, "TabSheetBaseLocal");
    EditCaminhoBase = ui::campo(aba, "EditCaminhoBase");
    EditCaminhoBase->setMinimumWidth(360);
    SpeedButtonCaminhoBase = nomeado(new QToolButton(aba), "SpeedButtonCaminhoBase");
    SpeedButtonCaminhoBase->setText(QStringLiteral("..."));
    connect(SpeedButtonCaminhoBase, &QToolButton::clicked, this,
            &TFormConfiguracaoBaseDados::SpeedButtonCaminhoBaseClick);
    auto *caminho = new QHBoxLayout;
    caminho->addWidget(EditCaminhoBase);
    caminho->addWidget(SpeedButtonCaminhoBase);
    EditUsuario = ui::campo(aba, "EditUsuario");
    EditSenha = ui::campo(aba, "EditSenha");  // shown as typed
    SpinEditPorta = nomeado(new QSpinBox(aba), "SpinEditPorta");
    SpinEditPorta->setRange(1, 65535);
    EditServidor = ui::campo(aba, "EditServidor");

    RadioGroupTipoConexao = nomeado(new QGroupBox(QStringLiteral("Tipo Conexão"), aba), "RadioGroupTipoConexao");
    RadioButtonServidor = nomeado(new QRadioButton(QStringLiteral("Servidor"), RadioGroupTipoConexao), "RadioButtonServidor");
    RadioButtonEstacao = nomeado(new QRadioButton(QStringLiteral("Estação"), RadioGroupTipoConexao), "RadioButtonEstacao");
    m_tipoConexao = new QButtonGroup(this);
    m_tipoConexao->addButton(RadioButtonServidor);
    m_tipoConexao->addButton(RadioButtonEstacao);
    auto *colunas = new QHBoxLayout(RadioGroupTipoConexao);
    colunas->addWidget(RadioButtonServidor);
    colunas->addWidget(RadioButtonEstacao);

    auto *form = new QFormLayout(aba);
    form->addRow(nomeado(new QLabel(QStringLiteral("Caminho do Banco:"), aba), "LabelCaminhoBase"), caminho);
    form->addRow(nomeado(new QLabel(QStringLiteral("Usuário (User):"), aba), "LabelUsuario"), EditUsuario);
    form->addRow(nomeado(new QLabel(QStringLiteral("Senha (Password):"), aba), "LabelSenha"), EditSenha);
    form->addRow(nomeado(new QLabel(QStringLiteral("Porta Comunicação:"), aba), "LabelPorta"), SpinEditPorta);
    form->addRow(nomeado(new QLabel(QStringLiteral("IP Servidor:"), aba), "LabelServidor"), EditServidor);
    form->addRow(RadioGroupTipoConexao);
    return aba;
}

// The captions promise Esc and F5, so the window honours them.
void TFormConfiguracaoBaseDados::montaAcoes()
{
    ActionFechar = nomeado(new QAction(QStringLiteral("FECHAR"), this), "ActionFechar");
    ActionFechar->setShortcut(Qt::Key_Escape);
    ActionGravar = nomeado(new QAction(QStringLiteral("GRAVAR"), this), "ActionGravar");
    ActionGravar->setShortcut(Qt::Key_F5);
    for (QAction *a : {ActionFechar, ActionGravar}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(ActionFechar, &QAction::triggered, this, &QDialog::close);
    connect(ActionGravar, &QAction::triggered, this, &TFormConfiguracaoBaseDados::SalvaConfiguracoes);
}

void TFormConfiguracaoBaseDados::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormConfiguracaoBaseDados::FormShow()
{
    CarregaConfiguracoes();
}

QString TFormConfiguracaoBaseDados::caminhoPadrao() const
{
    return QDir(m_dados.programDir()).filePath(QStringLiteral("BD/BASETAVO.FDB"));
}

// The port follows the data module's own rule, so an unreadable one shows the 3050 it uses.
void TFormConfiguracaoBaseDados::CarregaConfiguracoes()
{
    const IniFile ini(m_dados.configPath());
    EditCaminhoBase->setText(ini.readString(Secao, QStringLiteral("CONEXAO"), caminhoPadrao()));
    EditUsuario->setText(ini.readString(Secao, QStringLiteral("USUARIO"), QStringLiteral("SYSDBA")));
    EditSenha->setText(ini.readString(Secao, QStringLiteral("SENHA"), QStringLiteral("pardowine")));
    SpinEditPorta->setValue(TDados::connectionParams(ini).port);
    EditServidor->setText(ini.readString(Secao, QStringLiteral("SERVIDOR"), QStringLiteral("localhost")));
    const bool local = ini.readString(Secao, QStringLiteral("TIPO CONEXAO"), Local) == Local;
    (local ? RadioButtonServidor : RadioButtonEstacao)->setChecked(true);
}

void TFormConfiguracaoBaseDados::SpeedButtonCaminhoBaseClick()
{
    const QString arquivo = ui::dialogs().openFileName(
        this, QStringLiteral("Caminho do Banco"), QDir(m_dados.programDir()).filePath(QStringLiteral("BD")),
        QStringLiteral("Base de Dados Vorne (*.fdb *.FDB)"));
    if (!arquivo.isEmpty())
        EditCaminhoBase->setText(QDir::toNativeSeparators(arquivo));
}

bool TFormConfiguracaoBaseDados::SalvaConfiguracoes()
{
    if (!valoresAceitos())
        return false;
    if (!gravaChaves()) {
        ui::showMessage(Titulo,
                        QStringLiteral("Não foi possível gravar as configurações em:\n%1\n"
                                       "Verifique se o arquivo pode ser alterado.")
                            .arg(QDir::toNativeSeparators(m_dados.configPath())),
                        ui::MessageIcon::Error);
        return false;
    }
    ui::showMessage(Titulo, QStringLiteral("Configurações alteradas com sucesso!\nFeche o sistema e abra novamente."),
                    ui::MessageIcon::Information);
    return true;
}

// Without a path (or a server, over TCP/IP) the next start could not connect at all.
bool TFormConfiguracaoBaseDados::valoresAceitos()
{
    QWidget *falta = nullptr;
    QString texto;
    if (EditCaminhoBase->text().trimmed().isEmpty()) {
        falta = EditCaminhoBase;
        texto = QStringLiteral("Informe o caminho do banco de dados!");
    } else if (RadioButtonEstacao->isChecked() && EditServidor->text().trimmed().isEmpty()) {
        falta = EditServidor;
        texto = QStringLiteral("Informe o IP do servidor para a conexão de estação!");
    }
    if (!falta)
        return true;
    ui::showMessage(Titulo, texto + QStringLiteral("\nNada foi gravado."), ui::MessageIcon::Warning);
    falta->setFocus();
    return false;
}

bool TFormConfiguracaoBaseDados::gravaChaves()
{
    IniFile ini(m_dados.configPath());
    const QList<std::pair<QString, QString>> chaves{
        {QStringLiteral("CONEXAO"), EditCaminhoBase->text()},
        {QStringLiteral("SERVIDOR"), EditServidor->text()},
        {QStringLiteral("USUARIO"), EditUsuario->text()},
        {QStringLiteral("SENHA"), EditSenha->text()},
        {QStringLiteral("PORTA"), QString::number(SpinEditPorta->value())},
        {QStringLiteral("TIPO CONEXAO"), RadioButtonServidor->isChecked() ? Local : QStringLiteral("TCPIP")},
    };
    for (const auto &[chave, valor] : chaves)
        if (!ini.writeString(Secao, chave, valorIni(valor)))
            return false;
    return true;
}

} // namespace tavo
