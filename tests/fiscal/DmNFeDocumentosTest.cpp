// The fiscal module's operations on stored documents on a real database with the scripted
// engine: recovery, cancellation, correction letter, voiding, the registry and e-mail (to a
// real SMTP server on 127.0.0.1).

#include "DmNFe.h"

#include "Email.h"
#include "Log.h"
#include "NFeNoBanco.h"
#include "ErroDe.h"
#include "LocalSmtpServer.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

namespace tavo::test {
namespace {

class DmNFeDocumentos : public NFeNoBanco
{
protected:
    void SetUp() override
    {
        NFeNoBanco::SetUp();
        sql(QStringLiteral("insert into NFE_MASTER (CODIGO, SITUACAO, FLAG) values (7, 'O', 'S')"));
        sql(QStringLiteral("insert into NFCE_MASTER (CODIGO, SITUACAO, FLAG) values (7, 'O', 'S')"));
    }

    QStringList mestre(const char *tabela)
    {
        return coluna(QStringLiteral("select SITUACAO || '|' || FLAG || '|' || coalesce(CHAVE, '') || '|' || "
                                     "coalesce(PROTOCOLO, '') from %1 where CODIGO = 7")
                          .arg(QLatin1String(tabela)));
    }

    const QStringList intocado{QStringLiteral("O|S||")};
};

TEST_F(DmNFeDocumentos, RecoveryWritesOnlyAnAuthorisedDocument)
{
    engine->respostas << resposta(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"));
    EXPECT_EQ(erroDe([&] { dm.RecuperaNFe(7, xmlNota(), {}, {}, {}, QStringLiteral("NFe")); }),
              QStringLiteral("Status:\n217-Rejeição: NF-e não consta na base de dados da SEFAZ"));
    EXPECT_EQ(mestre("NFE_MASTER"), intocado);
    EXPECT_TRUE(pedidos.isEmpty());

    const QString chave = chaveDe(xmlNota());
    for (const char *tipo : {"NFe", "NFCe"}) {
        SCOPED_TRACE(tipo);
        pedidos.clear();
        nfe::RetornoServico r = resposta(100, QStringLiteral("Autorizado o uso da NF-e"));
        r.protocolo = QStringLiteral("135260000000099");
        engine->respostas << r;
        EXPECT_TRUE(dm.RecuperaNFe(7, xmlNota(), money("1,00"), money("2,00"), money("3,00"), QLatin1String(tipo)));
        EXPECT_EQ(engine->chamadas.last(), QStringLiteral("consultar(%1)").arg(chave));
        const bool nfce = QByteArray(tipo) == "NFCe";
        EXPECT_EQ(mestre(nfce ? "NFCE_MASTER" : "NFE_MASTER"),
                  QStringList{(nfce ? QStringLiteral("T") : QStringLiteral("2")) + QStringLiteral("|N|") + chave
                              + QStringLiteral("|135260000000099")});
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].operacao, QStringLiteral("salvaPdf"));
        EXPECT_EQ(pedidos[0].ajustes.pastaPdf, pasta.filePath(QStringLiteral("pdf-nfce")));  // PATHPDF, as made
        EXPECT_EQ(pedidos[0].ajustes.tributosFederais, money("1,00"));
        EXPECT_EQ(pedidos[0].ajustes.tributosEstaduais, money("2,00"));
        EXPECT_EQ(pedidos[0].ajustes.tributosMunicipais, money("3,00"));
    }
    EXPECT_EQ(coluna(QStringLiteral("select XML from NFE_MASTER where CODIGO = 7")), QStringList{xmlNota()});
}

TEST_F(DmNFeDocumentos, RecoverySavesTheXmlInTheIssuersMonthFolder)
{
    parametro(QStringLiteral("PATHENVIADA_NFE"), QLatin1Char('\'') + pasta.filePath(QStringLiteral("nfe")) + '\'');
    engine->respostas << resposta(100);
    dm.RecuperaNFe(7, xmlNota(), {}, {}, {}, QStringLiteral("NFe"));
    QFile f(pasta.filePath(QStringLiteral("nfe/11222333000181/202612/") + chaveDe(xmlNota()) + "-nfe.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), xmlNota().toUtf8());
}

TEST_F(DmNFeDocumentos, CancellationNeedsFifteenCharactersAndTheAuthoritysCancelledStatus)
{
    const QString curta = QStringLiteral("Cliente desisti");  // 15
    EXPECT_EQ(erroDe([&] { dm.CancelaNFe(xmlNota(), curta.left(14), 7, QStringLiteral("NFCe"), QStringLiteral("C")); }),
              QStringLiteral("Justificativa de cancelamento deve ter mais de 15 caracteres!"));
    EXPECT_TRUE(engine->chamadas.isEmpty());

    // The event is registered but the document still reads authorised: nothing is written.
    engine->respostas << resposta(135, QStringLiteral("Evento registrado e vinculado a NF-e"))
                      << resposta(100, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(erroDe([&] { dm.CancelaNFe(xmlNota(), curta, 7, QStringLiteral("NFCe"), QStringLiteral("C")); }),
              QStringLiteral("Erro:\nEvento registrado e vinculado a NF-e\n"
                             "A nota não consta como cancelada na SEFAZ: 100-Autorizado o uso da NF-e"));
    EXPECT_EQ(mestre("NFCE_MASTER"), intocado);

    engine->respostas << resposta(573, QStringLiteral("Rejeição: Duplicidade de evento"));
    EXPECT_EQ(erroDe([&] { dm.CancelaNFe(xmlNota(), curta, 7, QStringLiteral("NFCe"), QStringLiteral("C")); }),
              QStringLiteral("Erro:\nRejeição: Duplicidade de evento"));
    EXPECT_EQ(mestre("NFCE_MASTER"), intocado);

    engine->chamadas.clear();
    engine->respostas << resposta(135) << resposta(101, QStringLiteral("Cancelamento de NF-e homologado"));
    EXPECT_TRUE(dm.CancelaNFe(xmlNota(), curta, 7, QStringLiteral("NFCe"), QStringLiteral("C")));
    const QString chave = chaveDe(xmlNota());
    EXPECT_EQ(engine->chamadas, (QStringList{QStringLiteral("cancelar(%1,135260000000001,%2,1)").arg(chave, curta),
                                             QStringLiteral("consultar(%1)").arg(chave)}));
    EXPECT_EQ(mestre("NFCE_MASTER"), QStringList{QStringLiteral("C|N|") + chave + QStringLiteral("|135260000000001")});
}

TEST_F(DmNFeDocumentos, AFailureWithoutAnEventAnswerKeepsItsOwnText)
{
    sql(QStringLiteral("delete from VENDAS_PARAMETROS"));
    EXPECT_EQ(erroDe([&] {
                  dm.CancelaNFe(xmlNota(), QStringLiteral("Cliente desistiu da compra"), 7, QStringLiteral("NFe"),
                                QStringLiteral("3"));
              }),
              QStringLiteral("Erro:\nConfigure os parâmetros para emissão do NFe/NFCe!"));
    EXPECT_EQ(erroDe([&] { dm.CartaCorrecao(chaveDe(xmlNota()), "11222333000181", 1, "Texto", "NFe"); }),
              QStringLiteral("Erro:\nConfigure os parâmetros para emissão do NFe/NFCe!"));
}

TEST_F(DmNFeDocumentos, ACorrectionLetterOfAnIndividualIssuerCarriesTheCpfInFourteenPlaces)
{
    EXPECT_EQ(CnpjDoAutor(QStringLiteral("123.456.789-09"), QStringLiteral("FÍSICA")), QStringLiteral("00012345678909"));
    EXPECT_EQ(CnpjDoAutor(QStringLiteral("11.222.333/0001-81"), QStringLiteral("JURÍDICA")),
              QStringLiteral("11222333000181"));

    sql(QStringLiteral("update EMPRESA set TIPO = 'FÍSICA', CNPJ = '123.456.789-09'"));
    const QString chave = chaveDe(xmlNota(QStringLiteral("00012345678909"), QStringLiteral("55")));
    engine->respostas << resposta(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
    EXPECT_TRUE(dm.CartaCorrecao(chave, QStringLiteral("123.456.789-09"), 2, QStringLiteral("Corrige o CFOP"),
                                 QStringLiteral("NFe")));
    EXPECT_EQ(engine->chamadas, QStringList{QStringLiteral("cartaCorrecao(%1,Corrige o CFOP,2)").arg(chave)});
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].operacao, QStringLiteral("imprimeEvento"));

    // Another issuer's key is not sent; a refused event gives the authority's reason.
    EXPECT_EQ(erroDe([&] { dm.CartaCorrecao(chaveDe(xmlNota()), "123.456.789-09", 3, "Texto", "NFe"); }),
              QStringLiteral("Erro:\nO CNPJ 00012345678909 não é o do emitente da chave %1.").arg(chaveDe(xmlNota())));
    engine->respostas << resposta(594, QStringLiteral("Rejeição: Número de sequência do evento maior que o permitido"));
    EXPECT_EQ(erroDe([&] { dm.CartaCorrecao(chave, "12345678909", 21, "Texto", "NFe"); }),
              QStringLiteral("Erro:\nRejeição: Número de sequência do evento maior que o permitido"));
    EXPECT_EQ(pedidos.size(), 1);
}

TEST_F(DmNFeDocumentos, VoidingAnswersByTheAuthoritysStatus)
{
    const QString justificativa = QStringLiteral("Falha no sistema");  // 16
    const struct { int cStat; std::optional<bool> resultado; const char *erro; } casos[] = {
        {102, true, ""},
        {256, true, ""},
        {563, true, ""},
        {999, std::nullopt, "999|motivo da SEFAZ"},
        {241, std::nullopt, "241|motivo da SEFAZ"},
        {108, false, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cStat);
        engine->respostas << resposta(c.cStat);
        if (c.resultado) {
            EXPECT_EQ(dm.Inutilizar(justificativa, "11.222.333/0001-81", "26", "65", "1", 10, 12, "NFCe"),
                      *c.resultado);
        } else {
            EXPECT_EQ(erroDe([&] { dm.Inutilizar(justificativa, "11222333000181", "26", "65", "1", 10, 12, "NFCe"); }),
                      QLatin1String(c.erro));
        }
    }
    EXPECT_EQ(engine->chamadas.first(), QStringLiteral("inutilizar(11222333000181,26,1,10,12,%1)").arg(justificativa));

    engine->chamadas.clear();
    EXPECT_EQ(erroDe([&] { dm.Inutilizar(justificativa.left(14), "11222333000181", "26", "65", "1", 1, 1, "NFCe"); }),
              QStringLiteral("Justificativa de Inutilização deve ter mais de 15 caracteres!"));
    EXPECT_EQ(erroDe([&] { dm.Inutilizar(justificativa, "11222333000181", "2x", "65", "1", 1, 1, "NFCe"); }),
              QStringLiteral("Ano, modelo e série da inutilização devem ser números."));
    EXPECT_TRUE(engine->chamadas.isEmpty());

    // The model given is the one voided.
    engine->respostas << resposta(102);
    EXPECT_TRUE(dm.Inutilizar(justificativa, "11222333000181", "26", "55", "1", 1, 1, "NFCe"));
    EXPECT_EQ(engine->configuracao().modelo, nfe::Modelo::NFe);
}

nfe::RetornoServico cadastro(int cStat, const QString &regime, const QString &ie)
{
    nfe::RetornoServico r;
    r.cStat = cStat;
    r.xMotivo = QStringLiteral("Consulta cadastro com uma ocorrência");
    r.xmlRetorno = QStringLiteral("<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                                  "<cStat>%1</cStat><infCad><IE>%2</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF>"
                                  "<cSit>1</cSit><xRegApur>%3</xRegApur></infCad></infCons></retConsCad>")
                       .arg(cStat)
                       .arg(ie, regime)
                       .toUtf8();
    return r;
}

TEST_F(DmNFeDocumentos, TheRegistryConsultWritesOnlyARecordBeingEdited)
{
    db::Query &p = dados->qryPessoas;
    p.open();
    p.append();
    const struct { const char *documento, *enviado, *regime, *gravado; } casos[] = {
        {"123.456.789-09", "12345678909", "NORMAL", "NORMAL"},
        {"11.222.333/0001-81", "11222333000181", "SIMPLES NACIONAL", "SIMPLES"},
        {"11222333000181", "11222333000181", "normal", "NORMAL"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.documento);
        engine->chamadas.clear();
        engine->respostas << cadastro(111, QLatin1String(c.regime), QStringLiteral("110.042.490.114"));
        EXPECT_EQ(dm.ConsultaIE(QLatin1String(c.documento), QStringLiteral("sp")),
                  QStringLiteral("Consulta cadastro com uma ocorrência"));
        EXPECT_EQ(engine->chamadas, QStringList{QStringLiteral("consultaCadastro(SP,%1)").arg(QLatin1String(c.enviado))});
        EXPECT_EQ(p.fieldByName(QStringLiteral("IE")).asString(), QStringLiteral("110042490114"));
        EXPECT_EQ(p.fieldByName(QStringLiteral("REGIME_TRIBUTARIO")).asString(), QLatin1String(c.gravado));
        EXPECT_EQ(engine->configuracao().modelo, nfe::Modelo::NFe);
    }
    p.cancel();

    // Browsing: the answer is returned, nothing written.
    sql(QStringLiteral("insert into PESSOA (CODIGO, EMPRESA, IE) values (1, 1, 'ISENTO')"));
    p.close();
    p.open();
    engine->respostas << cadastro(111, QStringLiteral("NORMAL"), QStringLiteral("99"));
    EXPECT_EQ(dm.ConsultaIE(QStringLiteral("11222333000181"), QStringLiteral("SP")),
              QStringLiteral("Consulta cadastro com uma ocorrência"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("IE")).asString(), QStringLiteral("ISENTO"));

    // Blank arguments ask nothing; a failure answers "" and raises nothing.
    engine->chamadas.clear();
    EXPECT_EQ(dm.ConsultaIE(QStringLiteral("  "), QStringLiteral("SP")), QString());
    EXPECT_EQ(dm.ConsultaIE(QStringLiteral("11222333000181"), QStringLiteral(" ")), QString());
    EXPECT_TRUE(engine->chamadas.isEmpty());
    sql(QStringLiteral("delete from VENDAS_PARAMETROS"));
    EXPECT_EQ(dm.ConsultaIE(QStringLiteral("11222333000181"), QStringLiteral("SP")), QString());
}

TEST_F(DmNFeDocumentos, TheCustomerRecordsConsultAnswersTheFirstEntry)
{
    engine->respostas << cadastro(111, QStringLiteral("SIMPLES NACIONAL"), QStringLiteral("110.042.490.114"))
                      << cadastro(259, QString(), QString());
    const std::optional<CadastroContribuinte> c =
        dm.ConsultaCadastro().ConsultaIE(QStringLiteral("11222333000181"), QStringLiteral("SP"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ie, QStringLiteral("110042490114"));
    EXPECT_EQ(c->regime, QStringLiteral("SIMPLES"));
    // 259: not registered in the state.
    EXPECT_FALSE(dm.ConsultaCadastro().ConsultaIE(QStringLiteral("11222333000181"), QStringLiteral("SP")));

    // Installed for the customer record while the module lives, and taken out with it.
    {
        TdmNFe outro;
        setConsultaCadastro(&outro.ConsultaCadastro());
        EXPECT_EQ(&consultaCadastro(), &outro.ConsultaCadastro());
    }
    EXPECT_FALSE(consultaCadastro().ConsultaIE(QStringLiteral("11222333000181"), QStringLiteral("SP")));
}

class DmNFeEmail : public DmNFeDocumentos
{
protected:
    void SetUp() override
    {
        DmNFeDocumentos::SetUp();
        LocalSmtpServer::Opcoes o;
        o.usuario = "loja@exemplo.com.br";
        o.senha = "s3nh@";
        servidor = std::make_unique<LocalSmtpServer>(o);
        sql(QStringLiteral("update VENDAS_PARAMETROS set EMAILUSER = 'Loja@Exemplo.COM.br', EMAILSENHA = '%1', "
                           "EMAILHOST = '127.0.0.1', EMAILPORTA = '%2', EMAILSSL = 'N', EMAILTLS = 'N'")
                .arg(TDados::Crypt(QStringLiteral("C"), QStringLiteral("s3nh@")))
                .arg(servidor->porta()));
        ObjLog->setProgramDir(pasta.path());
    }

    void TearDown() override
    {
        ObjLog->setProgramDir(QString());
        DmNFeDocumentos::TearDown();
    }

    // The day's log (written in the test's folder from SetUp on) holds the line, never the password.
    void confereLog(const QString &linha) const
    {
        QFile log(QDir(pasta.filePath(QStringLiteral("Log"))).filePath(TLog::nomeArquivo(QDate::currentDate())));
        const QString texto = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        EXPECT_TRUE(texto.contains(linha)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("s3nh@")));
    }

    std::unique_ptr<LocalSmtpServer> servidor;
};

TEST_F(DmNFeEmail, TheDocumentGoesWithItsXmlAndPdfToTheLowerCasedAddress)
{
    dm.EnviarEmal(QStringLiteral("Cliente@Exemplo.com.BR"), QStringLiteral("42"), xmlNota(),
                  QStringLiteral("Padaria Pão Quente"));
    const QList<MensagemRecebida> recebidas = servidor->mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const MensagemRecebida &m = recebidas[0];
    EXPECT_EQ(m.usuario, QByteArray("loja@exemplo.com.br"));
    EXPECT_EQ(m.de, QByteArray("loja@exemplo.com.br"));
    EXPECT_EQ(m.para, QList<QByteArray>{"cliente@exemplo.com.br"});
    const ParteMime cab = m.cabecalhos();
    EXPECT_TRUE(cab.cabecalho("Disposition-Notification-To").contains("loja@exemplo.com.br"));
    const QList<ParteMime> partes = m.partes();
    ASSERT_EQ(partes.size(), 3);
    EXPECT_EQ(QString::fromUtf8(partes[0].conteudo).trimmed(), QStringLiteral("SEGUE EM ANEXO XML e DANFE NFE nº 42"));
    EXPECT_EQ(partes[1].conteudo, xmlNota().toUtf8());
    EXPECT_TRUE(partes[1].cabecalho("Content-Disposition").contains(chaveDe(xmlNota()).toLatin1() + "-nfe.xml"));
    EXPECT_TRUE(partes[2].conteudo.startsWith("%PDF"));
    EXPECT_EQ(pedidos.last().ajustes.tipo, TipoImpresso::A4NFe);
}

TEST_F(DmNFeEmail, AnEmptyRecipientIsTheCompanyAndACompanyWithoutEmailSendsNothing)
{
    dm.EnviarEmal(QString(), QStringLiteral("42"), xmlNota(), QStringLiteral("Padaria"));
    ASSERT_EQ(servidor->mensagens().size(), 1);
    EXPECT_EQ(servidor->mensagens()[0].para, QList<QByteArray>{"fiscal@loja.com.br"});

    sql(QStringLiteral("update EMPRESA set EMAIL = '  '"));
    dados->qryEmpresa.close();
    dm.EnviarEmal(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("43"), xmlNota(), QStringLiteral("Padaria"));
    EXPECT_EQ(servidor->mensagens().size(), 1);
}

TEST_F(DmNFeEmail, ALoginSentInClearIsWrittenToTheLog)
{
    dm.EnviarEmal(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("42"), xmlNota(), QStringLiteral("Padaria"));
    ASSERT_EQ(servidor->mensagens().size(), 1);
    confereLog(QStringLiteral("E-MAIL: a senha de loja@exemplo.com.br foi enviada em texto claro ao servidor 127.0.0.1:%1, "
                              "que não oferece STARTTLS.")
                   .arg(servidor->porta()));
}

// A server that offers STARTTLS and then refuses it gets nothing, the send fails naming it, and
// the day's log says so.
TEST_F(DmNFeEmail, AStartTlsOfferedAndRefusedSendsNothingAndIsWrittenToTheLog)
{
    LocalSmtpServer::Opcoes o;
    o.usuario = "loja@exemplo.com.br";
    o.senha = "s3nh@";
    o.seguranca = LocalSmtpServer::Opcoes::Seguranca::StartTlsRecusado;
    servidor = std::make_unique<LocalSmtpServer>(o);
    sql(QStringLiteral("update VENDAS_PARAMETROS set EMAILPORTA = '%1'").arg(servidor->porta()));
    EXPECT_EQ(erroDe([&] {
                  dm.EnviarEmal(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("42"), xmlNota(),
                                QStringLiteral("Padaria"));
              }),
              QStringLiteral("O servidor de e-mail 127.0.0.1 ofereceu conexão segura (STARTTLS) na porta %1 e depois a "
                             "recusou. O e-mail não foi enviado, para que a senha não siga sem proteção.")
                  .arg(servidor->porta()));
    EXPECT_TRUE(servidor->mensagens().isEmpty());
    for (const QByteArray &c : servidor->comandos())
        EXPECT_FALSE(c.toUpper().startsWith("AUTH") || c.toUpper().startsWith("MAIL")) << c.constData();
    confereLog(QStringLiteral("E-MAIL: o servidor 127.0.0.1:%1 ofereceu STARTTLS e depois o recusou; nada foi enviado, nem "
                              "a senha de loja@exemplo.com.br.")
                   .arg(servidor->porta()));
}

} // namespace
} // namespace tavo::test
