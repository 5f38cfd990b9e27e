#include "Dados.h"

#include "db/KeyNumbering.h"
#include "Abort.h"
#include "ini/IniFile.h"
#include "sys/Machine.h"
#include "dialog/DialogSeam.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace tavo {

TDados *Dados = nullptr;

namespace {

const QString ProgramVersion = QStringLiteral("2.0.25.52");

} // namespace

TDados::TDados(const QString &programDir, QObject *parent)
    : QObject(parent), m_programDir(programDir)
{
    setObjectName(QStringLiteral("Dados"));
    prepareSharedQueries();
    preparaTraducao();  // before the events, which hang on the translation datasets too
    ligaEventos();
}

TDados::~TDados()
{
    if (Dados == this)
        Dados = nullptr;
}

QString TDados::configPath() const
{
    return QDir(m_programDir).filePath(QStringLiteral("Config.ini"));
}

void TDados::prepareSharedQueries()
{
    qryEmpresa.setSql(QStringLiteral(
        "select EMPRESA.*, CIDADE.CODUF as VIRTUAL_ID_UF, CIDADE.UF as VIRTUAL_UF from EMPRESA "
        "left join CIDADE on CIDADE.CODIGO = EMPRESA.ID_CIDADE"));
    qryEmpresa.setUpdateTable(QStringLiteral("EMPRESA"));
    qryParametro.setSql(QStringLiteral("select * from config"));
    qryConfig.setSql(QStringLiteral("select * from VENDAS_PARAMETROS where EMPRESA = :ID"));
    qryConfig.paramByName(QStringLiteral("ID")).setAsInteger(1);
    // The settings table has no key of its own: a company has one row.
    qryConfig.setUpdateTable(QStringLiteral("VENDAS_PARAMETROS"), {QStringLiteral("EMPRESA")});
    qryTerminal.setSql(QStringLiteral("select * from VENDAS_TERMINAIS where NOME = :nome order by NOME"));
    qryTerminal.setUpdateTable(QStringLiteral("VENDAS_TERMINAIS"));
    qryCaixa.setSql(QStringLiteral(
        "select CAIXA.*, PLANO.DESCRICAO as VIRTUAL_PLANO, C1.DESCRICAO as VIRTUAL_CONTA, "
        "C2.DESCRICAO as VIRTUAL_CONTA2 from CAIXA left join PLANO on PLANO.CODIGO = CAIXA.FKPLANO "
        "left join CONTAS C1 on C1.CODIGO = CAIXA.FKCONTA left join CONTAS C2 on C2.CODIGO = CAIXA.FK_CONTA1 "
        "where CAIXA.EMPRESA = :id and CAIXA.EMISSAO between :data1 and :data2"));
    qryCaixa.setUpdateTable(QStringLiteral("CAIXA"));
    qryTransf.setSql(QStringLiteral("select * from CAIXA where CODIGO < -1"));
    qryTransf.setUpdateTable(QStringLiteral("CAIXA"));
    qryCC.setSql(QStringLiteral("select * from PESSOA_CONTA where FKEMPRESA = :empresa"));
    qryCC.setUpdateTable(QStringLiteral("PESSOA_CONTA"));
    qryPessoas.setSql(QStringLiteral("select * from PESSOA where EMPRESA = :id"));
    qryPessoas.paramByName(QStringLiteral("id")).setAsInteger(1);
    qryPessoas.setUpdateTable(QStringLiteral("PESSOA"));
    qryNFCE_M.setSql(QStringLiteral("select * from NFCE_MASTER where FK_VENDA = :ID"));
    qryNFCE_M.setUpdateTable(QStringLiteral("NFCE_MASTER"));
    QRYNFCE_D.setSql(QStringLiteral(
        "select NFCE_DETALHE.*, PRODUTO.DESCRICAO from NFCE_DETALHE left join PRODUTO "
        "on PRODUTO.CODIGO = NFCE_DETALHE.ID_PRODUTO where NFCE_DETALHE.FKVENDA = :NFE"));
    QRYNFCE_D.setUpdateTable(QStringLiteral("NFCE_DETALHE"));
    qryVdd.setSql(QStringLiteral("select * from VENDEDORES order by NOME"));
    qryVendedor.setSql(QStringLiteral("select * from VENDEDORES where EMPRESA = :id"));
    qryVendedor.setUpdateTable(QStringLiteral("VENDEDORES"));
    qryClientes.setSql(QStringLiteral(
        "select CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, FONE1, CELULAR1 "
        "from PESSOA where RAZAO LIKE :razao and CLI = 'S' order by RAZAO"));
    qryClientes.paramByName(QStringLiteral("razao")).setAsString(QStringLiteral("%"));
    qryCidade.setSql(QStringLiteral("select * from CIDADE order by DESCRICAO"));
    qryPesqEmp.setSql(QStringLiteral("select CODIGO, FANTASIA from EMPRESA order by FANTASIA"));
    qryMesas.setSql(QStringLiteral("select * from MESAS order by 1"));
    qryMesas.setUpdateTable(QStringLiteral("MESAS"));
    QueryWhatsApp.setSql(SqlConfiguracaoWhats());
    QueryWhatsApp.setUpdateTable(QStringLiteral("CONFIGURACAO_WHATS"));
    qryBuscaIcms.setSql(QStringLiteral("select * from TABELA_ICMS where ORIGEM = :ORIGEM"));
}

