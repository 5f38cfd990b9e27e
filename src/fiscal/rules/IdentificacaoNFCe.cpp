#include "IdentificacaoNFCe.h"

#include "ErroNFCe.h"
#include "Mascaras.h"
#include "MontagemNFCe.h"
#include "NumeracaoNFCe.h"
#include "db/Query.h"

namespace tavo {

namespace {

const QString kCliente = QStringLiteral(
    "select vm.CPF_NOTA, p.CODIGO as PESSOA, p.CNPJ, p.RAZAO, p.FONE1, p.CEP, p.ENDERECO, p.NUMERO, p.BAIRRO, "
    "p.CODMUN, p.MUNICIPIO, p.UF from VENDAS_MASTER vm left join PESSOA p on p.CODIGO = vm.ID_CLIENTE "
    "where vm.CODIGO = :VENDA");
const QString kEntrega = QStringLiteral(
    "select e.CEP, e.ENDERECO, e.NUMERO, e.BAIRRO, e.CODMUN, e.MUNICIPIO, e.UF from VENDAS_MASTER vm "
    "join ENDERECO e on e.CODIGO = vm.ID_ENDERECO where vm.CODIGO = :VENDA and vm.ID_ENDERECO > 0");
const QString kLocal = QStringLiteral(
    "select CNPJ, RAZAO, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF from PESSOA "
    "where (CLI = 'S' or PARC = 'S') and coalesce(CCF, 'N') <> 'S' and CNPJ = :CNPJ order by RAZAO");
const QString kCidades = QStringLiteral("select CODIGO, DESCRICAO, UF from CIDADE order by DESCRICAO");

// The address parts of a row.
void poeEndereco(db::Query &q, TDestinatarioNFCe &d)
{
    d.CEP = db::textOf(q, "CEP");
    d.ENDERECO = db::textOf(q, "ENDERECO");
    d.NUMERO = db::textOf(q, "NUMERO");
    d.BAIRRO = db::textOf(q, "BAIRRO");
    d.CODMUN = int(q.fieldByName(QStringLiteral("CODMUN")).asInteger());
    d.MUNICIPIO = db::textOf(q, "MUNICIPIO");
    d.UF = db::textOf(q, "UF");
}

TDestinatarioNFCe daPessoa(db::Query &q)
{
    TDestinatarioNFCe d;
    d.CNPJ_CPF = db::textOf(q, "CNPJ");
    d.RAZAO = db::textOf(q, "RAZAO");
    poeEndereco(q, d);
    return d;
}

void soEndereco(TDestinatarioNFCe &d, const TDestinatarioNFCe &de)
{
    d.CEP = de.CEP;
    d.ENDERECO = de.ENDERECO;
    d.NUMERO = de.NUMERO;
    d.BAIRRO = de.BAIRRO;
    d.CODMUN = de.CODMUN;
    d.MUNICIPIO = de.MUNICIPIO;
    d.UF = de.UF;
}

} // namespace

QString TIdentificacaoNFCe::MsgEntregaSemDocumento()
{
    return QStringLiteral("PEDIDO DE ENTREGA: A NFC-e DE ENTREGA EM DOMICÍLIO PRECISA DO CPF OU CNPJ DO DESTINATÁRIO.\n"
                          "INFORME O DOCUMENTO E GRAVE A IDENTIFICAÇÃO (F5).");
}

QString TIdentificacaoNFCe::MsgEntregaSemEndereco()
{
    return QStringLiteral("PEDIDO DE ENTREGA: A NFC-e DE ENTREGA EM DOMICÍLIO PRECISA DO ENDEREÇO COMPLETO DO "
                          "DESTINATÁRIO (ENDEREÇO, BAIRRO, CÓDIGO DO MUNICÍPIO, MUNICÍPIO E UF).\n"
                          "COMPLETE O ENDEREÇO E GRAVE A IDENTIFICAÇÃO (F5).");
}

TDestinatarioNFCe TIdentificacaoNFCe::DoCliente(int venda)
{
    db::Query q(m_conexao);
    q.setSql(kCliente);
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(venda);
    q.open();
    if (q.isEmpty())
        return {};
    TDestinatarioNFCe d;
    if (!q.fieldByName(QStringLiteral("PESSOA")).isNull()) {
        d = daPessoa(q);
        d.FONE = db::textOf(q, "FONE1");
    }
    const QString cpfNota = SemMascara(db::textOf(q, "CPF_NOTA"));
    if (!cpfNota.isEmpty() && cpfNota != SemMascara(d.CNPJ_CPF)) {
        // Someone other than the customer of record: only the document is theirs.
        if (!d.CNPJ_CPF.trimmed().isEmpty())
            d = {};
        d.CNPJ_CPF = ComMascara(cpfNota);
    }
    PoeEnderecoDeEntrega(venda, d);
    return d;
}

void TIdentificacaoNFCe::PoeEnderecoDeEntrega(int venda, TDestinatarioNFCe &destinatario)
{
    if (const std::optional<TDestinatarioNFCe> entrega = EnderecoDeEntrega(venda))
        soEndereco(destinatario, *entrega);
}

std::optional<TDestinatarioNFCe> TIdentificacaoNFCe::EnderecoDeEntrega(int venda)
{
    db::Query q(m_conexao);
    q.setSql(kEntrega);
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(venda);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    TDestinatarioNFCe d;
    poeEndereco(q, d);
    return d;
}

TIdentificacaoNFCe::TEntrega TIdentificacaoNFCe::Entrega(int venda, const TDestinatarioNFCe &destinatario)
{
    TEntrega r;
    const std::optional<TDestinatarioNFCe> doPedido = EnderecoDeEntrega(venda);
    r.entrega = doPedido.has_value();
    if (EnderecoCompleto(destinatario))
        r.endereco = destinatario;
    else if (doPedido && EnderecoCompleto(*doPedido))
        r.endereco = doPedido;
    return r;
}

QString TIdentificacaoNFCe::FaltaParaEmitir(int venda, const TDestinatarioNFCe &destinatario)
{
    // A CF-e takes its consumer from the sale's rows and has no delivery rule.
    if (ModeloDaVenda(m_conexao, venda, TipoAplicativoDaVenda(m_conexao, venda)) != QLatin1String("65"))
        return {};
    TDocumentoDestinatario documento;
    try {
        documento = documentoDestinatario(destinatario.CNPJ_CPF);
    } catch (const ErroNFCe &e) {
        return e.mensagem();
    }
    const TEntrega entrega = Entrega(venda, destinatario);
    if (!entrega.entrega)
        return {};
    if (documento.vazio())
        return MsgEntregaSemDocumento();
    if (!entrega.endereco)
        return MsgEntregaSemEndereco();
    return {};
}

bool TIdentificacaoNFCe::EnderecoCompleto(const TDestinatarioNFCe &d)
{
    return !d.ENDERECO.trimmed().isEmpty() && !d.BAIRRO.trimmed().isEmpty() && d.CODMUN > 0
           && !d.MUNICIPIO.trimmed().isEmpty() && d.UF.trimmed().size() == 2;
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
