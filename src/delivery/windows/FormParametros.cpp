#include "FormParametros.h"

#include "Abort.h"
#include "Dados.h"
#include "dialog/DialogSeam.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavo {

namespace {

// Each list starts with its "all" row, key 0.
const QString kClientes = QStringLiteral(
    "select 0 as CODIGO, cast('<todos os clientes>' as varchar(100)) as RAZAO from RDB$DATABASE "
    "union all "
    "select CODIGO, RAZAO from PESSOA where RAZAO like :RAZAO and (CLI = 'S' or PARC = 'S') "
    "order by 2");
const QString kVendedores = QStringLiteral(
    "select 0 as CODIGO, cast('<Todos os vendedores>' as varchar(60)) as NOME from RDB$DATABASE "
    "union all "
    "select CODIGO, NOME from VENDEDORES order by 2");
const QString kFornecedores = QStringLiteral(
    "select 0 as CODIGO, cast('<todos os fornecedores>' as varchar(100)) as RAZAO from RDB$DATABASE "
    "union all "
    "select CODIGO, RAZAO from PESSOA where FORN = 'S' and RAZAO like :RAZAO order by 2");

QFrame *painel(QWidget *dono, const char *nome, const QString &rotulo, QWidget *controle)
{
    auto *p = ui::componente<QFrame>(dono, nome);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    if (!rotulo.isEmpty())
        l->addWidget(new QLabel(rotulo, p));
    controle->setParent(p);
    l->addWidget(controle);
    return p;
}

QComboBox *lista(QWidget *dono, const char *nome)
{
    auto *c = ui::componente<QComboBox>(dono, nome);
    c->setMinimumContentsLength(30);
    return c;
}

// A lookup list filled again from its statement, on its "all" row.
void preenche(QComboBox *lista, db::Connection &conexao, const QString &sql)
{
    db::Query q(conexao);
    q.setSql(sql);
    if (q.findParam(QStringLiteral("RAZAO")))
        q.paramByName(QStringLiteral("RAZAO")).setAsString(QStringLiteral("%"));
    q.open();
    lista->clear();
    for (; !q.eof(); q.next())
        lista->addItem(q.field(1).asString(), int(q.field(0).asInteger()));
    lista->setCurrentIndex(lista->findData(0));
}

} // namespace

