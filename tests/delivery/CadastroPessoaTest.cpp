// The customer record's rules on a real database: a new or edited person, the save's checks and
// the save, addresses, contacts, the cancel of a person never saved, the fills from the postal
// code and the registry. The test's own connection is the other terminal: it sees only what was
// committed.

#include "ModuloTest.h"
#include "LocalHttpServer.h"

#include "CadastroPessoa.h"
#include "ConsultaCadastro.h"
#include "DMRotinas.h"
#include "Dados.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "dialog/FakeMessages.h"
#include "net/ConsultaCep.h"
#include "net/HttpClient.h"
#include "sys/Clock.h"

#include <functional>
#include <optional>
#include <stdexcept>

using namespace tavo;
using db::Query;

namespace {

const QDateTime AgoraCadastro(QDate(2026, 3, 5), QTime(10, 30));

// A taxpayer registry that answers what the test says and remembers what it was asked.
class FakeConsultaCadastro : public IConsultaCadastro
{
public:
    std::optional<CadastroContribuinte> resposta;
    QStringList perguntas;
    std::optional<CadastroContribuinte> ConsultaIE(const QString &documento, const QString &uf) override
    {
        perguntas << documento + QLatin1Char('|') + uf;
        return resposta;
    }
};

} // namespace

class CadastroPessoaTest : public tavo::test::ModuloTest
{
protected:
    void SetUp() override
    {
        Clock::setFixed(AgoraCadastro);
        ModuloTest::SetUp();
        sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (1501402, 'BELÉM', 'PA', 15)"));
        sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) "
                           "values (3550308, 'SÃO PAULO', 'SP', 35)"));
        sql(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, UF, ID_CIDADE, CIDADE, BLOQUEAR_CPF) "
                           "values (1, 'LOJA', 'PA', 1501402, 'BELÉM', 'N')"));
        // Stored by the back office without punctuation.
        sql(QStringLiteral("insert into PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, TIPO) "
                           "values (1, 'JOÃO DA SILVA', 'JOÃO', '12345678909', 'FÍSICA')"));
        sql(QStringLiteral("insert into PESSOA (CODIGO, RAZAO, CNPJ, TIPO) "
                           "values (2, 'SEM DOCUMENTO', '000.000.000-00', 'FÍSICA')"));
        db::moveGeneratorsPastKeys(dados->Conexao);
        dados->qryEmpresa.open();
        dados->idUsuario = 7;
        dados->idEmpresa = 0;
        cadastro.emplace(*dados);
        setConsultaCadastro(&registro);
    }

    void TearDown() override
    {
        setConsultaCadastro(nullptr);
        cadastro.reset();
        ModuloTest::TearDown();
        Clock::setFixed({});
    }

    Query &p() { return dados->qryPessoas; }
    db::Field &f(Query &q, const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); }
    QString s(Query &q, const char *nome) { return f(q, nome).asString(); }
    void poe(Query &q, const char *nome, const QString &v) { f(q, nome).setAsString(v); }
    std::int64_t conta(const QString &sql) { return test::scalar(conn, sql); }

    // A new person every check accepts, not saved yet.
    void novaCompleta(const QString &nome = QStringLiteral("MARIA SOUZA"))
    {
        IncluiPessoa(*dados, nome);
        poe(p(), "ENDERECO", QStringLiteral("RUA DAS FLORES"));
        poe(p(), "NUMERO", QStringLiteral("12"));
        poe(p(), "BAIRRO", QStringLiteral("CENTRO"));
        poe(p(), "CEP", QStringLiteral("66010000"));
        cadastro->abre();
    }

    ui::FakeMessages dialogos;
    FakeConsultaCadastro registro;
    std::optional<TCadastroPessoa> cadastro;
};

// ---- new and edited person ------------------------------------------------------------------

TEST_F(CadastroPessoaTest, NewPersonGetsTheDefaultsAndTheSearchText)
{
    struct Caso
    {
        const char *busca;
        const char *celular1, *razao, *fantasia;
    };
    const Caso casos[] = {
        {"", "", "", ""},
        {"91987654321", "91987654321", "", ""},
        {"  maria d'avila ", "", "MARIA D'AVILA", "MARIA D'AVILA"},
        {"4899 A", "", "4899 A", "4899 A"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.busca);
        IncluiPessoa(*dados, QString::fromUtf8(c.busca));
        EXPECT_EQ(p().state(), Query::State::Insert);
        EXPECT_TRUE(p().isEmpty()) << "only the new person is held, never the whole table";
        EXPECT_EQ(s(p(), "CELULAR1"), QString::fromUtf8(c.celular1));
        EXPECT_EQ(s(p(), "RAZAO"), QString::fromUtf8(c.razao));
        EXPECT_EQ(s(p(), "FANTASIA"), QString::fromUtf8(c.fantasia));
        const std::pair<const char *, const char *> padroes[] = {
            {"TIPO", "FÍSICA"}, {"REGIME_TRIBUTARIO", "SIMPLES"}, {"NUMERO", "0"}, {"CNPJ", "000.000.000-00"},
            {"ATIVO", "S"}, {"CLI", "S"}, {"ISENTO", "2"}, {"UF", "PA"}, {"MUNICIPIO", "BELÉM"},
            {"CODMUN", "1501402"}, {"EMPRESA", "1"}};
        for (const auto &[coluna, valor] : padroes)
            EXPECT_EQ(s(p(), coluna), QString::fromUtf8(valor)) << coluna;
        for (const char *coluna : {"RAZAO", "FANTASIA", "IE", "ENDERECO", "COMPLEMENTO", "BAIRRO", "CEP"})
            EXPECT_FALSE(f(p(), coluna).isNull()) << coluna << " must be '' rather than NULL";
        EXPECT_GT(f(p(), "CODIGO").asInteger(), 2) << "the key is given when the row starts";
    }
}

