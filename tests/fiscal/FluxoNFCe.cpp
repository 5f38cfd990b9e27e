/*
 * Builds the NFC-e chain on a module's database and takes it down again. The constructor creates
 * the registers, points company 1's fiscal parameters at the temporary folder and a freshly issued
 * A1 certificate, and makes this computer terminal CAIXA01 with a roll printer writing into a
 * capture file. It then installs the fiscal module, stock module and steps as the program's
 * globals. pedido and venda write sales in the payment screen's state, venda building on pedido;
 * comSat switches the company to SAT and installs the SAT module. The destructor checks the modes
 * of everything written under the folder and clears each global, the SAT one included.
 */
#include "FluxoNFCe.h"

#include "../platform/nfe/Fixtures.h"

#include "Dados.h"
#include "ModulosFiscais.h"
#include "MontagemNFCe.h"
#include "db/Query.h"
#include "sys/Machine.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavo::test {

namespace {

// The same text issues the certificate and is stored as its password, so the two always agree.
const char *const SenhaA1 = "S3nh@ do A1";

} // namespace

FluxoNFCe::FluxoNFCe(TDados &d, std::unique_ptr<IPassosNFCe> p) : dados(d), passos(std::move(p))
{
    db::Connection &c = dados.Conexao;
    nfce::criaCadastros(c);
    // The capture file lives in the temporary folder, so it goes away with it and arquivosGravados
    // lists it with the other written files.
    m_captura = pasta.filePath(QStringLiteral("bobina.prn"));
    const QString a1 = FakeSefaz::emiteA1(QString::fromLatin1(nfe::teste::CnpjEmitente), QString::fromLatin1(SenhaA1));
    db::Query q(c);
    q.setSql(QStringLiteral(
        "UPDATE VENDAS_PARAMETROS SET VERSAODF = 3, AMBIENTE = 1, TIPO_APLICATIVO = 'N', UF = 'SP', "
        "CAMINHO_CERTIFICADO = :A1, SENHACERTIFICADO = :SENHA, IDTOKEN = '000001', "
        "TOKEN = '0123456789ABCDEF0123456789ABCDEF', PATHSCHEMAS = :SCHEMAS, PATHNFE = :XML, PATHPDF = :PDF, "
        "PATHPDF_NFE = :PDF, PATHSALVAR = :SALVAR WHERE EMPRESA = 1"));
    q.paramByName(QStringLiteral("A1")).setAsString(a1);
    q.paramByName(QStringLiteral("SENHA")).setAsString(QString::fromLatin1(SenhaA1));
    // The folder as the shared database may hold it from another system: the schemas beside
    // the program are used.
    q.paramByName(QStringLiteral("SCHEMAS")).setAsString(QStringLiteral("C:\\Delivery\\Schemas\\"));
    q.paramByName(QStringLiteral("XML")).setAsString(pasta.filePath(QStringLiteral("enviadas")));
    q.paramByName(QStringLiteral("PDF")).setAsString(pasta.filePath(QStringLiteral("pdf")));
    q.paramByName(QStringLiteral("SALVAR")).setAsString(pasta.filePath(QStringLiteral("salvar")));
    q.execSql();
    // This computer: cash terminal CAIXA01 of series 1 from number 100, a roll printer of the
    // Epson family writing into the capture file, with a drawer; the receipt prints unasked.
    q.setSql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '2', MODELO = 'EPSON', PORTA = :PORTA, "
                            "COLUNAS = '48', USAGAVETA = 'S', IMPRIME = 'N' WHERE NOME = 'CAIXA01'"));
    q.paramByName(QStringLiteral("PORTA")).setAsString(m_captura);
    q.execSql();
    c.executeScript(QStringLiteral(R"(
INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (1, 12, 0);
INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) VALUES (1, 'DINHEIRO', 'D', 'S');
INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3550308, 'SAO PAULO', 'SP', 35);
INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, CLI)
  VALUES (7, 'MARIA SOUZA', '529.982.247-25', '(11)98765-4321', '01310100', 'RUA AUGUSTA', '500', 'CONSOLACAO',
  3550308, 'SAO PAULO', 'SP', 'S');
)"));
    c.commit();

    // Both names must match the VENDAS_TERMINAIS row updated above, or the terminal's printer,
    // drawer and SAT settings are not found.
    Machine::setComputerName(QStringLiteral("CAIXA01"));
    dados.nometerminal = QStringLiteral("CAIXA01");
    dados.TerminalCaixa = true;
    dados.Lote = Lote;

    // The engine talks only to `sefaz`, so nothing leaves the process.
    nfe.setMotor(std::make_unique<NfeEngineOnFakeSefaz>(sefaz));
    dmNFe = &nfe;
    DMEstoque = &estoque;
    instalaPassosNFCe(passos.get());
    // Default answer for tests that script nothing: the tests expect this to authorise, with the
    // receipt recorded as T.
    sefaz.responde(100);
}

