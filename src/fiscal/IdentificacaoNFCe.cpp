#include "IdentificacaoNFCe.h"

#include "Mascaras.h"
#include "db/Query.h"

namespace tavo {

namespace {

const QString kCliente = QStringLiteral(
    "select p.CNPJ, p.RAZAO, p.FONE1, p.CEP, p.ENDERECO, p.NUMERO, p.BAIRRO, p.CODMUN, p.MUNICIPIO, p.UF "
    "from VENDAS_MASTER vm join PESSOA p on p.CODIGO = vm.ID_CLIENTE where vm.CODIGO = :VENDA");
const QString kLocal = QStringLiteral(
    "select CNPJ, RAZAO, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF from PESSOA "
    "where (CLI = 'S' or PARC = 'S') and coalesce(CCF, 'N') <> 'S' and CNPJ = :CNPJ order by RAZAO");
const QString kCidades = QStringLiteral("select CODIGO, DESCRICAO, UF from CIDADE order by DESCRICAO");

TDestinatarioNFCe daPessoa(db::Query &q)
{
    TDestinatarioNFCe d;
    d.CNPJ_CPF = db::textOf(q, "CNPJ");
    d.RAZAO = db::textOf(q, "RAZAO");
    d.CEP = db::textOf(q, "CEP");
    d.ENDERECO = db::textOf(q, "ENDERECO");
    d.NUMERO = db::textOf(q, "NUMERO");
    d.BAIRRO = db::textOf(q, "BAIRRO");
    d.CODMUN = int(q.fieldByName(QStringLiteral("CODMUN")).asInteger());
    d.MUNICIPIO = db::textOf(q, "MUNICIPIO");
    d.UF = db::textOf(q, "UF");
    return d;
}

} // namespace

TDestinatarioNFCe TIdentificacaoNFCe::DoCliente(int venda)
{
    db::Query q(m_conexao);
    q.setSql(kCliente);
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(venda);
    q.open();
    if (q.isEmpty())
        return {};
    TDestinatarioNFCe d = daPessoa(q);
    d.FONE = db::textOf(q, "FONE1");
    return d;
}

std::optional<TDestinatarioNFCe> TIdentificacaoNFCe::ProcuraLocal(const QString &documento)
{
    db::Query q(m_conexao);
    q.setSql(kLocal);
    q.paramByName(QStringLiteral("CNPJ")).setAsString(documento);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    TDestinatarioNFCe d = daPessoa(q);
    d.CNPJ_CPF = documento;
    d.FONE = ExtrairDigitos(db::textOf(q, "FONE1"));
    return d;
}

std::vector<TCidadeNFCe> TIdentificacaoNFCe::Cidades()
{
    db::Query q(m_conexao);
    q.setSql(kCidades);
    q.open();
    std::vector<TCidadeNFCe> cidades;
    cidades.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next())
        cidades.push_back({int(q.fieldByName(QStringLiteral("CODIGO")).asInteger()), db::textOf(q, "DESCRICAO"),
                           db::textOf(q, "UF")});
    return cidades;
}

bool TIdentificacaoNFCe::AplicaRegistro(const TConsultaCNPJ &empresa, TDestinatarioNFCe &destinatario)
{
    bool numero = false;
    const int codigo = empresa.codigoCidade.trimmed().toInt(&numero);
    if (!numero)
        return false;
    destinatario.RAZAO = empresa.razao;
    destinatario.ENDERECO = empresa.logradouro;
    destinatario.NUMERO = empresa.numero;
    destinatario.BAIRRO = empresa.bairro;
    destinatario.CODMUN = codigo;
    destinatario.MUNICIPIO = empresa.cidade;
    destinatario.UF = empresa.uf;
    destinatario.CEP = empresa.cep;
    destinatario.FONE = ExtrairDigitos(empresa.telefone);
    return true;
}

QString TIdentificacaoNFCe::SemMascara(const QString &documento)
{
    QString s;
    for (const QChar c : documento)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            s += c.toUpper();
    return s;
}

QString TIdentificacaoNFCe::ComMascara(const QString &documento)
{
    const QString s = SemMascara(documento);
    return AplicarMascara(s.size() > 11 ? QStringLiteral("##.###.###/####-##") : QStringLiteral("###.###.###-##"), s);
}

} // namespace tavo