TEST_F(CadastroPessoaTest, EditHoldsTheOnePerson)
{
    AlteraPessoa(*dados, 1);
    EXPECT_EQ(p().state(), Query::State::Edit);
    EXPECT_EQ(p().recordCount(), 1);
    EXPECT_EQ(s(p(), "RAZAO"), QStringLiteral("JOÃO DA SILVA"));
    try {
        AlteraPessoa(*dados, 99);
        FAIL() << "a missing person was opened";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Pessoa não encontrada!");
    }
    EXPECT_FALSE(p().isEditing()) << "nothing appended in its place";
}

// ---- the save's checks ----------------------------------------------------------------------

TEST_F(CadastroPessoaTest, SaveChecksInTheirOrder)
{
    using Muda = std::function<void()>;
    const auto col = [this](const char *coluna, const char *valor) -> Muda {
        return [=, this] { poe(p(), coluna, QString::fromUtf8(valor)); };
    };
    const QString mesmoNome = QStringLiteral("Já existe pessoa cadastrada com este NOME!\nDeseja Continuar?");
    const QString mesmoDoc = QStringLiteral("Já existe pessoa cadastrada com este CPF/CNPJ!\nDeseja Continuar?");
    struct Caso
    {
        const char *oque;
        std::vector<Muda> mudancas;
        const char *bloquear;
        std::vector<ui::Answer> respostas;
        QStringList perguntas;  // asked, in order, caption "Confirmação"
        QString mensagem;       // refused with it (empty: saved unless campo is set)
        const char *campo;
    };
    const Caso casos[] = {
        {"a physical person with the placeholder is saved without a document check", {}, "S", {}, {}, {}, ""},
        {"a blank name is not asked about", {col("RAZAO", "   ")}, "N", {}, {}, "Digite o NOME!", "RAZAO"},
        {"no street", {col("ENDERECO", " ")}, "N", {}, {}, "Digite o ENDEREÇO!", "ENDERECO"},
        {"no number", {col("NUMERO", "")}, "N", {}, {}, "Digite o NÚMERO!", "NUMERO"},
        {"no neighbourhood", {col("BAIRRO", "")}, "N", {}, {}, "Digite o BAIRRO!", "BAIRRO"},
        {"no city", {col("MUNICIPIO", "  ")}, "N", {}, {}, "Digite o MUNICIPIO!", "CODMUN"},
        {"no postal code", {col("CEP", "  .  -")}, "N", {}, {}, "Digite o CEP!", "CEP"},
        {"no state", {col("UF", "")}, "N", {}, {}, "Digite o UF!", "UF"},
        {"no contributor type", {col("ISENTO", "")}, "N", {}, {}, "Informe o Tipo de Contribuinte!", "ISENTO"},
        {"no tax regime", {col("REGIME_TRIBUTARIO", "")}, "N", {}, {}, "Informe o Regime Tributário da Pessoa!",
         "REGIME_TRIBUTARIO"},
        {"no type", {col("TIPO", ""), col("RAZAO", "")}, "N", {}, {}, "Digite o Tipo de Pessoa!", "TIPO"},
        {"no document", {col("CNPJ", ""), col("RAZAO", "")}, "N", {}, {}, "Digite o CNPJ!", "CNPJ"},
        {"a mask's literals are no document", {col("CNPJ", "   .   .   -  ")}, "N", {}, {}, "Digite o CNPJ!",
         "CNPJ"},
        {"the same name, answered Yes", {col("RAZAO", "JOÃO DA SILVA")}, "N", {ui::Answer::Yes}, {mesmoNome}, {},
         ""},
        {"the same name, answered No", {col("RAZAO", "JOÃO DA SILVA")}, "N", {ui::Answer::No}, {mesmoNome}, {},
         "RAZAO"},
        {"the same name asks before a missing field refuses", {col("RAZAO", "JOÃO DA SILVA"), col("CEP", "")}, "N",
         {ui::Answer::Yes}, {mesmoNome}, "Digite o CEP!", "CEP"},
        {"the same CPF however punctuated, blocked, names the first person", {col("CNPJ", "123.456.789-09")}, "S",
         {}, {}, "Já existe pessoa cadastrada com este CPF/CNPJ!\nJOÃO DA SILVA", "CNPJ"},
        {"the same CPF, not blocked, answered Yes", {col("CNPJ", "123.456.789-09")}, "N", {ui::Answer::Yes},
         {mesmoDoc}, {}, ""},
        {"the same CPF, not blocked, answered No", {col("CNPJ", "123.456.789-09")}, "N", {ui::Answer::No},
         {mesmoDoc}, {}, "CNPJ"},
        {"a company with IE 0 and the placeholder", {col("TIPO", "JURÍDICA"), col("CNPJ", "00.000.000/0000-00"),
                                                      col("IE", "0")}, "S", {}, {}, {}, ""},
        {"a company with a CNPJ nobody has", {col("TIPO", "JURÍDICA"), col("CNPJ", "11.222.333/0001-81"),
                                               col("IE", "0")}, "S", {}, {}, {}, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        sql(QStringLiteral("update EMPRESA set BLOQUEAR_CPF = '%1'").arg(QLatin1String(c.bloquear)));
        dados->qryEmpresa.refresh();
        dialogos.clear();
        for (ui::Answer a : c.respostas)
            dialogos.queueAnswer(a);
        novaCompleta();
        const qint64 codigo = f(p(), "CODIGO").asInteger();
        for (const Muda &m : c.mudancas)
            m();

        const std::optional<RecusaPessoa> r = cadastro->grava();
        const bool recusada = !c.mensagem.isEmpty() || *c.campo;
        ASSERT_EQ(r.has_value(), recusada) << (r ? r->mensagem.toStdString() : std::string("saved"));
        QStringList perguntas;
        for (const ui::MessageRequest &m : dialogos.messages()) {
            EXPECT_EQ(m.caption, QStringLiteral("Confirmação"));
            perguntas << m.text;
        }
        EXPECT_EQ(perguntas, c.perguntas);
        const qint64 gravadas = conta(QStringLiteral("select count(*) from PESSOA where CODIGO = %1").arg(codigo));
        if (recusada) {
            EXPECT_EQ(r->mensagem, c.mensagem);
            EXPECT_EQ(r->campo, QString::fromLatin1(c.campo));
            EXPECT_EQ(p().state(), Query::State::Insert) << "the person stays as it was";
            EXPECT_EQ(gravadas, 0);
            cadastro->cancela();
        } else {
            EXPECT_EQ(p().state(), Query::State::Browse);
            EXPECT_EQ(gravadas, 1) << "saved and committed";
            EXPECT_EQ(f(p(), "CODIGO").asInteger(), codigo);
            sql(QStringLiteral("delete from PESSOA where CODIGO = %1").arg(codigo));
        }
    }
}

// Invalid documents are refused with the document check's own message on the field that holds
// them; a document the check accepts is saved.
TEST_F(CadastroPessoaTest, SaveRefusesTheDocumentCheckMessage)
{
    struct Caso
    {
        const char *tipo, *cnpj, *ie, *uf;
        const char *mensagem;  // "" when the save goes on
        const char *campo;
    };
    const Caso casos[] = {
        {"FÍSICA", "123.456.789-00", "0", "PA", "CPF INVÁLIDO!", "CNPJ"},
        {"FÍSICA", "529.982.247-25", "0", "PA", "", ""},
        {"JURÍDICA", "11.222.333/0001-80", "0", "PA", "CNPJ INVÁLIDO!", "CNPJ"},
        {"JURÍDICA", "12.ABC.345/01DE-35", "0", "PA", "", ""},
        {"JURÍDICA", "00.000.000/0000-00", "123456789", "SP", "INSCRIÇÃO ESTADUAL INVÁLIDA PARA A UF SP!", "IE"},
        {"JURÍDICA", "00.000.000/0000-00", "110.042.490.114", "SP", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cnpj + std::string(" ") + c.ie);
        novaCompleta(QStringLiteral("EMPRESA %1 %2").arg(QString::fromUtf8(c.cnpj), QString::fromUtf8(c.ie)));
        poe(p(), "TIPO", QString::fromUtf8(c.tipo));
        poe(p(), "CNPJ", QString::fromUtf8(c.cnpj));
        poe(p(), "IE", QString::fromUtf8(c.ie));
        poe(p(), "UF", QString::fromUtf8(c.uf));
        const std::optional<RecusaPessoa> r = cadastro->verifica();
        EXPECT_EQ(r ? r->mensagem : QString(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r ? r->campo : QString(), QString::fromLatin1(c.campo));
        cadastro->cancela();
    }
}

// ---- keys -----------------------------------------------------------------------------------

TEST_F(CadastroPessoaTest, NewPersonKeepsTheKeyItWasGiven)
{
    novaCompleta();
    const qint64 chave = f(p(), "CODIGO").asInteger();
    cadastro->enderecoPrincipal();

    // Another terminal registers a person meanwhile, as the program numbers them.
    auto outro = openSecond();
    db::Query q(*outro);
    q.setSql(QStringLiteral("select * from PESSOA where CODIGO = -1"));
    q.setUpdateTable(QStringLiteral("PESSOA"));
    q.setNumberedKey(QStringLiteral("CODIGO"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("RAZAO")).setAsString(QStringLiteral("OUTRO TERMINAL"));
    q.post();
    outro->commit();
    EXPECT_NE(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), chave);

    ASSERT_FALSE(cadastro->grava().has_value());
    EXPECT_EQ(f(p(), "CODIGO").asInteger(), chave);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ENDERECO where FK_PESSOA = %1").arg(chave)), 1);
    EXPECT_EQ(conta(QStringLiteral("select REFERENCIA from PESSOA where CODIGO = %1").arg(chave)), chave);
}

// When the back office wrote a person with the key shown (it numbers by largest plus one), the
// insert takes another key and the addresses made for the new person follow it; the back
// office's own address stays with its person.
TEST_F(CadastroPessoaTest, AddressesFollowAKeyTakenAgain)
{
    novaCompleta();
    const qint64 chave = f(p(), "CODIGO").asInteger();
    cadastro->enderecoPrincipal();
    cadastro->novoEndereco();
    poe(cadastro->qryEndereco, "NOME", QStringLiteral("TRABALHO"));
    cadastro->gravaEndereco();
    sql(QStringLiteral("insert into PESSOA (CODIGO, RAZAO) values (%1, 'RETAGUARDA')").arg(chave));
    sql(QStringLiteral("insert into ENDERECO (CODIGO, FK_PESSOA, NOME) values (900, %1, 'DA RETAGUARDA')").arg(chave));

    ASSERT_FALSE(cadastro->grava().has_value());
    const qint64 nova = f(p(), "CODIGO").asInteger();
    EXPECT_NE(nova, chave);
    EXPECT_EQ(coluna(QStringLiteral("select NOME from ENDERECO where FK_PESSOA = %1 order by CODIGO").arg(nova)),
              (QStringList{QStringLiteral("MARIA SOUZA"), QStringLiteral("TRABALHO")}));
    EXPECT_EQ(coluna(QStringLiteral("select NOME from ENDERECO where FK_PESSOA = %1").arg(chave)),
              QStringList{QStringLiteral("DA RETAGUARDA")});
    EXPECT_EQ(cadastro->qryEndereco.recordCount(), 2) << "the list follows the person";
}

// Control characters typed or pasted into names, addresses and phones never reach the
// database: a tab or line break becomes a blank, NUL and the others go.
TEST_F(CadastroPessoaTest, ControlCharactersAreTakenOffOnSave)
{
    novaCompleta();
    const qint64 pessoa = f(p(), "CODIGO").asInteger();
    poe(p(), "RAZAO", QStringLiteral("MARIA") + QChar(0) + QStringLiteral(" SOUZA\x01\x1b"));
    poe(p(), "ENDERECO", QStringLiteral("RUA DAS\r\nFLORES\x7f"));
    poe(p(), "CELULAR1", QStringLiteral("91\t98888-7777") + QChar(0x85));
    ASSERT_FALSE(cadastro->grava().has_value());
    EXPECT_EQ(coluna(QStringLiteral("select RAZAO || '|' || ENDERECO || '|' || CELULAR1 from PESSOA where CODIGO = %1")
                         .arg(pessoa)),
              QStringList{QStringLiteral("MARIA SOUZA|RUA DAS  FLORES|91 98888-7777")});

    // "ENDEREÇO PRINCIPAL" copies the cleaned texts.
    cadastro->enderecoPrincipal();
    cadastro->novoEndereco();
    poe(cadastro->qryEndereco, "NOME", QStringLiteral("TRABALHO") + QChar(0));
    poe(cadastro->qryEndereco, "COMPLEMENTO", QStringLiteral("SALA\x0b" "2"));
    cadastro->gravaEndereco();
    EXPECT_EQ(coluna(QStringLiteral("select NOME || '|' || coalesce(COMPLEMENTO, '') from ENDERECO where FK_PESSOA = %1 "
                                    "order by CODIGO").arg(pessoa)),
              (QStringList{QStringLiteral("MARIA SOUZA|"), QStringLiteral("TRABALHO|SALA2")}));
}

// ---- addresses ------------------------------------------------------------------------------

TEST_F(CadastroPessoaTest, MainAddressThenNewOnes)
{
    novaCompleta();
    poe(p(), "COMPLEMENTO", QStringLiteral("APTO 3"));
    const qint64 pessoa = f(p(), "CODIGO").asInteger();
    Query &e = cadastro->qryEndereco;
    EXPECT_TRUE(cadastro->podeEnderecoPrincipal());
    EXPECT_FALSE(cadastro->podeNovoEndereco());

    cadastro->enderecoPrincipal();
    EXPECT_EQ(e.state(), Query::State::Browse);
    const std::pair<const char *, const char *> copiados[] = {
        {"NOME", "MARIA SOUZA"}, {"ENDERECO", "RUA DAS FLORES"}, {"NUMERO", "12"}, {"COMPLEMENTO", "APTO 3"},
        {"BAIRRO", "CENTRO"}, {"CODMUN", "1501402"}, {"MUNICIPIO", "BELÉM"}, {"UF", "PA"}, {"CEP", "66010000"}};
    for (const auto &[coluna, valor] : copiados)
        EXPECT_EQ(s(e, coluna), QString::fromUtf8(valor)) << coluna;
    EXPECT_EQ(f(e, "FK_PESSOA").asInteger(), pessoa);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ENDERECO where FK_PESSOA = %1").arg(pessoa)), 1)
        << "posted and committed";
    EXPECT_FALSE(cadastro->podeEnderecoPrincipal());
    EXPECT_TRUE(cadastro->podeNovoEndereco());

    sql(QStringLiteral("update EMPRESA set ID_CIDADE = 3550308, CIDADE = 'SÃO PAULO', UF = 'SP'"));
    dados->qryEmpresa.refresh();
    cadastro->novoEndereco();
    EXPECT_EQ(e.state(), Query::State::Insert);
    EXPECT_FALSE(f(e, "CODIGO").isNull()) << "the key is given when the address is created";
    const qint64 chave = f(e, "CODIGO").asInteger();
    EXPECT_EQ(f(e, "FK_PESSOA").asInteger(), pessoa);
    EXPECT_EQ(s(e, "CODMUN"), QStringLiteral("3550308"));
    EXPECT_EQ(s(e, "MUNICIPIO"), QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(s(e, "UF"), QStringLiteral("SP"));
    EXPECT_TRUE(cadastro->podeNovoEndereco()) << "pressed again, it posts";
    cadastro->gravaEndereco();
    EXPECT_EQ(f(e, "CODIGO").asInteger(), chave);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ENDERECO where FK_PESSOA = %1").arg(pessoa)), 2);
}

// Saving a new person writes the person alone; its main address is made by "ENDEREÇO
// PRINCIPAL", which stays offered after the save, and by nothing else.
TEST_F(CadastroPessoaTest, SavingANewPersonWritesThePersonWithoutAnAddress)
{
    novaCompleta();
    const qint64 pessoa = f(p(), "CODIGO").asInteger();
    ASSERT_FALSE(cadastro->grava().has_value());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CODIGO = %1").arg(pessoa)), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ENDERECO where FK_PESSOA = %1").arg(pessoa)), 0);
    EXPECT_TRUE(cadastro->qryEndereco.isEmpty());
    EXPECT_TRUE(cadastro->podeEnderecoPrincipal());
    EXPECT_FALSE(cadastro->podeNovoEndereco());

    cadastro->enderecoPrincipal();
    EXPECT_EQ(coluna(QStringLiteral("select NOME || '|' || ENDERECO || '|' || BAIRRO from ENDERECO "
                                    "where FK_PESSOA = %1").arg(pessoa)),
              QStringList{QStringLiteral("MARIA SOUZA|RUA DAS FLORES|CENTRO")});
    EXPECT_FALSE(cadastro->podeEnderecoPrincipal());
    EXPECT_TRUE(cadastro->podeNovoEndereco());
}