// ADD_FAILURE makes any test whose flow wrote a file with a stray mode fail. The check runs before
// the globals are cleared.
FluxoNFCe::~FluxoNFCe()
{
    // Whatever the flow wrote, nobody but the user and its group may read it.
    for (const QString &a : foraDaRegra())
        ADD_FAILURE() << "modo fora da regra: " << a.toStdString();
    instalaPassosNFCe(nullptr);
    // Cleared even when comSat was never called; it is null then anyway.
    DMSat = nullptr;
    DMEstoque = nullptr;
    dmNFe = nullptr;
    Machine::setComputerName(QString());
}

void FluxoNFCe::pedido(int codigo, const QList<nfce::Linha> &linhas)
{
    db::Connection &c = dados.Conexao;
    nfce::criaVenda(c, codigo, linhas);
    db::Query q(c);
    // The customer's document as the payment screen copies it for a customer of record.
    q.setSql(QStringLiteral("UPDATE VENDAS_MASTER SET NOME = 'MARIA SOUZA', CPF_NOTA = '52998224725', SITUACAO = 'X', "
                            "TELA = 'DELIVERY', TIPO = 'R', FLAG_NFCE = 'N' WHERE CODIGO = :V"));
    q.paramByName(QStringLiteral("V")).setAsInteger(codigo);
    q.execSql();
    c.commit();
}

void FluxoNFCe::venda(int codigo, const QList<nfce::Linha> &linhas, const char *troco)
{
    pedido(codigo, linhas);
    db::Connection &c = dados.Conexao;
    db::Query q(c);
    // money parses the comma-decimal text, so "19,00" is stored as 19.00.
    q.setSql(QStringLiteral("UPDATE VENDAS_MASTER SET TROCO = :TROCO, SITUACAO = 'A' WHERE CODIGO = :V"));
    q.paramByName(QStringLiteral("TROCO")).setAsCurrency(money(troco));
    q.paramByName(QStringLiteral("V")).setAsInteger(codigo);
    q.execSql();
    q.setSql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) "
                            "SELECT :V, CODIGO, 1, TOTAL, 'N' FROM VENDAS_MASTER WHERE CODIGO = :V"));
    q.paramByName(QStringLiteral("V")).setAsInteger(codigo);
    q.execSql();
    c.commit();
}

