#include "AjustesBoleto.h"

#include "boleto/ErroBoleto.h"
#include "db/Query.h"

namespace tavo {

namespace {

QString bruto(db::Query &q, const char *coluna) { return db::textOf(q, coluna); }
QString aparado(db::Query &q, const char *coluna) { return bruto(q, coluna).trimmed(); }

boleto::Cedente leCedente(db::Query &q)
{
    boleto::Cedente c;
    c.nome = bruto(q, "EMP_RAZAOSOCIAL");
    c.documento = aparado(q, "EMP_CNPJ");
    const std::optional<boleto::TipoPessoa> tipo = boleto::tipoPessoaDoDocumento(c.documento);
    if (!tipo)
        throw boleto::ErroBoleto(QStringLiteral("O CNPJ/CPF da empresa (\"%1\") não é válido para o cedente do "
                                                "boleto: informe um CPF de 11 dígitos ou um CNPJ de 14 caracteres "
                                                "no cadastro da empresa.")
                                     .arg(c.documento));
    c.tipoPessoa = *tipo;
    c.codigoCedente = aparado(q, "CODCEDENTE");
    c.convenio = bruto(q, "CONVENIO");
    c.modalidade = aparado(q, "MODALIDADE");
    c.carteira = bruto(q, "CARTEIRA");
    c.agencia = aparado(q, "AGENCIA");
    c.agenciaDigito = bruto(q, "AGENCIAD");
    c.agenciaContaDigito = c.agenciaDigito;
    c.conta = aparado(q, "CONTA");
    c.contaDigito = aparado(q, "CONTADIG");
    c.logradouro = bruto(q, "EMP_ENDERECO");
    c.complemento = bruto(q, "EMP_COMPLEMENTO");
    c.bairro = bruto(q, "EMP_BAIRRO");
    c.cidade = bruto(q, "CIDADE");
    c.cep = bruto(q, "EMP_CEP");
    c.uf = bruto(q, "EMP_UF");
    c.telefone = bruto(q, "EMP_TELEFONE");
    return c;
}

} // namespace

boleto::ConfiguracaoBoleto ConfiguracaoDaCobranca(db::Query &q, const QString &pastaLogos)
{
    boleto::ConfiguracaoBoleto b;
    b.leiaute = boleto::leiauteDoAjuste(bruto(q, "CNAB"));
    b.tamanhoNossoNumero = 7;
    b.tipoCobranca = aparado(q, "TIPOCOBRANCA");
    b.codigoBanco = aparado(q, "CODBANCO");
    b.localPagamento = bruto(q, "LOCALPAGTO");
    b.especieDocumento = aparado(q, "ESPECIEDOC");
    b.aceite = aparado(q, "COBACEITE");
    b.instrucao1 = bruto(q, "INSTRUCAO1");
    b.instrucao2 = bruto(q, "INSTRUCAO2");
    b.cedente = leCedente(q);
    b.pastaRetorno = bruto(q, "DIRRECEBE");
    b.pastaRemessa = bruto(q, "DIRENVIA");
    b.pastaLogos = pastaLogos;
    return b;
}

Currency TotalDoTitulo(db::Query &q)
{
    const auto valor = [&](const char *nome) { return q.fieldByName(QLatin1String(nome)).asCurrency(); };
    return valor("VALOR") + valor("VLACRESCIMO") + valor("VLJURO") - valor("VLDESCONTO");
}

boleto::Titulo TituloDoReceber(db::Query &q)
{
    boleto::Titulo t;
    const QString codigo = db::textOf(q, "CODIGO");
    const QString doc = aparado(q, "DOC");
    t.numeroDocumento = doc.isEmpty() ? codigo : doc;
    const db::Field &nossoNumero = q.fieldByName(QStringLiteral("NBOLETO"));
    if (nossoNumero.isNull() || nossoNumero.asInteger() <= 0)
        throw boleto::ErroBoleto(QStringLiteral("O título %1 não tem o número do boleto (nosso número).").arg(codigo));
    t.nossoNumero = nossoNumero.asInteger();
    t.emissao = q.fieldByName(QStringLiteral("DATA")).asDate();
    t.vencimento = q.fieldByName(QStringLiteral("DTVENCIMENTO")).asDate();
    t.valor = TotalDoTitulo(q);
    boleto::Sacado &s = t.sacado;
    s.nome = aparado(q, "RAZAO");
    s.documento = aparado(q, "CNPJ");
    const QString numero = aparado(q, "NUMERO");
    s.logradouro = aparado(q, "ENDERECO") + (numero.isEmpty() ? QString() : QStringLiteral(", ") + numero);
    s.bairro = aparado(q, "BAIRRO");
    s.cidade = aparado(q, "MUNICIPIO");
    s.uf = aparado(q, "UF");
    s.cep = aparado(q, "CEP");
    return t;
}

} // namespace tavo