TEST_F(CadastroPessoaTest, CancellingANewPersonDeletesItsAddresses)
{
    novaCompleta();
    const qint64 pessoa = f(p(), "CODIGO").asInteger();
    cadastro->enderecoPrincipal();
    cadastro->novoEndereco();
    cadastro->gravaEndereco();
    cadastro->novoEndereco();  // left being inserted
    ASSERT_EQ(conta(QStringLiteral("select count(*) from ENDERECO where FK_PESSOA = %1").arg(pessoa)), 2);

    cadastro->cancela();
    EXPECT_FALSE(p().isEditing());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ENDERECO where FK_PESSOA = %1").arg(pessoa)), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CODIGO = %1").arg(pessoa)), 0);
    EXPECT_TRUE(cadastro->qryEndereco.isEmpty());
    EXPECT_FALSE(cadastro->qryEndereco.isEditing());

    // A person already saved keeps the addresses; only its pending changes go.
    AlteraPessoa(*dados, 1);
    cadastro->abre();
    cadastro->enderecoPrincipal();
    poe(p(), "RAZAO", QStringLiteral("OUTRO NOME"));
    cadastro->cancela();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ENDERECO where FK_PESSOA = 1")), 1);
    EXPECT_EQ(coluna(QStringLiteral("select RAZAO from PESSOA where CODIGO = 1")),
              QStringList{QStringLiteral("JOÃO DA SILVA")});
    EXPECT_EQ(s(p(), "RAZAO"), QStringLiteral("JOÃO DA SILVA"));
}