db::ConnectionParams TDados::connectionParams(const IniFile &ini)
{
    const QString bd = QStringLiteral("BD");
    db::ConnectionParams p;
    // Only the exact text "Local" means the local protocol; "local" is TCP/IP.
    p.local = ini.readString(bd, QStringLiteral("TIPO CONEXAO"), QStringLiteral("Local")) == QLatin1String("Local");
    if (!p.local)
        p.server = ini.readString(bd, QStringLiteral("SERVIDOR"), QStringLiteral("localhost"));
    p.database = ini.readString(bd, QStringLiteral("CONEXAO"));
    p.port = ini.readInteger(bd, QStringLiteral("PORTA"), 3050, 1, 65535);
    p.user = ini.readString(bd, QStringLiteral("USUARIO"), QStringLiteral("SYSDBA"));
    p.password = ini.readString(bd, QStringLiteral("SENHA"), QStringLiteral("pardowine"));
    return p;
}

bool TDados::DataModuleCreate()
{
    const IniFile ini(configPath());
    const db::ConnectionParams params = connectionParams(ini);
    QString causa;
    if (params.database.trimmed().isEmpty()) {
        causa = QStringLiteral("O Config.ini não informa o banco de dados (CONEXAO, na seção [BD]).");
    } else {
        try {
            Conexao.open(params);
        } catch (const db::DbError &e) {
            causa = TextoDoErro(e);  // Firebird's full status goes to the log
        }
    }
    if (!causa.isEmpty()) {
        // The settings row cannot be read without the connection: its phones are empty here.
        ui::showMessage(ui::TituloPrograma,
                        QStringLiteral("Não foi possivel conectar na base de dados!\n"
                                       "Tente novamente, se o erro persistir entre em contato com o Suporte.\n"
                                       " Fone:  \n\n")
                            + causa,
                        ui::MessageIcon::Error);
        return false;
    }
    if (!ehBancoDoPrograma())
        return false;
    nometerminal = Getcomputer();
    moveGeneratorsPastKeys();
    openSettingsRows();
    return true;
}

// Keys the back office wrote by the largest key plus one while the program was away are
// skipped from the start; a failure is shown and start-up goes on (a taken key is skipped at
// the insert as well).
void TDados::moveGeneratorsPastKeys()
{
    try {
        db::moveGeneratorsPastKeys(Conexao);
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
    }
}

