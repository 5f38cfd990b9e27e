#include "DtmCBR.h"

#include "AjustesBoleto.h"
#include "CbrREMESSA.h"
#include "Dados.h"
#include "EmpresaFiscal.h"
#include "Util.h"
#include "boleto/BoletoEngineImpl.h"
#include "boleto/ErroBoleto.h"
#include "db/Connection.h"
#include "sys/Clock.h"

#include <QDir>
#include <QTemporaryDir>

namespace tavo {

namespace {

void empresaNoParametro(db::Query &q, const char *parametro)
{
    q.paramByName(QLatin1String(parametro)).setAsInteger(CodigoDaEmpresa());
}

} // namespace

TdtmCBR::TdtmCBR(QObject *parent)
    : TDataModule(QStringLiteral("dtmCBR"), parent),
      qryCBR_CONFIG(Dados->Conexao),
      tabCBR_REMESSA(Dados->Conexao),
      qryREMESSA_TITULOS(Dados->Conexao),
      qryCBR_TITULOS_SEL(Dados->Conexao),
      tabCBR_TITULOS(Dados->Conexao),
      qryPESSOAS(Dados->Conexao),
      m_boleto(std::make_unique<boleto::BoletoEngineImpl>(Dados->programDir())),
      m_criaMailer(MailerDoPrograma())
{
    qryCBR_CONFIG.setSql(QStringLiteral(
        "select C.*, E.RAZAO as EMP_RAZAOSOCIAL, E.CNPJ as EMP_CNPJ, "
        "trim(coalesce(E.ENDERECO, '') || ', ' || coalesce(E.NUMERO, '')) as EMP_ENDERECO, "
        "E.COMPLEMENTO as EMP_COMPLEMENTO, E.BAIRRO as EMP_BAIRRO, E.CIDADE as CIDADE, E.UF as EMP_UF, "
        "E.CEP as EMP_CEP, E.FONE as EMP_TELEFONE "
        "from CBR_CONFIG C join EMPRESA E on E.CODIGO = C.ID_EMPRESA where C.ID_EMPRESA = :ID_EMPRESA"));
    qryCBR_CONFIG.beforeOpen = [](db::Query &q) { empresaNoParametro(q, "ID_EMPRESA"); };

    tabCBR_REMESSA.setSql(QStringLiteral("select * from CBR_REMESSA where ID_EMPRESA = :ID_EMPRESA "
                                         "order by ID_CBR_REMESSA"));
    tabCBR_REMESSA.setUpdateTable(QStringLiteral("CBR_REMESSA"),
                                  {QStringLiteral("ID_EMPRESA"), QStringLiteral("ID_CBR_REMESSA")});
    // A key the back office took meanwhile (it numbers by the largest plus one) is taken again.
    tabCBR_REMESSA.setNumberedKey(QStringLiteral("ID_CBR_REMESSA"));
    tabCBR_REMESSA.beforeOpen = [](db::Query &q) { empresaNoParametro(q, "ID_EMPRESA"); };
    tabCBR_REMESSA.onNewRecord = [this](db::Query &q) { tabCBR_REMESSANewRecord(q); };
    tabCBR_REMESSA.beforePost = [this](db::Query &q) { tabCBR_REMESSABeforePost(q); };
    tabCBR_REMESSA.afterOpen = [this](db::Query &) { abreTitulosDaRemessa(); };
    tabCBR_REMESSA.afterScroll = [this](db::Query &) {
        if (qryREMESSA_TITULOS.isActive())
            abreTitulosDaRemessa();
    };
    tabCBR_REMESSA.beforeClose = [this](db::Query &) {
        qryREMESSA_TITULOS.close();
        qryCBR_TITULOS_SEL.close();
    };

    // Written whole, so each statement is checked against the schema as it stands.
    qryREMESSA_TITULOS.setSql(QStringLiteral(
        "select R.*, case R.REMESSA_REENVIAR when 'S' then 'Sim' when 'N' then 'Não' end as REMESSA_REENVIO, "
        "P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, P.CEP, P.UF, P.MUNICIPIO "
        "from CRECEBER R left join PESSOA P on P.CODIGO = R.FKCLIENTE "
        "where R.ID_CBR_REMESSA_UUID = :ID_CBR_REMESSA_UUID and R.TIPO = 'B' order by R.CODIGO"));
    qryCBR_TITULOS_SEL.setSql(QStringLiteral(
        "select R.*, P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, P.CEP, P.UF, P.MUNICIPIO "
        "from CRECEBER R left join PESSOA P on P.CODIGO = R.FKCLIENTE "
        "where R.ID_CBR_REMESSA_UUID = :ID_CBR_REMESSA_UUID order by R.CODIGO"));

    tabCBR_TITULOS.setSql(QStringLiteral("select * from CRECEBER where FKEMPRESA = :FKEMPRESA and CODIGO = :CODIGO"));
    tabCBR_TITULOS.setUpdateTable(QStringLiteral("CRECEBER"), {QStringLiteral("CODIGO")});
    tabCBR_TITULOS.addCalculatedField(QStringLiteral("calc_VlrTotal"), db::FieldType::Numeric, 0, 2);
    tabCBR_TITULOS.beforeOpen = [](db::Query &q) { empresaNoParametro(q, "FKEMPRESA"); };
    tabCBR_TITULOS.onCalcFields = [this](db::Query &q) { tabCBR_TITULOSCalcFields(q); };
    tabCBR_TITULOS.afterOpen = [this](db::Query &) { qryPESSOAS.open(); };
    tabCBR_TITULOS.beforeClose = [this](db::Query &) { qryPESSOAS.close(); };

    qryPESSOAS.setSql(QStringLiteral("select CODIGO, RAZAO, CNPJ from PESSOA where EMPRESA = :EMPRESA order by RAZAO"));
    qryPESSOAS.beforeOpen = [](db::Query &q) { empresaNoParametro(q, "EMPRESA"); };
}

TdtmCBR::~TdtmCBR() = default;

void TdtmCBR::ConfigurarBoleta()
{
    qryCBR_CONFIG.close();
    qryCBR_CONFIG.open();
    if (qryCBR_CONFIG.isEmpty())
        throw boleto::ErroBoleto(QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    const QString logos = QDir(Dados->programDir()).filePath(QStringLiteral("Boleto/Logos"));
    m_boleto->configura(ConfiguracaoDaCobranca(qryCBR_CONFIG, logos));
}

// Both detail lists follow the remittance the master stands on.
void TdtmCBR::abreTitulosDaRemessa()
{
    const QString uuid = db::textOf(tabCBR_REMESSA, "ID_CBR_REMESSA_UUID");
    for (db::Query *q : {&qryREMESSA_TITULOS, &qryCBR_TITULOS_SEL}) {
        q->close();
        q->paramByName(QStringLiteral("ID_CBR_REMESSA_UUID")).setAsString(uuid);
        q->open();
    }
}

void TdtmCBR::tabCBR_REMESSANewRecord(db::Query &DataSet)
{
    struct Fecha
    {
        db::Query &q;
        ~Fecha() { q.close(); }
    } fecha{qryCBR_CONFIG};
    qryCBR_CONFIG.close();
    qryCBR_CONFIG.open();
    if (qryCBR_CONFIG.isEmpty())
        throw boleto::ErroBoleto(QStringLiteral("Erro, não foi localizado registro de configuração para gerar a "
                                                "remessa, favor conferir!"));
    const auto campo = [&](const char *nome) -> db::Field & { return DataSet.fieldByName(QLatin1String(nome)); };
    const auto ajuste = [&](const char *nome) { return db::textOf(qryCBR_CONFIG, nome).trimmed(); };
    campo("ID_EMPRESA").setAsInteger(CodigoDaEmpresa());
    campo("ID_CBR_REMESSA_UUID").setAsString(TUtil().GetGUID());
    campo("DATA").setAsDateTime(Clock::now());
    campo("IDBANCO").setAsString(ajuste("CODBANCO"));
    campo("AGENCIA").setAsString(ajuste("AGENCIA"));
    campo("AGENCIA_DIGITO").setAsString(ajuste("AGENCIAD"));
    campo("CONTA").setAsString(ajuste("CONTA"));
    campo("CONTA_DIGITO").setAsString(ajuste("CONTADIG"));
    campo("CODIGO_CEDENTE").setAsString(ajuste("CODCEDENTE"));
    campo("CONVENIO").setAsString(ajuste("CONVENIO"));
    campo("MODALIDADE").setAsString(ajuste("MODALIDADE"));
    campo("LOCAL_DE_PAGAMENTO").setAsString(ajuste("LOCALPAGTO"));
    campo("INSTRUCAO1").setAsString(ajuste("INSTRUCAO1"));
    campo("INSTRUCAO2").setAsString(ajuste("INSTRUCAO2"));
    campo("CARTEIRA").setAsString(ajuste("CARTEIRA"));
    campo("MENSAGEM").setAsString(QString());
    campo("PERCENTUAL_JUROS").setAsCurrency(Currency());
    campo("PERCENTUAL_MULTA").setAsCurrency(Currency());
    campo("CANCELADA").setAsString(QStringLiteral("N"));
}

void TdtmCBR::tabCBR_REMESSABeforePost(db::Query &DataSet)
{
    if (DataSet.state() == db::Query::State::Insert)
        DataSet.fieldByName(QStringLiteral("ID_CBR_REMESSA")).setAsInteger(ObjCbrREMESSA->GetNewID(&DataSet.connection()));
}

void TdtmCBR::tabCBR_TITULOSCalcFields(db::Query &DataSet)
{
    DataSet.fieldByName(QStringLiteral("calc_VlrTotal")).setAsCurrency(TotalDoTitulo(DataSet));
}

void TdtmCBR::PrepararBoletos()
{
    m_boleto->preparaBoletos({});
    ConfigurarBoleta();
    if (!tabCBR_REMESSA.isActive())
        tabCBR_REMESSA.open();
    abreTitulosDaRemessa();
    QList<boleto::Titulo> titulos;
    for (qryREMESSA_TITULOS.first(); !qryREMESSA_TITULOS.eof(); qryREMESSA_TITULOS.next())
        titulos << TituloDoReceber(qryREMESSA_TITULOS);
    m_boleto->preparaBoletos(titulos);
}

void TdtmCBR::PrepararBoletos(const QList<int> &codigos)
{
    m_boleto->preparaBoletos({});
    ConfigurarBoleta();
    db::Query q(Dados->Conexao);
    q.setSql(QStringLiteral("select R.*, P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, P.CEP, P.UF, "
                            "P.MUNICIPIO from CRECEBER R left join PESSOA P on P.CODIGO = R.FKCLIENTE "
                            "where R.FKEMPRESA = :EMPRESA and R.CODIGO = :CODIGO"));
    QList<boleto::Titulo> titulos;
    for (const int codigo : codigos) {
        q.close();
        q.paramByName(QStringLiteral("EMPRESA")).setAsInteger(CodigoDaEmpresa());
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.open();
        if (q.isEmpty())
            throw boleto::ErroBoleto(QStringLiteral("O título %1 não é um título a receber desta empresa.").arg(codigo));
        titulos << TituloDoReceber(q);
    }
    m_boleto->preparaBoletos(titulos);
}

void TdtmCBR::EnviarEmal(const QString &email, const QString &Cliente)
{
    const QString emailEmpresa = CampoDaEmpresa("EMAIL");
    if (emailEmpresa.isEmpty())
        return;
    if (m_boleto->boletos().isEmpty())
        throw boleto::ErroBoleto(QStringLiteral("Nenhum boleto para enviar: gere os boletos antes de enviar o e-mail."));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("Boletos.pdf"));
    m_boleto->exportaPdf(pdf);
    const mail::ConfiguracaoSmtp smtp = SmtpDaEmpresa();
    mail::Mensagem m;
    m.nomeRemetente = Cliente;
    m.remetente = smtp.usuario;
    m.destinatarios << (email.trimmed().isEmpty() ? emailEmpresa : email.trimmed()).toLower();
    m.assunto = QStringLiteral("Boleto -") + Cliente;
    m.corpo = QStringLiteral("SEGUE EM ANEXO BOLETO DE COBRANÇA");
    m.confirmacaoLeitura = true;
    m.anexos << mail::Anexo::deArquivo(pdf);
    EnviaEmail(smtp, m, m_criaMailer);
}

} // namespace tavo