// ---- contacts -------------------------------------------------------------------------------

TEST_F(CadastroPessoaTest, ContactOfANewPersonRunsTheSaveChecksFirst)
{
    novaCompleta();
    const qint64 pessoa = f(p(), "CODIGO").asInteger();
    poe(p(), "ENDERECO", QString());

    const std::optional<RecusaPessoa> r = cadastro->novoContato();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->mensagem, QStringLiteral("Digite o ENDEREÇO!"));
    EXPECT_EQ(r->campo, QStringLiteral("ENDERECO"));
    EXPECT_FALSE(cadastro->qryContato.isEditing()) << "no contact started";
    EXPECT_EQ(p().state(), Query::State::Insert);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CODIGO = %1").arg(pessoa)), 0);

    // A grid's navigator starting the contact is refused the same way, with the message.
    try {
        cadastro->qryContato.append();
        FAIL() << "a contact started on a person that cannot be saved";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Digite o ENDEREÇO!");
    }
    EXPECT_FALSE(cadastro->qryContato.isEditing());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CODIGO = %1").arg(pessoa)), 0);

    poe(p(), "ENDERECO", QStringLiteral("RUA B"));
    ASSERT_FALSE(cadastro->novoContato().has_value());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CODIGO = %1").arg(pessoa)), 1)
        << "the person is saved and committed first";
    Query &c = cadastro->qryContato;
    EXPECT_EQ(c.state(), Query::State::Insert);
    EXPECT_EQ(f(c, "FK_PESSOA").asInteger(), pessoa);
    EXPECT_EQ(f(c, "DATA_HORA").asDateTime(), AgoraCadastro);
    EXPECT_EQ(f(c, "FK_USUARIO").asInteger(), 7);
    EXPECT_EQ(f(c, "FK_EMPRESA").asInteger(), 0);
    poe(c, "TITULO", QStringLiteral("PRIMEIRO"));
    c.post();
    EXPECT_FALSE(f(c, "CODIGO").isNull());
    EXPECT_EQ(coluna(QStringLiteral("select TITULO from PESSOA_CONTATO where FK_PESSOA = %1").arg(pessoa)),
              QStringList{QStringLiteral("PRIMEIRO")}) << "every contact post commits";

    // A later contact is listed first; the save posts a contact being written with the person.
    Clock::setFixed(AgoraCadastro.addSecs(3600));
    p().edit();
    ASSERT_FALSE(cadastro->novoContato().has_value());
    poe(c, "TITULO", QStringLiteral("SEGUNDO"));
    p().edit();
    poe(p(), "FONE1", QStringLiteral("9132221111"));
    ASSERT_FALSE(cadastro->grava().has_value());
    EXPECT_EQ(c.state(), Query::State::Browse);
    c.refresh();
    QStringList titulos;
    for (c.first(); !c.eof(); c.next())
        titulos << s(c, "TITULO");
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("SEGUNDO"), QStringLiteral("PRIMEIRO")}));
    EXPECT_EQ(coluna(QStringLiteral("select FONE1 from PESSOA where CODIGO = %1").arg(pessoa)),
              QStringList{QStringLiteral("9132221111")});
}