TFormParametros::TFormParametros(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), m_dados(dados), m_regras(dados.Conexao)
{
    setObjectName(QStringLiteral("FormParametros"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    DBLookupComboboxEh2 = lista(this, "DBLookupComboboxEh2");
    DBLookupComboboxEh3 = lista(this, "DBLookupComboboxEh3");
    DBLookupComboboxEh1 = lista(this, "DBLookupComboboxEh1");
    PnCliente = painel(this, "PnCliente", QStringLiteral("Selecione Cliente"), DBLookupComboboxEh2);
    PnVendedor = painel(this, "PnVendedor", QStringLiteral("Selecione Vendedor"), DBLookupComboboxEh3);
    PnFornecedor = painel(this, "PnFornecedor", QStringLiteral("Selecione Fornecedor"), DBLookupComboboxEh1);

    cbTipo = ui::componente<QComboBox>(this, "cbTipo");
    cbTipo->setEditable(true);
    cbTipo->setInsertPolicy(QComboBox::NoInsert);
    cbTipo->addItems({QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
    PnTipo = painel(this, "PnTipo", QStringLiteral("Tipo"), cbTipo);

    chkPeriodo = ui::componente<QCheckBox>(this, "chkPeriodo");
    chkPeriodo->setText(QStringLiteral("Informar Periodo"));
    MaskInicio = ui::componente<QDateEdit>(this, "MaskInicio");
    MaskFim = ui::componente<QDateEdit>(this, "MaskFim");
    for (QDateEdit *d : {MaskInicio, MaskFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    PnPeriodo = ui::componente<QFrame>(this, "PnPeríodo");
    auto *periodo = new QHBoxLayout(PnPeriodo);
    periodo->setContentsMargins(0, 0, 0, 0);
    periodo->addWidget(chkPeriodo);
    periodo->addWidget(MaskInicio);
    periodo->addWidget(MaskFim);

    cbSituacao = ui::componente<QComboBox>(this, "cbSituacao");
    cbSituacao->addItems({QStringLiteral("<Todos>"), QStringLiteral("Aberto"), QStringLiteral("Fechado"),
                          QStringLiteral("Cancelado")});
    PnSituacao = painel(this, "PnSituacao", QStringLiteral("Situação"), cbSituacao);
    cbOrdem = ui::componente<QComboBox>(this, "cbOrdem");
    PnOrdem = painel(this, "PnOrdem", QStringLiteral("Ordernado Por"), cbOrdem);

    btnImp = ui::botaoComando(this, "btnImp", QStringLiteral("IMPRIMIR | F4"));
    bbSair = ui::botaoComando(this, "bbSair", QStringLiteral("CANCELAR | ESC"));

    auto *tudo = new QVBoxLayout(this);
    for (QFrame *p : {PnCliente, PnVendedor, PnFornecedor, PnTipo, PnPeriodo, PnSituacao, PnOrdem}) {
        tudo->addWidget(p);
        p->hide();
    }
    tudo->addStretch();
    tudo->addLayout(ui::linhaDeBotoes(btnImp, bbSair));
    setFixedSize(460, 360);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    teclas->onEscape = [this] { reject(); };
    connect(btnImp, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { GeraRelatorio(); }); });
    connect(bbSair, &QPushButton::clicked, this, &QDialog::reject);
    m_padrao.setAutoRemove(true);
}

TFormParametros::~TFormParametros() = default;

void TFormParametros::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous())
        return;
    setWindowTitle(TParametrosRelatorio::Titulo(vtipo));
    const bool venda = TParametrosRelatorio::EhVenda(vtipo);
    const bool compra = vtipo == QLatin1String("3");
    PnCliente->setVisible(vtipo == QLatin1String("1") || vtipo == QLatin1String("4"));
    PnVendedor->setVisible(vtipo == QLatin1String("2") || vtipo == QLatin1String("4"));
    PnFornecedor->setVisible(compra);
    PnTipo->setVisible(venda || compra);
    PnPeriodo->setVisible(venda || compra);
    PnOrdem->setVisible(venda || compra);
    PnSituacao->hide();
    cbOrdem->clear();
    cbOrdem->addItems(TParametrosRelatorio::Ordens(vtipo));
    cbOrdem->setCurrentIndex(cbOrdem->count() > 0 ? 0 : -1);
    ProtegeEvento([this] { FormActivate(); });
}

void TFormParametros::changeEvent(QEvent *event)
{
    TFormTraduzida::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        ProtegeEvento([this] { FormActivate(); });
}

void TFormParametros::FormActivate()
{
    preenche(DBLookupComboboxEh1, m_dados.Conexao, kFornecedores);
    preenche(DBLookupComboboxEh2, m_dados.Conexao, kClientes);
    preenche(DBLookupComboboxEh3, m_dados.Conexao, kVendedores);
    const QDate hoje = Clock::today();
    MaskInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
    MaskFim->setDate(hoje);
}

bool TFormParametros::teclas(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        ProtegeEvento([this] { GeraRelatorio(); });
        return true;
    }
    return false;
}

TFiltroRelatorio TFormParametros::Filtro() const
{
    TFiltroRelatorio f;
    f.vtipo = vtipo;
    f.cliente = DBLookupComboboxEh2->currentData().toInt();
    f.vendedor = DBLookupComboboxEh3->currentData().toInt();
    f.fornecedor = DBLookupComboboxEh1->currentData().toInt();
    f.textoCliente = DBLookupComboboxEh2->currentText();
    f.textoVendedor = DBLookupComboboxEh3->currentText();
    f.textoFornecedor = DBLookupComboboxEh1->currentText();
    f.periodo = chkPeriodo->isChecked();
    f.inicio = MaskInicio->date();
    f.fim = MaskFim->date();
    f.ordem = cbOrdem->currentIndex();
    // A typed text that is not an item counts as no item.
    const int indice = cbTipo->findText(cbTipo->currentText());
    f.tipoIndice = indice;
    f.tipoTexto = cbTipo->currentText();
    return f;
}

std::unique_ptr<report::Relatorio> TFormParametros::carregaLayout(const QString &nomeBase)
{
    if (!nomeBase.isEmpty()) {
        auto r = std::make_unique<report::Relatorio>(m_dados.programDir(), nomeBase);
        if (QFileInfo::exists(r->arquivo())) {
            m_layout = nomeBase;
            return r;
        }
        ui::showMessage(ui::TituloPrograma,
                        QStringLiteral("O layout do relatório não foi encontrado: %1\nSerá usado o layout padrão.")
                            .arg(r->arquivo()),
                        ui::MessageIcon::Warning);
        m_layout.clear();
    } else if (!m_layout.isEmpty()) {
        return std::make_unique<report::Relatorio>(m_dados.programDir(), m_layout);
    }
    const QString base = QStringLiteral("RelatorioPadrao");
    const QString padrao = m_padrao.filePath(base + QStringLiteral(".html"));
    if (!QFile::exists(padrao))
        gravaArquivoPrivado(padrao, TParametrosRelatorio::LayoutPadrao().toUtf8());
    return std::make_unique<report::Relatorio>(m_padrao.path(), base);
}

void TFormParametros::GeraRelatorio()
{
    const TFiltroRelatorio f = Filtro();
    const bool venda = TParametrosRelatorio::EhVenda(vtipo);
    if (!venda && vtipo != QLatin1String("3"))
        return;
    std::unique_ptr<report::Relatorio> r = carregaLayout(TParametrosRelatorio::Layout(f));
    // Only the detailed layout lists lines and payments.
    if (venda)
        m_regras.PreencheVendas(f, r->dados(), m_layout == QLatin1String("Report/A4/HistoricoVendasDetalhada"));
    else
        m_regras.PreencheCompras(f, r->dados());
    r->dados().variavel(QStringLiteral("EMITIDO"), Clock::now());
    m_relatorio = std::move(r);
    if (!m_relatorio->visualiza(this))
        ui::showMessage(ui::TituloPrograma, m_relatorio->erro(), ui::MessageIcon::Error);
}

} // namespace tavo