void FluxoNFCe::comSat(TDMSat &dm)
{
    db::Connection &c = dados.Conexao;
    db::Query q(c);
    q.setSql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'S', CODIGO_ATIVACAO = '12345678', "
                            "CODIGO_VINCULACAO = 'SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT', CFE_VERSAO = '0,08', "
                            "PASTA_CFE_VENDA = :VENDAS, PASTA_CFE_CANCELAMENTO = :CANC, PASTA_CFE_ENVIO = :ENVIO, "
                            "MFE_INPUT = :ENTRADA, MFE_OUTPUT = :SAIDA WHERE EMPRESA = 1"));
    const auto caminho = [this](const char *nome) { return pasta.filePath(QLatin1String(nome)); };
    q.paramByName(QStringLiteral("VENDAS")).setAsString(caminho("vendas"));
    q.paramByName(QStringLiteral("CANC")).setAsString(caminho("canc"));
    q.paramByName(QStringLiteral("ENVIO")).setAsString(caminho("envio"));
    q.paramByName(QStringLiteral("ENTRADA")).setAsString(caminho("Input"));
    q.paramByName(QStringLiteral("SAIDA")).setAsString(caminho("Output"));
    q.execSql();
    q.setSql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPO_SAT_DLL = 'satEmulador', MODELO_SAT_DLL = 'EMULADOR' "
                            "WHERE NOME = 'CAIXA01'"));
    q.execSql();
    c.commit();
    // Till 3, as comSat's declaration states.
    dados.idCaixa = 3;
    DMSat = &dm;
}

QStringList FluxoNFCe::arquivosGravados() const
{
    const QDir raiz(pasta.path());
    QStringList lista;
    // Hidden and system entries are included and subfolders walked, so every written file reaches
    // the mode check.
    QDirIterator it(raiz.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = raiz.relativeFilePath(caminho);
        // The integrator's folders are its own (made by the test); its answers too.
        if (relativo == QLatin1String("Input") || relativo == QLatin1String("Output")
            || relativo.startsWith(QLatin1String("Output/")))
            continue;
        // lstat reports a symbolic link's own mode, not its target's. The mask keeps the
        // permission bits, printed in octal without padding: 0640 gives "640".
        struct stat info{};
        if (::lstat(QFile::encodeName(caminho).constData(), &info) != 0)
            continue;
        lista << QStringLiteral("%1 %2").arg(relativo).arg(info.st_mode & 07777, 0, 8);
    }
    lista.sort();
    return lista;
}

QStringList FluxoNFCe::foraDaRegra() const
{
    QStringList fora;
    for (const QString &a : arquivosGravados()) {
        // The mode is split off at the last space, so a path containing spaces stays whole.
        const QString caminho = a.section(u' ', 0, -2);
        const QString modo = a.section(u' ', -1);
        // Folders must be 750, the MF-e requests under Input 600, and every other file 640.
        const QString esperado = QFileInfo(pasta.filePath(caminho)).isDir() ? QStringLiteral("750")
            : caminho.startsWith(QLatin1String("Input/"))                   ? QStringLiteral("600")
                                                                            : QStringLiteral("640");
        if (modo != esperado)
            fora << a + QStringLiteral(" (esperado ") + esperado + u')';
    }
    return fora;
}

TPagamentoNFCe FluxoNFCe::pagamento(int venda)
{
    return pagamentoDaVenda(dados.Conexao, venda);
}

QByteArray FluxoNFCe::impresso() const
{
    QFile f(m_captura);
    // A missing capture file, before any printing or after limpaImpresso, reads as an empty array,
    // which the tests take as nothing printed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FluxoNFCe::limpaImpresso() const
{
    QFile::remove(m_captura);
}

bool FluxoNFCe::assinaturaConfere(const QByteArray &xml, QByteArray *saida)
{
    // The file stays open and flushed while xmlsec1 reads it by name, and is deleted when `f` goes
    // out of scope. If it cannot be created, the result is false without running the tool.
    // Otherwise the signature counts as valid only on exit code 0.
    QTemporaryFile f(QDir::temp().filePath(QStringLiteral("nfce-XXXXXX.xml")));
    if (!f.open())
        return false;
    f.write(xml);
    f.flush();
    return nfe::teste::executa(QStringLiteral("xmlsec1"),
                               {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), FakeSefaz::caServidor(),
                                QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"),
                                f.fileName()},
                               saida)
        == 0;
}

} // namespace tavo::test