// ---- automatic fills ------------------------------------------------------------------------

TEST_F(CadastroPessoaTest, LeavingMobileAndNickname)
{
    novaCompleta(QString());
    poe(p(), "CELULAR1", QStringLiteral("91987654321"));
    cadastro->saiuDoCelular1();
    EXPECT_EQ(s(p(), "WHATSAPP"), QStringLiteral("91987654321"));

    poe(p(), "RAZAO", QStringLiteral("ANA LIMA"));
    cadastro->saiuDoApelido();
    EXPECT_EQ(s(p(), "FANTASIA"), QStringLiteral("ANA LIMA"));
    poe(p(), "RAZAO", QStringLiteral("ANA LIMA SOUZA"));
    cadastro->saiuDoApelido();
    EXPECT_EQ(s(p(), "FANTASIA"), QStringLiteral("ANA LIMA")) << "a nickname typed stays";
}

TEST_F(CadastroPessoaTest, CityAndNeighbourhoodChosenFromTheirLists)
{
    novaCompleta();
    cadastro->enderecoPrincipal();
    for (const bool naPessoa : {true, false}) {
        SCOPED_TRACE(naPessoa ? "person" : "address");
        Query &q = naPessoa ? p() : cadastro->qryEndereco;
        if (q.isEditing())
            q.post();
        q.edit();
        f(q, "CODMUN").setAsInteger(3550308);
        cadastro->saiuDaCidade(naPessoa);
        EXPECT_EQ(s(q, "MUNICIPIO"), QStringLiteral("SÃO PAULO"));
        f(q, "CODMUN").setAsInteger(999);
        cadastro->saiuDaCidade(naPessoa);
        EXPECT_EQ(s(q, "MUNICIPIO"), QStringLiteral("SÃO PAULO")) << "a code not in the list changes nothing";
        q.post();
        cadastro->escolheuBairro(QString(80, QLatin1Char('N')), naPessoa);
        EXPECT_TRUE(q.isEditing()) << "put into edit for the choice";
        EXPECT_EQ(s(q, "BAIRRO"), QString(f(q, "BAIRRO").size(), QLatin1Char('N')));
    }
}