// A database of another program (or one whose tables cannot be read) would fail at every
// step of the start; it gets one message and the start stops.
bool TDados::ehBancoDoPrograma()
{
    static const QStringList tabelas = {QStringLiteral("EMPRESA"), QStringLiteral("CONFIG"),
                                        QStringLiteral("VENDAS_PARAMETROS"), QStringLiteral("VENDAS_TERMINAIS")};
    const QString banco = Conexao.params().database;
    QString texto;
    try {
        db::Query q(Conexao);
        q.setSql(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME in "
                                "('EMPRESA', 'CONFIG', 'VENDAS_PARAMETROS', 'VENDAS_TERMINAIS')"));
        q.open();
        QStringList faltam = tabelas;
        for (; !q.eof(); q.next())
            faltam.removeAll(q.field(0).asString());
        if (!faltam.isEmpty())
            texto = QStringLiteral("O banco de dados %1 não é um banco do Tavo Delivery: faltam as tabelas %2.")
                        .arg(banco, faltam.join(QStringLiteral(", ")));
    } catch (const std::exception &e) {
        texto = QStringLiteral("O banco de dados %1 não pôde ser lido.\n%2").arg(banco, TextoDoErro(e));
    }
    if (texto.isEmpty())
        return true;
    ui::showMessage(ui::TituloPrograma,
                    texto + QStringLiteral("\nConfira o banco de dados indicado no Config.ini (CONEXAO, na seção [BD])."),
                    ui::MessageIcon::Error);
    try {
        Conexao.close();
    } catch (const std::exception &) {
        // nothing was written; the engine drops the attachment with the process
    }
    return false;
}

// The company and settings rows; a failure is shown once and start-up goes on, so that the
// user learns why the company's values are missing.
void TDados::openSettingsRows()
{
    try {
        qryEmpresa.close();
        qryEmpresa.open();
        qryParametro.close();
        qryParametro.open();
        afterSettingsRowsOpened();
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
    }
}

QString TDados::Getcomputer() const
{
    return Machine::computerName();
}

void TDados::AbreTerminal()
{
    if (qryTerminal.isActive())
        qryTerminal.locate(QStringLiteral("NOME"), Getcomputer());
}

void TDados::ChecaPDV()
{
    qryTerminal.close();
    qryTerminal.paramByName(QStringLiteral("nome")).setAsString(Getcomputer());
    qryTerminal.open();
    AbreTerminal();
    const bool hasRow = !qryTerminal.isEmpty()
                        && qryTerminal.fieldByName(QStringLiteral("NOME")).asString() == Getcomputer();
    if (hasRow && qryTerminal.fieldByName(QStringLiteral("DELIVERY")).asString() == QLatin1String("SIM"))
        FTIpoPDV = QStringLiteral("DELIVERY");
    else if (hasRow && qryTerminal.fieldByName(QStringLiteral("FOOD")).asString() == QLatin1String("SIM"))
        FTIpoPDV = QStringLiteral("RESTAURANTE");
    else
        FTIpoPDV = QStringLiteral("PDV");
}

// The original read the serial of the program's Windows volume; here the file-system id of
// the program's volume stands in. The drive letter it was given means nothing on Linux.
QString TDados::GetMacAddress(const QString &) const
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(m_programDir).constData(), &info) != 0)
        return {};
    const auto id = static_cast<quint32>(info.f_fsid & 0xFFFFFFFFu);
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper();
}

// The version is compiled in; any other file has no version the program can read.
QString TDados::GetBuildInfo(const QString &Prog)
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    if (QFileInfo(Prog).canonicalFilePath() == self.canonicalFilePath() && self.exists())
        return ProgramVersion;
    return QStringLiteral("1.0.0");
}

QString TDados::VersaoAplicativo(const QString &Prog)
{
    return GetBuildInfo(Prog);
}

} // namespace tavo
