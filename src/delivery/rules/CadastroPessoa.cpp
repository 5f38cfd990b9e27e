#include "CadastroPessoa.h"

#include "Abort.h"
#include "ConsultaCadastro.h"
#include "DMRotinas.h"
#include "Dados.h"
#include "Mascaras.h"
#include "db/Connection.h"
#include "dfe/ValidadorDocumento.h"
#include "dialog/DialogSeam.h"
#include "net/ConsultaCep.h"
#include "sys/Clock.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tavo {

namespace {

using db::Query;

const QString Confirmacao = QStringLiteral("Confirmação");

// The person's one row: the record never opens the whole table to edit one person. The cast
// lets the key be NULL, which a new person opens on: no row.
const QString SqlPessoa = QStringLiteral("select * from PESSOA where CODIGO = cast(:codigo as integer)");
const QString SqlEnderecos = QStringLiteral("select * from ENDERECO where FK_PESSOA = :codigo order by CODIGO");
const QString SqlContatos =
    QStringLiteral("select * from PESSOA_CONTATO where FK_PESSOA = :codigo order by data_hora DESC ,codigo");

db::Field &campo(Query &q, const char *nome)
{
    return q.fieldByName(QString::fromLatin1(nome));
}

QString texto(Query &q, const char *nome)
{
    return campo(q, nome).asString();
}

// A text into a text column, cut to the column's width: what a lookup answers may be longer.
void poe(Query &q, const char *nome, const QString &valor)
{
    db::Field &f = campo(q, nome);
    f.setAsString(f.size() > 0 ? valor.left(f.size()) : valor);
}

// Lookup values are stored upper-cased in full ("São" becomes "SÃO"), so the city matches CIDADE.
QString maiusculas(const QString &valor)
{
    return valor.trimmed().toUpper();
}

// A document's letters and digits (the alphanumeric CNPJ has letters), without its punctuation.
QString semPontuacao(const QString &documento)
{
    QString r;
    for (QChar c : documento)
        if (c.isLetterOrNumber())
            r += c;
    return r;
}

// No document: nothing typed (a mask's literals alone) or a placeholder of zeros
// ("000.000.000-00", "00.000.000/0000-00").
bool semDocumento(const QString &documento)
{
    const QString s = semPontuacao(documento);
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

bool soDigitos(const QString &t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void abrePessoa(TDados &d, const db::Value &codigo)
{
    Query &p = d.qryPessoas;
    p.close();
    if (p.sql() != SqlPessoa)
        p.setSql(SqlPessoa);
    p.setUpdateTable(QStringLiteral("PESSOA"));
    p.paramByName(QStringLiteral("codigo")).setValue(codigo);
    p.open();
}

void defineChave(Query &q, qint64 codigo)
{
    if (q.isEditing())
        q.cancel();
    q.close();
    q.paramByName(QStringLiteral("codigo")).setAsInteger(codigo);
    q.open();
}

// Runs the statement once for each row key (:codigo), with the person's key (:pessoa) when given.
void porCodigo(db::Connection &conexao, const char *sql, const QList<qint64> &codigos,
               std::optional<qint64> pessoa = std::nullopt)
{
    Query q(conexao);
    q.setSql(QString::fromLatin1(sql));
    for (qint64 c : codigos) {
        if (pessoa)
            q.paramByName(QStringLiteral("pessoa")).setAsInteger(*pessoa);
        q.paramByName(QStringLiteral("codigo")).setAsInteger(c);
        q.execSql();
    }
}

// A row being written, kept so that it can be put back when the transaction that posted it is
// undone: the dataset would otherwise show as saved what the database no longer has.
struct EmEdicao
{
    Query::State estado = Query::State::Browse;
    std::vector<db::Value> valores;
};

EmEdicao guarda(Query &q)
{
    EmEdicao e{q.state(), {}};
    if (q.isEditing())
        for (int i = 0; i < q.fieldCount(); ++i)
            e.valores.push_back(q.field(i).value());
    return e;
}

void retoma(Query &q, const EmEdicao &e)
{
    if (e.estado == Query::State::Browse || q.isEditing())
        return;  // it was not being written, or its post failed and left it as it was
    q.refresh();
    if (e.estado == Query::State::Insert) {
        // the row comes back as it was: its start's own work (saving the person) is not run again
        Query::Event antes = std::exchange(q.beforeInsert, nullptr);
        try {
            q.append();
        } catch (...) {
            q.beforeInsert = std::move(antes);
            throw;
        }
        q.beforeInsert = std::move(antes);
    } else {
        db::Field &chave = campo(q, "CODIGO");
        if (!q.locate(QStringLiteral("CODIGO"), e.valores[size_t(chave.index())]))
            return;
        q.edit();
    }
    for (int i = 0; i < q.fieldCount(); ++i)
        if (!q.field(i).isCalculated())
            q.field(i).setValue(e.valores[size_t(i)]);
}

std::optional<RecusaPessoa> recusa(const QString &mensagem, const char *campo)
{
    return RecusaPessoa{mensagem, QString::fromLatin1(campo)};
}

} // namespace

void IncluiPessoa(TDados &dados, const QString &textoPesquisa)
{
    abrePessoa(dados, db::Value{});
    Query &p = dados.qryPessoas;
    p.append();  // the data module's defaults, and the key, given once here
    // The texts a person must have start empty, never NULL: a contact or an address saves the
    // person before the user has typed them all.
    for (const char *coluna : {"RAZAO", "FANTASIA", "IE", "ENDERECO", "COMPLEMENTO", "BAIRRO", "MUNICIPIO",
                               "UF", "CEP"})
        if (campo(p, coluna).isNull())
            campo(p, coluna).setAsString(QStringLiteral(""));
    if (campo(p, "CODMUN").isNull())
        campo(p, "CODMUN").setAsInteger(0);
    poe(p, "TIPO", PessoaFisica);
    poe(p, "REGIME_TRIBUTARIO", QStringLiteral("SIMPLES"));
    poe(p, "NUMERO", QStringLiteral("0"));
    poe(p, "CNPJ", QStringLiteral("000.000.000-00"));

    const QString busca = textoPesquisa.trimmed();
    if (soDigitos(busca)) {
        poe(p, "CELULAR1", busca);
    } else if (!busca.isEmpty()) {
        poe(p, "RAZAO", busca.toUpper());
        poe(p, "FANTASIA", busca.toUpper());
    }
}

void AlteraPessoa(TDados &dados, int codigo)
{
    abrePessoa(dados, qint64(codigo));
    if (dados.qryPessoas.isEmpty())
        throw std::runtime_error("Pessoa não encontrada!");
    dados.qryPessoas.edit();
}

TCadastroPessoa::TCadastroPessoa(TDados &dados) : qryEndereco(dados.Conexao), qryContato(dados.Conexao), m_dados(dados)
{
    qryEndereco.setSql(SqlEnderecos);
    qryEndereco.setUpdateTable(QStringLiteral("ENDERECO"));
    qryEndereco.setNumberedKey(QStringLiteral("CODIGO"));
    qryEndereco.onNewRecord = [this](Query &q) {
        campo(q, "CODIGO").setAsInteger(m_dados.Numerador(QStringLiteral("ENDERECO")));
        campo(q, "FK_PESSOA").setValue(campo(pessoa(), "CODIGO").value());
        Query &empresa = m_dados.qryEmpresa;
        if (empresa.isActive() && !empresa.isEmpty()) {
            campo(q, "CODMUN").setValue(campo(empresa, "ID_CIDADE").value());
            poe(q, "MUNICIPIO", texto(empresa, "CIDADE"));
            poe(q, "UF", texto(empresa, "UF"));
        }
    };
    qryEndereco.beforePost = [](Query &q) { LimparControles(q); };
    qryEndereco.afterPost = [this](Query &q) {
        if (pessoaNova())
            m_enderecosDaNova.append(campo(q, "CODIGO").asInteger());
        m_dados.Conexao.commit();
    };
    qryEndereco.afterDelete = [this](Query &) { m_dados.Conexao.commit(); };

    qryContato.setSql(SqlContatos);
    qryContato.setUpdateTable(QStringLiteral("PESSOA_CONTATO"));
    qryContato.setNumberedKey(QStringLiteral("CODIGO"));
    // A contact started by other means than novoContato (a grid's navigator) saves the person
    // first all the same: a refusal is raised with its message, a question answered No aborts.
    qryContato.beforeInsert = [this](Query &) {
        if (auto r = gravaAntesDoContato()) {
            if (r->mensagem.isEmpty())
                Abort();
            throw std::runtime_error(r->mensagem.toStdString());
        }
    };
    qryContato.onNewRecord = [this](Query &q) {
        campo(q, "FK_PESSOA").setValue(campo(pessoa(), "CODIGO").value());
        campo(q, "DATA_HORA").setAsDateTime(Clock::now());
        campo(q, "FK_USUARIO").setAsInteger(m_dados.idUsuario);
        campo(q, "FK_EMPRESA").setAsInteger(m_dados.idEmpresa);
    };
    qryContato.afterPost = [this](Query &q) {
        if (pessoaNova())
            m_contatosDaNova.append(campo(q, "CODIGO").asInteger());
        m_dados.Conexao.commit();
    };
    qryContato.afterDelete = [this](Query &) { m_dados.Conexao.commit(); };
}

db::Query &TCadastroPessoa::pessoa()
{
    return m_dados.qryPessoas;
}

bool TCadastroPessoa::pessoaNova()
{
    return pessoa().state() == Query::State::Insert;
}

void TCadastroPessoa::abre()
{
    const qint64 codigo = campo(pessoa(), "CODIGO").asInteger();
    defineChave(qryEndereco, codigo);
    defineChave(qryContato, codigo);
}

// ---- the save -------------------------------------------------------------------------------

std::optional<RecusaPessoa> TCadastroPessoa::verifica()
{
    Query &p = pessoa();
    const qint64 codigo = campo(p, "CODIGO").asInteger();
    const QString razao = texto(p, "RAZAO");
    const QString documento = texto(p, "CNPJ");

    if (!razao.trimmed().isEmpty()) {
        Query q(m_dados.Conexao);
        q.setSql(QStringLiteral("select first 1 CODIGO from PESSOA where RAZAO = :razao and CODIGO <> :cod"));
        q.paramByName(QStringLiteral("razao")).setAsString(razao);
        q.paramByName(QStringLiteral("cod")).setAsInteger(codigo);
        q.open();
        if (!q.isEmpty()
            && !ui::ask(Confirmacao, QStringLiteral("Já existe pessoa cadastrada com este NOME!\nDeseja Continuar?")))
            return recusa({}, "RAZAO");
    }

    // The same document however it was punctuated when stored.
    if (!semDocumento(documento)) {
        Query q(m_dados.Conexao);
        q.setSql(QStringLiteral(
            "select first 1 CODIGO, RAZAO from PESSOA "
            "where replace(replace(replace(replace(CNPJ, '.', ''), '-', ''), '/', ''), ' ', '') = :documento "
            "and CODIGO <> :cod order by CODIGO"));
        q.paramByName(QStringLiteral("documento")).setAsString(semPontuacao(documento));
        q.paramByName(QStringLiteral("cod")).setAsInteger(codigo);
        q.open();
        if (!q.isEmpty()) {
            const QString existe = QStringLiteral("Já existe pessoa cadastrada com este CPF/CNPJ!");
            if (db::textOf(m_dados.qryEmpresa, "BLOQUEAR_CPF") == QLatin1String("S"))
                return recusa(existe + QLatin1Char('\n') + texto(q, "RAZAO"), "CNPJ");
            if (!ui::ask(Confirmacao, existe + QStringLiteral("\nDeseja Continuar?")))
                return recusa({}, "CNPJ");
        }
    }

    const QString tipo = texto(p, "TIPO").trimmed();
    if (tipo.isEmpty())
        return recusa(QStringLiteral("Digite o Tipo de Pessoa!"), "TIPO");
    if (semPontuacao(documento).isEmpty())
        return recusa(QStringLiteral("Digite o CNPJ!"), "CNPJ");

    if (!semDocumento(documento) && (tipo == PessoaFisica || tipo == PessoaJuridica)) {
        const QString erro = dfe::validaDocumento(tipo == PessoaFisica ? dfe::TipoDocumento::CPF : dfe::TipoDocumento::CNPJ,
                                                  documento);
        if (!erro.isEmpty())
            return recusa(erro, "CNPJ");
    }
    const QString ie = texto(p, "IE").trimmed();
    if (tipo == PessoaJuridica && ie != QLatin1String("0")) {
        const QString erro = dfe::validaDocumento(dfe::TipoDocumento::InscricaoEstadual, ie, texto(p, "UF").trimmed());
        if (!erro.isEmpty())
            return recusa(erro, "IE");
    }

    struct Obrigatorio
    {
        const char *coluna;
        const char *mensagem;
        const char *foco;
    };
    static const Obrigatorio obrigatorios[] = {
        {"RAZAO", "Digite o NOME!", "RAZAO"},
        {"ENDERECO", "Digite o ENDEREÇO!", "ENDERECO"},
        {"NUMERO", "Digite o NÚMERO!", "NUMERO"},
        {"BAIRRO", "Digite o BAIRRO!", "BAIRRO"},
        {"MUNICIPIO", "Digite o MUNICIPIO!", "CODMUN"},
        {"CEP", "Digite o CEP!", "CEP"},
        {"UF", "Digite o UF!", "UF"},
        {"ISENTO", "Informe o Tipo de Contribuinte!", "ISENTO"},
        {"REGIME_TRIBUTARIO", "Informe o Regime Tributário da Pessoa!", "REGIME_TRIBUTARIO"},
    };
    for (const Obrigatorio &o : obrigatorios) {
        QString valor = texto(p, o.coluna).trimmed();
        if (qstrcmp(o.coluna, "CEP") == 0)
            valor = ExtrairDigitos(valor);  // a mask's literals alone are no CEP
        if (valor.isEmpty())
            return recusa(QString::fromUtf8(o.mensagem), o.foco);
    }
    return std::nullopt;
}

std::optional<RecusaPessoa> TCadastroPessoa::grava()
{
    if (!pessoa().isEditing())
        return std::nullopt;
    if (auto r = verifica())
        return r;
    gravaPessoa(true);
    return std::nullopt;
}

// Posts (a contact being edited and) the person in one transaction. When the transaction fails,
// both are put back as they were being written.
void TCadastroPessoa::gravaPessoa(bool comContato)
{
    Query &p = pessoa();
    const qint64 chaveDada = campo(p, "CODIGO").asInteger();
    const EmEdicao pessoaAntes = guarda(p);
    const EmEdicao contatoAntes = comContato ? guarda(qryContato) : EmEdicao{};
    try {
        db::inTransaction(m_dados.Conexao, [&] { postaPessoa(comContato); });
    } catch (...) {
        try {
            retoma(qryContato, contatoAntes);
            retoma(p, pessoaAntes);
        } catch (...) {
            // the first failure is the one to show
        }
        throw;
    }
    m_enderecosDaNova.clear();
    m_contatosDaNova.clear();
    const qint64 chave = campo(p, "CODIGO").asInteger();
    p.paramByName(QStringLiteral("codigo")).setAsInteger(chave);  // a refresh finds the person
    if (chave != chaveDada) {
        defineChave(qryEndereco, chave);
        defineChave(qryContato, chave);
    }
}

// When the back office took a new person's key meanwhile (it numbers by largest plus one), the
// insert takes another one, and the addresses and contacts made for the person follow it.
void TCadastroPessoa::postaPessoa(bool comContato)
{
    Query &p = pessoa();
    const bool nova = pessoaNova();
    const qint64 chaveDada = campo(p, "CODIGO").asInteger();
    if (comContato && qryContato.isEditing())
        qryContato.post();
    p.post();
    const qint64 chave = campo(p, "CODIGO").asInteger();
    if (!nova || chave == chaveDada)
        return;
    porCodigo(m_dados.Conexao, "update ENDERECO set FK_PESSOA = :pessoa where CODIGO = :codigo", m_enderecosDaNova,
              chave);
    porCodigo(m_dados.Conexao, "update PESSOA_CONTATO set FK_PESSOA = :pessoa where CODIGO = :codigo",
              m_contatosDaNova, chave);
}

void TCadastroPessoa::cancela()
{
    Query &p = pessoa();
    const bool nova = pessoaNova();
    if (qryContato.isEditing())
        qryContato.cancel();
    if (qryEndereco.isEditing())
        qryEndereco.cancel();
    if (nova && !(m_enderecosDaNova.isEmpty() && m_contatosDaNova.isEmpty())) {
        db::inTransaction(m_dados.Conexao, [&] {
            porCodigo(m_dados.Conexao, "delete from ENDERECO where CODIGO = :codigo", m_enderecosDaNova);
            porCodigo(m_dados.Conexao, "delete from PESSOA_CONTATO where CODIGO = :codigo", m_contatosDaNova);
            p.cancel();
        });
    }
    if (p.isEditing())
        p.cancel();
    if (nova) {
        m_enderecosDaNova.clear();
        m_contatosDaNova.clear();
        if (qryEndereco.isActive())
            qryEndereco.refresh();
        if (qryContato.isActive())
            qryContato.refresh();
    }
}

// ---- addresses ------------------------------------------------------------------------------

bool TCadastroPessoa::podeEnderecoPrincipal() const
{
    return qryEndereco.isActive() && qryEndereco.isEmpty() && !qryEndereco.isEditing();
}

bool TCadastroPessoa::podeNovoEndereco() const
{
    return qryEndereco.isActive() && (!qryEndereco.isEmpty() || qryEndereco.isEditing());
}

void TCadastroPessoa::enderecoPrincipal()
{
    Query &p = pessoa();
    qryEndereco.append();
    poe(qryEndereco, "NOME", texto(p, "RAZAO"));
    for (const char *coluna : {"ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "MUNICIPIO", "UF", "CEP"})
        poe(qryEndereco, coluna, texto(p, coluna));
    campo(qryEndereco, "CODMUN").setValue(campo(p, "CODMUN").value());
    qryEndereco.post();
}

void TCadastroPessoa::novoEndereco()
{
    qryEndereco.append();
}

void TCadastroPessoa::gravaEndereco()
{
    if (qryEndereco.isEditing())
        qryEndereco.post();
}

// ---- contacts -------------------------------------------------------------------------------

std::optional<RecusaPessoa> TCadastroPessoa::gravaAntesDoContato()
{
    if (!pessoa().isEditing())
        return std::nullopt;
    if (auto r = verifica())
        return r;
    gravaPessoa(false);
    return std::nullopt;
}

std::optional<RecusaPessoa> TCadastroPessoa::novoContato()
{
    if (auto r = gravaAntesDoContato())
        return r;
    qryContato.append();
    return std::nullopt;
}

// ---- automatic fills ------------------------------------------------------------------------

void TCadastroPessoa::saiuDoCelular1()
{
    Query &p = pessoa();
    if (campo(p, "WHATSAPP").value() == campo(p, "CELULAR1").value())
        return;
    p.edit();
    campo(p, "WHATSAPP").setValue(campo(p, "CELULAR1").value());
}

void TCadastroPessoa::saiuDoApelido()
{
    Query &p = pessoa();
    if (p.isEditing() && texto(p, "FANTASIA").trimmed().isEmpty())
        poe(p, "FANTASIA", texto(p, "RAZAO"));
}

Query &TCadastroPessoa::alvo(bool naPessoa)
{
    Query &q = naPessoa ? pessoa() : qryEndereco;
    if (!q.isEditing())
        q.edit();
    return q;
}

void TCadastroPessoa::saiuDaCidade(bool naPessoa)
{
    Query &alvoAtual = naPessoa ? pessoa() : qryEndereco;
    if (!alvoAtual.isActive() || campo(alvoAtual, "CODMUN").isNull())
        return;
    Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select DESCRICAO from CIDADE where CODIGO = :codigo"));
    q.paramByName(QStringLiteral("codigo")).setAsInteger(campo(alvoAtual, "CODMUN").asInteger());
    q.open();
    if (!q.isEmpty() && texto(q, "DESCRICAO") != texto(alvoAtual, "MUNICIPIO"))
        poe(alvo(naPessoa), "MUNICIPIO", texto(q, "DESCRICAO"));
}

void TCadastroPessoa::escolheuBairro(const QString &bairro, bool naPessoa)
{
    poe(alvo(naPessoa), "BAIRRO", bairro);
}

void TCadastroPessoa::preencheComCep(const EnderecoCep &endereco, bool naPessoa)
{
    Query &q = alvo(naPessoa);
    const QString rua =
        (endereco.tipoLogradouro.trimmed() + QLatin1Char(' ') + endereco.logradouro.trimmed()).trimmed();
    poe(q, "ENDERECO", maiusculas(rua));
    poe(q, "BAIRRO", maiusculas(endereco.bairro));
    poe(q, "COMPLEMENTO", maiusculas(endereco.complemento));
    poe(q, "MUNICIPIO", maiusculas(endereco.cidade));
    poe(q, "UF", maiusculas(endereco.uf));
    campo(q, "CODMUN").setAsInteger(m_dados.BuscaCodigoIbge(texto(q, "MUNICIPIO"), texto(q, "UF")));
}

std::optional<QString> TCadastroPessoa::preencheComCep(const QList<EnderecoCep> &enderecos, bool naPessoa)
{
    if (enderecos.isEmpty())
        return QStringLiteral("Nenhum Endereço encontrado");
    preencheComCep(enderecos.first(), naPessoa);
    return std::nullopt;
}

void TCadastroPessoa::preencheComRegistro(const TPessoa &registro)
{
    Query &p = alvo(true);
    poe(p, "RAZAO", maiusculas(registro.razao));
    poe(p, "FANTASIA", maiusculas(registro.fantasia.trimmed().isEmpty() ? registro.razao : registro.fantasia));
    poe(p, "ENDERECO", maiusculas(registro.logradouro));
    poe(p, "NUMERO", maiusculas(registro.numero));
    poe(p, "BAIRRO", maiusculas(registro.bairro));
    poe(p, "MUNICIPIO", maiusculas(registro.municipio));
    poe(p, "UF", maiusculas(registro.uf));
    poe(p, "CEP", ExtrairDigitos(registro.cep));
    poe(p, "EMAIL1", maiusculas(registro.email));
    campo(p, "CODMUN").setAsInteger(m_dados.BuscaCodigoIbge(texto(p, "MUNICIPIO"), texto(p, "UF")));

    const std::optional<CadastroContribuinte> cadastro =
        consultaCadastro().ConsultaIE(semPontuacao(texto(p, "CNPJ")), texto(p, "UF"));
    if (cadastro && p.isEditing()) {
        poe(p, "IE", ExtrairDigitos(cadastro->ie));
        poe(p, "REGIME_TRIBUTARIO", maiusculas(cadastro->regime));
    }
}

std::optional<RecusaPessoa> TCadastroPessoa::cnpjParaConsulta(QString &documento)
{
    Query &p = pessoa();
    const QString cnpj = texto(p, "CNPJ");
    if (texto(p, "TIPO").trimmed() != PessoaJuridica)
        return recusa(QStringLiteral("Não é possivel buscar informações de pessoas físicas!"), "CNPJ");
    if (semDocumento(cnpj))
        return recusa(QStringLiteral("Digite o CNPJ!"), "CNPJ");
    const QString erro = dfe::validaDocumento(dfe::TipoDocumento::CNPJ, cnpj);
    if (!erro.isEmpty())
        return recusa(erro, "CNPJ");
    documento = semPontuacao(cnpj);
    return std::nullopt;
}

std::optional<RecusaPessoa> TCadastroPessoa::buscaCnpj(TDMRotinas &rotinas, IHttpClient &http)
{
    QString documento;
    if (auto r = cnpjParaConsulta(documento))
        return r;
    rotinas.Pessoa.Clear();
    rotinas.BuscaCNPJ(documento, http);
    preencheComRegistro(rotinas.Pessoa);
    return std::nullopt;
}

} // namespace tavo