TEST_F(CadastroPessoaTest, PostalCodeFillsThePersonOrTheAddress)
{
    struct Caso
    {
        const char *oque;
        bool naPessoa;
        EnderecoCep cep;
        const char *endereco, *bairro, *complemento, *municipio, *uf;
        qint64 codmun;
    };
    const Caso casos[] = {
        {"into the person", true, {"Rua", "das Flores", "apto 3", "Centro", "Belém", "1501402", "pa"},
         "RUA DAS FLORES", "CENTRO", "APTO 3", "BELÉM", "PA", 1501402},
        {"accents upper-cased in full find the city", true,
         {"Avenida", "São João", "", "Sé", "São Paulo", "3550308", "sp"}, "AVENIDA SÃO JOÃO", "SÉ", "",
         "SÃO PAULO", "SP", 3550308},
        {"no street type, a city missing from the list", false,
         {"", " Travessa Um ", "", "Cidade Nova", "Ananindeua", "1500800", "PA"}, "TRAVESSA UM", "CIDADE NOVA", "",
         "ANANINDEUA", "PA", 0},
        {"into the address", false, {"Rua", "Ó", "fundos", "Umarizal", "belém", "", "PA"}, "RUA Ó", "UMARIZAL",
         "FUNDOS", "BELÉM", "PA", 1501402},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        novaCompleta();
        if (!c.naPessoa)
            cadastro->enderecoPrincipal();  // the current address, not being edited
        cadastro->preencheComCep(c.cep, c.naPessoa);
        Query &q = c.naPessoa ? p() : cadastro->qryEndereco;
        EXPECT_TRUE(q.isEditing());
        EXPECT_EQ(s(q, "ENDERECO"), QString::fromUtf8(c.endereco));
        EXPECT_EQ(s(q, "BAIRRO"), QString::fromUtf8(c.bairro));
        EXPECT_EQ(s(q, "COMPLEMENTO"), QString::fromUtf8(c.complemento));
        EXPECT_EQ(s(q, "MUNICIPIO"), QString::fromUtf8(c.municipio));
        EXPECT_EQ(s(q, "UF"), QString::fromUtf8(c.uf));
        EXPECT_EQ(f(q, "CODMUN").asInteger(), c.codmun);
        if (!c.naPessoa) {
            EXPECT_EQ(s(p(), "ENDERECO"), QStringLiteral("RUA DAS FLORES")) << "the person is left alone";
        }
        cadastro->cancela();
    }
}

