/*
 * Holds the back-office rules of the data module: lookups that read one value through the shared
 * query, small writes that commit at once, text and number helpers, working folders, style sheet,
 * child programs, bank-slip numbering, name and description fill-ins, product prices and this
 * computer's terminal row. Reads and most writes pass through qryConsulta and qryExecute via
 * withSql and openRead, so each call replaces the SQL and parameters left by the one before. Steps
 * that must stand or fall together run through ownTransaction, which first commits what the shared
 * transaction already holds. When such a step fails, the queries whose rows may have been rolled
 * back are closed before the error is passed on.
 */
#include "Dados.h"

#include "Abort.h"
#include "constantes/TipoImpressora.h"
#include "constantes/TipoReceber.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace tavo {

namespace {

using Binds = std::initializer_list<std::pair<const char *, db::Value>>;

// Sets the statement, then each named parameter in order. Every name in binds must appear in the
// SQL as a parameter; the query is returned so that a call can chain open or execSql.
db::Query &withSql(db::Query &q, const QString &sql, Binds binds)
{
    q.setSql(sql);
    for (const auto &[name, value] : binds)
        q.paramByName(QLatin1String(name)).setValue(value);
    return q;
}

// Opens a read on the query; an empty result reads as NULL, so as 0 or "".
db::Query &openRead(db::Query &q, const QString &sql, Binds binds = {})
{
    withSql(q, sql, binds).open();
    return q;
}

// Database integers travel as 64-bit values; widening here lets callers pass a plain int.
db::Value integer(int v)
{
    return std::int64_t(v);
}

// Errors are raised as std::runtime_error carrying the message as a std::string, so callers need
// only catch std::exception.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// A step that is all or nothing on its own: what the shared transaction already holds is
// committed first, as the program's next commit would have done, so that a rollback takes back
// only this step's writes. Inside a caller's scope it joins that scope instead.
template <class F>
void ownTransaction(db::Connection &conn, F &&f)
{
    if (!conn.inScope())
        conn.commit();
    db::inTransaction(conn, std::forward<F>(f));
}

// ---- working folders and looks ------------------------------------------------------------

const char *const WorkingFolders[] = {
    "Temp", "Sped", "CTe", "CTe/Enviadas", "CTe/PDF", "CTe/Eventos", "CTe/Inutilizacao",
    "NFe/Inutilizacao", "MDFe", "MDFe/MDFe", "MDFe/Evento", "MDFe/Salvar", "MDFe/PDF", "CFe",
    "CFe/PDF", "CFe/Venda", "CFe/Cancelamento", "CFe/Envio", "CFe/Schemas", "CFe/Remessa", "MFe",
    "MFe/Entrada", "MFe/Saida", "Atualiza", "Backup", "Boleto", "Boleto/Remessa", "Boleto/Backup",
    "Boleto/Retorno", "Balança",
};

// The names a style sheet may be loaded for; ConfiguraEstilo refuses any other name, so no other
// file in Estilos is ever read.
const QStringList &styleNames()
{
    static const QStringList names{
        QStringLiteral("Amethyst Kamri"), QStringLiteral("Aqua Light Slate"), QStringLiteral("Luna"),
        QStringLiteral("Charcoal Dark Slate"), QStringLiteral("Cobalt XEMedia"), QStringLiteral("Cyan Dusk"),
        QStringLiteral("Emerald Light Slate"), QStringLiteral("Iceberg Classico"),
        QStringLiteral("Lavender Classico"), QStringLiteral("Light"), QStringLiteral("Sapphire Kamri"),
        QStringLiteral("Silver"), QStringLiteral("Sky"), QStringLiteral("Slate Classico"),
        QStringLiteral("Smokey Quartz Kamri"), QStringLiteral("TabletDark"),
    };
    return names;
}

// ---- names and descriptions filled in by AjustaCamposNovos ------------------------------

// The statements are whole texts, so that each one can be checked against the schema as it
// is written; the values travel as parameters.
struct FillIn
{
    const char *tela;
    // The header rows without the person's name (key, name), and the write of one name.
    const char *readHeaders, *writeHeaderName;
    // The lines' products without a description (product, description), and the write of one.
    const char *readLines, *writeLineDescriptions;
};

// One entry per window name accepted by AjustaCamposNovos; a window not listed here is left
// untouched.
const FillIn FillIns[] = {
    {"compra",
     "select H.ID, P.RAZAO from COMPRA H join PESSOA P on P.CODIGO = H.FORNECEDOR "
     "where H.NOME is null or H.NOME = ''",
     "update COMPRA set NOME = :NOME where ID = :CHAVE",
     "select distinct I.FK_PRODUTO, PR.DESCRICAO from COMPRA_ITENS I join PRODUTO PR on PR.CODIGO = I.FK_PRODUTO "
     "where I.DESCRICAO is null or I.DESCRICAO = ''",
     "update COMPRA_ITENS set DESCRICAO = :DESCRICAO "
     "where FK_PRODUTO = :PRODUTO and (DESCRICAO is null or DESCRICAO = '')"},
    {"orcamento",
     "select H.CODIGO, P.RAZAO from ORCAMENTO H join PESSOA P on P.CODIGO = H.FK_CLIENTE "
     "where H.CLIENTE is null or H.CLIENTE = ''",
     "update ORCAMENTO set CLIENTE = :NOME where CODIGO = :CHAVE",
     "select distinct I.FK_PRODUTO, PR.DESCRICAO from ORCAMENTO_ITEM I join PRODUTO PR on PR.CODIGO = I.FK_PRODUTO "
     "where I.DESCRICAO is null or I.DESCRICAO = ''",
     "update ORCAMENTO_ITEM set DESCRICAO = :DESCRICAO "
     "where FK_PRODUTO = :PRODUTO and (DESCRICAO is null or DESCRICAO = '')"},
    {"os",
     "select H.CODIGO, P.RAZAO from OS_MASTER H join PESSOA P on P.CODIGO = H.FK_CLIENTE "
     "where H.NOME is null or H.NOME = ''",
     "update OS_MASTER set NOME = :NOME where CODIGO = :CHAVE",
     "select distinct I.FK_PRODUTO, PR.DESCRICAO from OS_DETALHE I join PRODUTO PR on PR.CODIGO = I.FK_PRODUTO "
     "where I.DISCRIMINACAO is null or I.DISCRIMINACAO = ''",
     "update OS_DETALHE set DISCRIMINACAO = :DESCRICAO "
     "where FK_PRODUTO = :PRODUTO and (DISCRIMINACAO is null or DISCRIMINACAO = '')"},
    {"nfe",
     "select H.CODIGO, P.RAZAO from NFE_MASTER H join PESSOA P on P.CODIGO = H.ID_CLIENTE "
     "where H.NOME is null or H.NOME = ''",
     "update NFE_MASTER set NOME = :NOME where CODIGO = :CHAVE",
     "select distinct I.ID_PRODUTO, PR.DESCRICAO from NFE_DETALHE I join PRODUTO PR on PR.CODIGO = I.ID_PRODUTO "
     "where I.DESCRICAO is null or I.DESCRICAO = ''",
     "update NFE_DETALHE set DESCRICAO = :DESCRICAO "
     "where ID_PRODUTO = :PRODUTO and (DESCRICAO is null or DESCRICAO = '')"},
};

// Finds the entry by exact, case-sensitive comparison with the window name, or returns null.
const FillIn *fillInFor(const QString &tela)
{
    for (const FillIn &f : FillIns)
        if (tela == QLatin1String(f.tela))
            return &f;
    return nullptr;
}

// The header's name is copied from the person's RAZAO. Each row is committed as soon as it is
// written, so rows done before a failure stay written.
void fillHeaderNames(db::Connection &conn, db::Query &read, db::Query &write, const FillIn &f)
{
    openRead(read, QLatin1String(f.readHeaders));
    withSql(write, QLatin1String(f.writeHeaderName), {});
    for (read.first(); !read.eof(); read.next()) {
        write.paramByName(QStringLiteral("NOME")).setValue(read.field(1).value());
        write.paramByName(QStringLiteral("CHAVE")).setValue(read.field(0).value());
        write.execSql();
        conn.commit();
    }
}

// The read is distinct, so each product and description pair is handled once. Its update then
// fills every line of that product that still has no description, not just one line.
void fillLineDescriptions(db::Connection &conn, db::Query &read, db::Query &write, const FillIn &f)
{
    openRead(read, QLatin1String(f.readLines));
    withSql(write, QLatin1String(f.writeLineDescriptions), {});
    for (read.first(); !read.eof(); read.next()) {
        write.paramByName(QStringLiteral("DESCRICAO")).setValue(read.field(1).value());
        write.paramByName(QStringLiteral("PRODUTO")).setValue(read.field(0).value());
        write.execSql();
        conn.commit();
    }
}

// ---- prices -----------------------------------------------------------------------------

void openProduct(db::Query &q, int codigo)
{
    // The statement is set only on first use; later calls keep it and change only the code
    // parameter.
    if (q.sql().isEmpty()) {
        q.setSql(QStringLiteral("select * from PRODUTO where CODIGO = :cod"));
        q.setUpdateTable(QStringLiteral("PRODUTO"));
    }
    // The query must be closed before a new parameter value can take effect on open.
    q.close();
    q.paramByName(QStringLiteral("cod")).setValue(integer(codigo));
    q.open();
}

// Cost plus its percentage, rounded once from the exact value: rounding first to the four
// decimals of the money type would turn 11,504975 into 11,51.
Currency costWithPercentage(Currency cost, Currency percentage)
{
    // The result is in hundredths. Example: cost 10 and percentage 15,5 give 10 × 115,5 = 1155,
    // rounded to 1155, then divided by 100 = 11,55.
    const Currency hundredths = cost * (Currency::fromInt(100) + percentage);
    return hundredths.rounded(0) / Currency::fromInt(100);
}

void setPrices(db::Query &q, Currency preco, Currency venda)
{
    q.fieldByName(QStringLiteral("PR_CUSTO")).setAsCurrency(preco);
    // The cost is read back from the field, so the percentage is applied to the value as the field
    // stores it.
    const Currency cost = q.fieldByName(QStringLiteral("PR_CUSTO")).asCurrency();
    const Currency cost2 = costWithPercentage(cost, q.fieldByName(QStringLiteral("PERC_CUSTO")).asCurrency());
    q.fieldByName(QStringLiteral("PR_CUSTO2")).setAsCurrency(cost2);
    q.fieldByName(QStringLiteral("PR_VENDA")).setAsCurrency(venda.rounded(2));
    // No margin over a zero cost: the old one stays.
    if (cost2.isZero())
        return;
    // The sale is read back after the two-decimal rounding. Example: sale 13 over cost2 10 gives
    // (1,3 − 1) × 100 = 30 as the margin.
    const Currency sale = q.fieldByName(QStringLiteral("PR_VENDA")).asCurrency();
    q.fieldByName(QStringLiteral("MARGEM")).setAsCurrency((sale / cost2 - Currency::fromInt(1)) * 100);
}

// ---- terminal row -----------------------------------------------------------------------

QString localIp()
{
    // Only interfaces that are both up and running count; loopback ones are skipped.
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if ((i.flags() & wanted) != wanted || i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // The first IPv4 address of the first qualifying interface is returned; IPv6 entries are
        // passed over.
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return e.ip().toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}

QString programName()
{
    // The file name up to its first dot: a program file "Tavo.exe" gives "Tavo".
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(QLatin1Char('.'), 0, 0);
}

void ensureSettingsRow(db::Query &empresa, db::Query &config)
{
    // With no company row nothing is done, so the settings row is made only for an existing
    // company.
    if (!empresa.isActive())
        empresa.open();
    if (empresa.isEmpty())
        return;
    config.close();
    config.paramByName(QStringLiteral("ID")).setValue(empresa.fieldByName(QStringLiteral("CODIGO")).value());
    config.open();
    // An empty row is appended and posted so that later readers of qryConfig find one for this
    // company.
    if (config.isEmpty()) {
        config.append();
        config.post();
    }
}

void refreshTerminal(db::Query &terminal)
{
    terminal.edit();
    // The IP is rewritten on every start; RETAGUARDA is filled only when it is still empty, so a
    // value already there is kept.
    terminal.fieldByName(QStringLiteral("IP")).setAsString(localIp());
    if (terminal.fieldByName(QStringLiteral("RETAGUARDA")).asString().isEmpty())
        terminal.fieldByName(QStringLiteral("RETAGUARDA")).setAsString(programName());
    terminal.post();
}

void appendTerminal(db::Query &terminal, const QString &name)
{
    // The default values of a new terminal row; DATA_VERSAO records when the row was made.
    const std::pair<const char *, db::Value> values[] = {
        {"NOME", name}, {"IP", localIp()}, {"IMPRIME", QStringLiteral("S")},
        {"USAGAVETA", QStringLiteral("N")}, {"SERIE", QStringLiteral("1")}, {"NVIAS", integer(1)},
        {"VERSAO", integer(1)}, {"COLUNAS", QStringLiteral("42")}, {"L1", QStringLiteral("32")},
        {"L2", QStringLiteral("32")}, {"L3", QStringLiteral("1")}, {"L4", QStringLiteral("1")},
        {"NUMERACAO_INICIAL", integer(1)}, {"TIPOIMPRESSORA", Texto(TipoImpressora::A4)},
        {"MODELO", QStringLiteral("BEMATECH")}, {"PORTA", QStringLiteral("COM2")},
        {"VELOCIDADE", integer(115200)}, {"EH_CAIXA", QStringLiteral("S")}, {"DATA_VERSAO", Clock::now()},
    };
    terminal.append();
    for (const auto &[column, value] : values)
        terminal.fieldByName(QLatin1String(column)).setValue(value);
    terminal.post();
}

} // namespace

// ---- lookups ----------------------------------------------------------------------------

bool TDados::BuscaPlanoConta(int codigo)
{
    // True when the account code exists.
    return !openRead(qryConsulta, QStringLiteral("select CODIGO from PLANO where CODIGO = :codigo"),
                     {{"codigo", integer(codigo)}})
                .isEmpty();
}

Currency TDados::BuscaTaxaCartao(int id)
{
    // sum over no rows is NULL, which reads as 0, so an unknown code gives a rate of zero.
    return openRead(qryConsulta, QStringLiteral("select sum(TAXA) from FORMA_PAGAMENTO where CODIGO = :id"),
                    {{"id", integer(id)}})
        .field(0)
        .asCurrency();
}

QString TDados::PegaNomePessoa(int id)
{
    return openRead(qryConsulta, QStringLiteral("select RAZAO from PESSOA where CODIGO = :id"), {{"id", integer(id)}})
        .field(0)
        .asString();
}

QString TDados::buscaemailPessoa(int codigo)
{
    return openRead(qryConsulta, QStringLiteral("select EMAIL1 from PESSOA where CODIGO = :codigo"),
                    {{"codigo", integer(codigo)}})
        .field(0)
        .asString();
}

int TDados::BuscaIntervalo(const QString &tipo)
{
    // With several rows of one type, the lowest CODIGO wins; 0 when none exists.
    return int(openRead(qryConsulta,
                        QStringLiteral("select first 1 INTERVALO from FORMA_PAGAMENTO where TIPO = :tipo order by CODIGO"),
                        {{"tipo", tipo}})
                   .field(0)
                   .asInteger());
}

int TDados::GeraNumeroNFe(int empresa, int idserie)
{
    // The series is bound as text. With no notes for this series and company, max is NULL, so the
    // result is 0.
    return int(openRead(qryConsulta,
                        QStringLiteral("select max(NUMERO) from NFE_MASTER where SERIE = :serie and FKEMPRESA = :empresa"),
                        {{"serie", QString::number(idserie)}, {"empresa", integer(empresa)}})
                   .field(0)
                   .asInteger());
}

QString TDados::BuscaDescricaoProduto(int codigo)
{
    return openRead(qryConsulta, QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = :codigo"),
                    {{"codigo", integer(codigo)}})
        .field(0)
        .asString();
}

QString TDados::BuscaDescricaoProdutoBarra(const QString &codigo)
{
    // A bar code shared by several products gives the description of the one with the lowest code.
    return openRead(qryConsulta,
                    QStringLiteral("select first 1 DESCRICAO from PRODUTO where CODBARRA = :codigo order by CODIGO"),
                    {{"codigo", codigo}})
        .field(0)
        .asString();
}

// ---- small writes, each committed -------------------------------------------------------

void TDados::LimpaCaixa(int codigo)
{
    // Removes every cash entry tied to the receivable and commits at once.
    withSql(qryExecute, QStringLiteral("DELETE FROM CAIXA WHERE FKRECEBER=:CODIGO"), {{"CODIGO", integer(codigo)}}).execSql();
    Conexao.commit();
}

QDate TDados::AlteraDataPreco(int codigo)
{
    // The price date is set by the server's current_date, not by the local clock.
    withSql(qryExecute, QStringLiteral("update produto set data_preco=current_date where codigo=:codigo"),
            {{"codigo", integer(codigo)}})
        .execSql();
    Conexao.commit();
    return {};
}

void TDados::estornaserial(int idSerial)
{
    withSql(qryExecute,
            QStringLiteral("update PRODUTO_SERIAL set DOC_SAIDA = null, SITUACAO = null, DATA_BAIXA = null "
                           "where CODIGO = :idSerial"),
            {{"idSerial", integer(idSerial)}})
        .execSql();
    Conexao.commit();
}

void TDados::LimpaTEF(const QString &NSU)
{
    // Every payment row carrying this NSU is reset to having had no TEF.
    withSql(qryExecute,
            QStringLiteral("UPDATE VENDAS_FPG SET NSU=null, INDICE=null, REDE=null, REDECNPJ=null, FEZ_TEF='N' "
                           "WHERE NSU=:ID"),
            {{"ID", NSU}})
        .execSql();
    Conexao.commit();
}

void TDados::LimpaTerminais()
{
    // Deletes without a commit of its own: the delete stays in the shared transaction until a
    // later commit.
    withSql(qryExecute, QStringLiteral("DELETE FROM VENDAS_TERMINAIS"), {}).execSql();
}

// ---- text and numbers -------------------------------------------------------------------

Currency TDados::Truncar(Currency Valor, int casas)
{
    // Only 1, 3 and 4 are taken as given; any other count, 0 and negatives included, means 2.
    const int decimals = (casas == 1 || casas == 3 || casas == 4) ? casas : 2;
    // step is 10 to the number of stored decimals being dropped. Example: if Currency::Decimals is
    // 4 and two are kept, step is 100, so raw 123456 (12,3456) becomes 123400 (12,34), and −123456
    // becomes −123400.
    Currency::Raw step = 1;
    for (int i = decimals; i < Currency::Decimals; ++i)
        step *= 10;
    // Integer division cuts toward zero, on both signs.
    return Currency::fromRaw(Valor.raw() / step * step);
}

QString TDados::FormataCPFCNPJ(const QString &Valor)
{
    // A blank value gives an empty text, as does any length other than 14 or 11. The length is
    // taken before trimming, and the characters are not checked to be digits.
    if (Valor.trimmed().isEmpty())
        return {};
    // Fourteen characters take the CNPJ mask: "12345678000190" becomes "12.345.678/0001-90".
    if (Valor.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(Valor.mid(0, 2), Valor.mid(2, 3), Valor.mid(5, 3), Valor.mid(8, 4), Valor.mid(12, 2));
    // Eleven characters take the CPF mask: "12345678901" becomes "123.456.789-01".
    if (Valor.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(Valor.mid(0, 3), Valor.mid(3, 3), Valor.mid(6, 3), Valor.mid(9, 2));
    return {};
}

bool TDados::EhNumero(const QString &S)
{
    // Only ASCII digits count. An empty text gives true, since all_of over nothing holds.
    return std::all_of(S.begin(), S.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString TDados::Spaces(int C)
{
    // A negative count gives an empty text rather than an error.
    return QString(std::max(C, 0), QLatin1Char(' '));
}

QString TDados::Alinha(const QString &Texto, int Total, bool Lado)
{
    // A text already at Total or longer gets no padding and is never cut.
    const QString blanks = Spaces(Total - int(Texto.size()));
    // Lado true pads on the left, aligning to the right.
    return Lado ? blanks + Texto : Texto + blanks;
}

int TDados::DiasAtraso(const QDate &DataVencimento, const QDate &DataAtual, int Carencia)
{
    // An invalid date on either side counts as no delay.
    if (!DataVencimento.isValid() || !DataAtual.isValid())
        return 0;
    // Grace decides only whether there is a delay; the days count from the due date. With a grace
    // of 3, three days late gives 0 and four days late gives 4.
    return DataAtual > DataVencimento.addDays(Carencia) ? int(DataVencimento.daysTo(DataAtual)) : 0;
}

Currency TDados::CalculaJuros()
{
    // Uses the current rows of qryCR and qryEmpresa, so both must be open and on the intended
    // rows.
    const int days = DiasAtraso(qryCR.fieldByName(QStringLiteral("DTVENCIMENTO")).asDate(), Clock::today(),
                                int(qryEmpresa.fieldByName(QStringLiteral("CARENCIA_JUROS")).asInteger()));
    return qryEmpresa.fieldByName(QStringLiteral("JUROS_DIA")).asCurrency() * days;
}

// ---- computer, folders, look and programs ------------------------------------------------

void TDados::CriaPastas() const
{
    // mkdir makes one level: a folder whose parent is missing is left out.
    const QDir home(m_programDir);
    // The list names each parent before its children, so a child whose parent was just made in
    // this pass is still made.
    for (const char *folder : WorkingFolders) {
        const QString path = QString::fromUtf8(folder);
        if (!home.exists(path) && QFileInfo(home.filePath(path)).dir().exists())
            criaPastaPrivada(home.filePath(path));
    }
}

void TDados::Conectado()
{
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    bool online = false;
    // True as soon as any interface is up, running, not loopback and has at least one address; the
    // result is stored in IsGlobalOffline.
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        online = online
                 || ((i.flags() & wanted) == wanted && !i.flags().testFlag(QNetworkInterface::IsLoopBack)
                     && !i.addressEntries().isEmpty());
    IsGlobalOffline = online;
}

QString TDados::ConfiguraEstilo(const QString &Estilo)
{
    // Falls back to "Windows" with an empty sheet when the name is not listed or its file cannot
    // be read, which clears any sheet set before.
    QString applied = QStringLiteral("Windows");
    QString sheet;
    if (styleNames().contains(Estilo)) {
        QFile file(QDir(m_programDir).filePath(QStringLiteral("Estilos/%1.qss").arg(Estilo)));
        if (file.open(QIODevice::ReadOnly)) {
            sheet = QString::fromUtf8(file.readAll());
            applied = Estilo;
        }
    }
    // The application's style sheet is a property of the widgets' application object; set
    // through it, the rules need no widget code (a program without windows has none).
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfProperty("styleSheet") >= 0)
        app->setProperty("styleSheet", sheet);
    return applied;
}

unsigned TDados::ExecuteAndWaitEx(const QString &CommandLine)
{
    // splitCommand honours quotes, so a quoted program path with spaces stays one argument.
    QStringList arguments = QProcess::splitCommand(CommandLine);
    // An empty command leaves an empty program name; starting it fails and the error is thrown.
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    // Connected before start so that a finish is not missed.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        fail(process.errorString());
    // The windows go on answering while the program runs.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // The exit code is returned as unsigned; after a crash it is whatever QProcess reports.
    return unsigned(process.exitCode());
}

// ---- bank slips -------------------------------------------------------------------------

int TDados::RetornoNumeroBoleto()
{
    // Slips already issued continue from the largest number: 57 gives 58.
    const auto largest = openRead(qryConsulta, QStringLiteral("select max(NBOLETO) from CRECEBER where TIPO = 'B'"))
                             .field(0)
                             .asInteger();
    if (largest != 0)
        return int(largest + 1);
    // With no slip yet, the starting number is taken from the configuration row with the lowest
    // company id; a missing or non-positive value starts at 1.
    const auto start = openRead(qryConsulta, QStringLiteral("select first 1 NUMERO_BOLETO from CBR_CONFIG order by ID_EMPRESA"))
                           .field(0)
                           .asInteger();
    return start > 0 ? int(start) : 1;
}

void TDados::UpdateTipoBoleto(int codigo)
{
    // The check and the write share one scope, so a failure rolls back only this update.
    ownTransaction(Conexao, [&] {
        // A receivable that already has a slip number keeps it; only one still at 0 or NULL is
        // numbered.
        if (openRead(qryConsulta, QStringLiteral("select NBOLETO from CRECEBER where CODIGO = :codigo"),
                     {{"codigo", integer(codigo)}})
                .field(0)
                .asInteger()
            != 0)
            return;
        withSql(qryExecute, QStringLiteral("update creceber set TIPO=:TIPO, NBOLETO=:NBOLETO where codigo=:codigo"),
                {{"TIPO", Texto(TipoReceber::Boleto)}, {"NBOLETO", integer(RetornoNumeroBoleto())},
                 {"codigo", integer(codigo)}})
            .execSql();
        Conexao.commit();
    });
}

// ---- back-office fill-ins and prices ----------------------------------------------------

void TDados::AjustaCamposNovos(const QString &aTela)
{
    const FillIn *f = fillInFor(aTela);
    // A window without fill-ins is not an error.
    if (!f)
        return;
    try {
        // Names are filled before descriptions. An error from either is rethrown as a
        // std::runtime_error whose text comes from TextoDoErro.
        fillHeaderNames(Conexao, qryConsulta, qryExecute, *f);
        fillLineDescriptions(Conexao, qryConsulta, qryExecute, *f);
    } catch (const std::exception &e) {
        throw std::runtime_error(TextoDoErro(e).toStdString());  // the statement goes to the log
    }
}

void TDados::AjustaPreco(int produto, int compra, Currency preco, Currency venda)
{
    try {
        ownTransaction(Conexao, [&] {
            openProduct(qryProduto, produto);
            if (qryProduto.isEmpty())
                fail(QStringLiteral("Produto %1 não encontrado.").arg(produto));
            // The old sale price is read before editing, to learn afterwards whether the price
            // date must change.
            const Currency oldSale = qryProduto.fieldByName(QStringLiteral("PR_VENDA")).asCurrency();
            qryProduto.edit();
            setPrices(qryProduto, preco, venda);
            qryProduto.fieldByName(QStringLiteral("ULT_COMPRA")).setValue(integer(compra));
            qryProduto.post();
            Conexao.commit();
            // AlteraDataPreco runs its own update and commit after the prices are committed.
            if (qryProduto.fieldByName(QStringLiteral("PR_VENDA")).asCurrency() != oldSale)
                AlteraDataPreco(int(qryProduto.fieldByName(QStringLiteral("CODIGO")).asInteger()));
        });
    } catch (...) {
        // The row in memory may hold what was rolled back.
        qryProduto.close();
        throw;
    }
}

void TDados::CriaTerminal()
{
    try {
        ownTransaction(Conexao, [&] {
            // The company's settings row is made first, in the same scope as the terminal row.
            ensureSettingsRow(qryEmpresa, qryConfig);
            qryTerminal.close();
            // The terminals are read filtered by this computer's name and then located by
            // nometerminal, so an existing row is refreshed rather than duplicated.
            qryTerminal.paramByName(QStringLiteral("nome")).setAsString(Getcomputer());
            qryTerminal.open();
            if (qryTerminal.locate(QStringLiteral("NOME"), nometerminal))
                refreshTerminal(qryTerminal);
            else
                appendTerminal(qryTerminal, nometerminal);
            Conexao.commit();
        });
    } catch (...) {
        // Both may show rows that were rolled back; their readers reopen them.
        qryTerminal.close();
        qryConfig.close();
        throw;
    }
    // Reached only after success; the query then shows the row as written.
    qryTerminal.refresh();
}

bool TDados::SerieNFCeValida(const QString &serie)
{
    // One to three digits, so "7" and "007" pass, while "" and "1000" do not.
    static const QRegularExpression tresDigitos(QStringLiteral("^\\d{1,3}$"));
    return tresDigitos.match(serie).hasMatch();
}

QString TDados::ComandoNumeracaoNFCe()
{
    // The usage line shown to the user for setting the NFC-e numbering; ComandoTerminal gives the
    // one for registering the terminal.
    return QStringLiteral("TavoBase nfce ARQUIVO.FDB SÉRIE NÚMERO");
}

QString TDados::ComandoTerminal()
{
    return QStringLiteral("TavoBase terminal ARQUIVO.FDB");
}

void TDados::DefineNumeracaoNFCe(const QString &serie, int numeroInicial)
{
    // Both checks run before any write, so bad input changes nothing.
    if (!SerieNFCeValida(serie))
        fail(QStringLiteral("A série da NFC-e (\"%1\") deve ser um número de 0 a 999.").arg(serie));
    if (numeroInicial < 1)
        fail(QStringLiteral("A numeração inicial da NFC-e deve ser 1 ou mais."));
    ownTransaction(Conexao, [&] {
        db::Query q(Conexao);
        withSql(q, QStringLiteral("update VENDAS_TERMINAIS set SERIE = :serie, NUMERACAO_INICIAL = :numero "
                                  "where NOME = :nome"),
                {{"serie", serie}, {"numero", integer(numeroInicial)}, {"nome", nometerminal}});
        // Exactly one row must change: 0 means this computer is not registered and more than 1
        // means duplicate rows, and either case throws and rolls back the update.
        if (q.execSql() != 1)
            fail(QStringLiteral("Este computador (%1) não está cadastrado como terminal: cadastre-o com %2.")
                     .arg(nometerminal, ComandoTerminal()));
    });
    // Refreshes only when the terminal query is already open, so a closed query stays closed.
    if (qryTerminal.isActive())
        qryTerminal.refresh();
}

} // namespace tavo