TEST_F(CadastroPessoaTest, PostalCodeAnswerFillsFromItsFirstAddress)
{
    novaCompleta();
    EXPECT_EQ(cadastro->preencheComCep(QList<EnderecoCep>{}, true), QStringLiteral("Nenhum Endereço encontrado"));
    EXPECT_EQ(s(p(), "ENDERECO"), QStringLiteral("RUA DAS FLORES")) << "nothing filled";
    const QList<EnderecoCep> dois{{"Rua", "Primeira", "", "Centro", "Belém", "", "PA"},
                                  {"Rua", "Segunda", "", "Centro", "Belém", "", "PA"}};
    EXPECT_EQ(cadastro->preencheComCep(dois, true), std::nullopt);
    EXPECT_EQ(s(p(), "ENDERECO"), QStringLiteral("RUA PRIMEIRA"));
}

TEST_F(CadastroPessoaTest, RegistryAnswerIsUpperCasedAndCutToTheColumns)
{
    novaCompleta(QString());
    poe(p(), "TIPO", QStringLiteral("JURÍDICA"));
    poe(p(), "CNPJ", QStringLiteral("11.222.333/0001-81"));
    TPessoa r;
    r.razao = QStringLiteral("padaria são josé ") + QString(120, QLatin1Char('x'));
    r.fantasia = QStringLiteral("  ");
    r.logradouro = QStringLiteral("rua ó");
    r.numero = QStringLiteral("1234567890123");
    r.bairro = QString(70, QLatin1Char('b'));
    r.municipio = QStringLiteral("belém");
    r.uf = QStringLiteral("pa");
    r.cep = QStringLiteral("66.010-000");
    r.email = QStringLiteral("contato@padaria.com.br");
    r.complemento = QStringLiteral("não usado");
    registro.resposta = CadastroContribuinte{QStringLiteral("15.123.456-6"), QStringLiteral("NORMAL")};

    cadastro->preencheComRegistro(r);
    const auto largura = [&](const char *coluna) { return f(p(), coluna).size(); };
    const QString razao = r.razao.trimmed().toUpper().left(largura("RAZAO"));
    EXPECT_EQ(s(p(), "RAZAO"), razao);
    EXPECT_TRUE(razao.startsWith(QStringLiteral("PADARIA SÃO JOSÉ")));
    EXPECT_EQ(s(p(), "FANTASIA"), r.razao.trimmed().toUpper().left(largura("FANTASIA"))) << "from the name";
    EXPECT_EQ(s(p(), "ENDERECO"), QStringLiteral("RUA Ó"));
    EXPECT_EQ(s(p(), "NUMERO"), QStringLiteral("1234567890123").left(largura("NUMERO")));
    EXPECT_EQ(s(p(), "BAIRRO"), QString(largura("BAIRRO"), QLatin1Char('B')));
    EXPECT_EQ(s(p(), "MUNICIPIO"), QStringLiteral("BELÉM"));
    EXPECT_EQ(s(p(), "UF"), QStringLiteral("PA"));
    EXPECT_EQ(s(p(), "CEP"), QStringLiteral("66010000"));
    EXPECT_EQ(s(p(), "EMAIL1"), QStringLiteral("CONTATO@PADARIA.COM.BR"));
    EXPECT_EQ(s(p(), "COMPLEMENTO"), QString());
    EXPECT_EQ(f(p(), "CODMUN").asInteger(), 1501402);
    EXPECT_EQ(registro.perguntas, QStringList{QStringLiteral("11222333000181|PA")});
    EXPECT_EQ(s(p(), "IE"), QStringLiteral("151234566"));
    EXPECT_EQ(s(p(), "REGIME_TRIBUTARIO"), QStringLiteral("NORMAL"));
    ASSERT_FALSE(cadastro->grava().has_value()) << "what the registry fills can be saved";

    // A registry that answers nothing leaves the registration as it was.
    AlteraPessoa(*dados, 1);
    registro.resposta.reset();
    r.fantasia = QStringLiteral("padoca");
    cadastro->preencheComRegistro(r);
    EXPECT_EQ(s(p(), "FANTASIA"), QStringLiteral("PADOCA"));
    EXPECT_EQ(f(p(), "IE").isNull(), true);
}

TEST_F(CadastroPessoaTest, RegistryLookupAsksForACompanyWithACnpj)
{
    struct Caso
    {
        const char *tipo, *cnpj;
        const char *mensagem;
        const char *documento;
    };
    const Caso casos[] = {
        {"FÍSICA", "123.456.789-09", "Não é possivel buscar informações de pessoas físicas!", ""},
        {"JURÍDICA", "00.000.000/0000-00", "Digite o CNPJ!", ""},
        {"JURÍDICA", "", "Digite o CNPJ!", ""},
        {"JURÍDICA", "11.222.333/0001-81", "", "11222333000181"},
        {"JURÍDICA", "12.ABC.345/01DE-35", "", "12ABC34501DE35"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cnpj);
        novaCompleta();
        poe(p(), "TIPO", QString::fromUtf8(c.tipo));
        poe(p(), "CNPJ", QString::fromUtf8(c.cnpj));
        QString documento;
        const std::optional<RecusaPessoa> r = cadastro->cnpjParaConsulta(documento);
        EXPECT_EQ(r ? r->mensagem : QString(), QString::fromUtf8(c.mensagem));
        if (r) {
            EXPECT_EQ(r->campo, QStringLiteral("CNPJ"));
        }
        EXPECT_EQ(documento, QString::fromUtf8(c.documento));
        cadastro->cancela();
    }
}

// The registry asked over the network: an answer fills the company (also under status 500);
// an answer lacking a key, or none at all, is an error that leaves the row as it was.
TEST_F(CadastroPessoaTest, RegistryLookupOverTheNetworkFillsTheRowOrLeavesItAsItWas)
{
    const QByteArray empresa = R"({"nome": "Padaria Belém Ltda", "fantasia": "", "logradouro": "Av Nazaré",
        "numero": "10", "bairro": "Nazaré", "municipio": "Belém", "uf": "PA", "cep": "66.035-000",
        "email": "padaria@belem.com.br", "complemento": ""})";
    QByteArray semEmail = empresa;
    semEmail.replace(R"("email": "padaria@belem.com.br", )", "");
    struct Caso
    {
        const char *nome;
        QByteArray resposta;
        bool mudo;
        bool preenche;
    };
    const Caso casos[] = {
        {"full answer", test::respostaHttp(200, empresa), false, true},
        {"status 500 with the company", test::respostaHttp(500, empresa), false, true},
        {"no e-mail", test::respostaHttp(200, semEmail), false, false},
        {"service down", test::respostaHttp(503, "<html>Service Unavailable</html>"), false, false},
        {"no answer", {}, true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        test::LocalHttpServer servidor(c.resposta, c.mudo);
        HttpClient http(300, 600);
        TDMRotinas rotinas;
        rotinas.UrlCnpj = servidor.url("/v1/cnpj");
        novaCompleta(QStringLiteral("DIGITADO"));
        poe(p(), "TIPO", QStringLiteral("JURÍDICA"));
        poe(p(), "CNPJ", QStringLiteral("11.222.333/0001-81"));
        if (c.preenche) {
            EXPECT_FALSE(cadastro->buscaCnpj(rotinas, http).has_value());
            EXPECT_EQ(s(p(), "RAZAO"), QStringLiteral("PADARIA BELÉM LTDA"));
            EXPECT_EQ(s(p(), "FANTASIA"), QStringLiteral("PADARIA BELÉM LTDA"));
            EXPECT_EQ(s(p(), "MUNICIPIO"), QStringLiteral("BELÉM"));
            EXPECT_EQ(f(p(), "CODMUN").asInteger(), 1501402);
            EXPECT_EQ(s(p(), "CEP"), QStringLiteral("66035000"));
        } else {
            EXPECT_THROW(cadastro->buscaCnpj(rotinas, http), ErroConsulta);
            EXPECT_EQ(s(p(), "RAZAO"), QStringLiteral("DIGITADO"));
            EXPECT_EQ(s(p(), "ENDERECO"), QStringLiteral("RUA DAS FLORES"));
            EXPECT_EQ(s(p(), "CEP"), QStringLiteral("66010000"));
        }
        EXPECT_TRUE(servidor.recebido.startsWith("GET /v1/cnpj/11222333000181 "));
        cadastro->cancela();
    }
}

// A save the database refuses (the person was deleted at another terminal) undoes the contact
// posted with it and leaves both being written, as they were.
TEST_F(CadastroPessoaTest, FailedSavePutsThePersonAndTheContactBack)
{
    novaCompleta();
    const qint64 pessoa = f(p(), "CODIGO").asInteger();
    ASSERT_FALSE(cadastro->grava().has_value());
    p().edit();
    ASSERT_FALSE(cadastro->novoContato().has_value());
    Query &c = cadastro->qryContato;
    poe(c, "TITULO", QStringLiteral("LIGAR"));
    p().edit();
    poe(p(), "FONE1", QStringLiteral("9132221111"));
    sql(QStringLiteral("delete from PESSOA where CODIGO = %1").arg(pessoa));

    EXPECT_THROW(cadastro->grava(), db::DbError);
    EXPECT_EQ(c.state(), Query::State::Insert);
    EXPECT_EQ(s(c, "TITULO"), QStringLiteral("LIGAR"));
    EXPECT_EQ(f(c, "FK_PESSOA").asInteger(), pessoa);
    EXPECT_TRUE(c.isEmpty()) << "no contact shown that the database does not have";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA_CONTATO where FK_PESSOA = %1").arg(pessoa)), 0);
    EXPECT_EQ(p().state(), Query::State::Edit);
    EXPECT_EQ(s(p(), "FONE1"), QStringLiteral("9132221111"));
}
