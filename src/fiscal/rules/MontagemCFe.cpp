#include "MontagemCFe.h"

#include "Abort.h"
#include "ColunasFiscais.h"
#include "ErroNFCe.h"
#include "MontagemNFCe.h"
#include "constantes/TipoPagamento.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "dfe/Gtin.h"
#include "nfe/XmlNFe.h"
#include "sat/ErroSat.h"


namespace tavo {

namespace {

using colunas::abre;
using colunas::texto;
using colunas::valor;

using db::Query;

const QString ConsumidorFinal = QStringLiteral("CONSUMIDOR FINAL");

std::int64_t inteiro(Query &q, const char *coluna)
{
    const db::Field &f = q.fieldByName(QLatin1String(coluna));
    return f.isNull() ? 0 : f.asInteger();
}

void destinatario(db::Connection &conn, Query &m, Query &venda, sat::CupomCFe &cupom)
{
    Query p(conn);
    abre(p, QStringLiteral("SELECT FIRST 1 CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = :E"), "E",
         inteiro(m, "FKEMPRESA"));
    const bool padrao = !p.isEmpty() && !p.fieldByName(QStringLiteral("CLIENTE_PADRAO")).isNull()
                        && inteiro(p, "CLIENTE_PADRAO") == inteiro(venda, "ID_CLIENTE");
    QString documento;
    if (padrao) {
        documento = texto(venda, "CPF_NOTA");
        cupom.destNome = ConsumidorFinal;
    } else {
        documento = texto(m, "CPF_NOTA");
        Query pessoa(conn);
        abre(pessoa, QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = :ID"), "ID", inteiro(m, "ID_CLIENTE"));
        cupom.destNome = pessoa.isEmpty() ? QString() : texto(pessoa, "RAZAO");
    }
    const TDocumentoDestinatario d = documentoDestinatario(documento);
    cupom.destCpf = d.cpf;
    cupom.destCnpj = d.cnpj;
}

QString gtinDaLinha(Query &q)
{
    const QString g = nfe::digitos(texto(q, "COD_BARRA"));
    if (g.isEmpty())
        return {};
    const QString problema = dfe::validaGtin(g);
    if (!problema.isEmpty())
        throw ErroNFCe(QStringLiteral("GTIN inválido: %1 (item \"%2 - %3\")")
                           .arg(problema, texto(q, "ID_PRODUTO"), texto(q, "DESCRICAO")));
    return g;
}

// PIS and COFINS: CST 49 under Simples Nacional and for CSOSN 500, the line's CST otherwise;
// the rate as a fraction.
void contribuicao(Query &q, bool simples, const char *colCst, const char *colBase, const char *colAliq,
                  QString &cst, Currency &base, Currency &aliquota)
{
    cst = simples || texto(q, "CSOSN") == QLatin1String("500") ? QStringLiteral("49") : texto(q, colCst);
    const Currency a = valor(q, colAliq);
    if (a > Currency()) {
        base = valor(q, colBase);
        aliquota = a / Currency::fromInt(100);
    }
}

void itens(db::Connection &conn, int nfce, bool simples, sat::CupomCFe &cupom)
{
    Query q(conn);
    abre(q, QStringLiteral("SELECT D.*, P.DESCRICAO FROM NFCE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = "
                           "D.ID_PRODUTO WHERE D.FKVENDA = :C ORDER BY D.ITEM, D.CODIGO"),
         "C", nfce);
    for (; !q.eof(); q.next()) {
        sat::ItemCFe i;
        i.cProd = texto(q, "ID_PRODUTO");
        i.cEAN = gtinDaLinha(q);
        i.xProd = texto(q, "DESCRICAO");
        i.NCM = texto(q, "NCM");
        i.CFOP = texto(q, "CFOP");
        i.uCom = texto(q, "UNIDADE");
        i.qCom = valor(q, "QTD");
        i.vUnCom = valor(q, "PRECO");
        i.truncar = true;
        i.vDesc = valor(q, "VDESCONTO");
        i.vOutro = valor(q, "OUTROS");
        const QString cst = texto(q, "CST");
        i.orig = cst.left(1);
        i.cst = cst.mid(1, 2);
        i.csosn = texto(q, "CSOSN");
        i.pICMS = valor(q, "ALIQ_ICMS");
        contribuicao(q, simples, "CST_PIS", "BASE_PIS_ICMS", "ALIQ_PIS_ICMS", i.cstPis, i.vBcPis, i.pPis);
        contribuicao(q, simples, "CST_COFINS", "BASE_COFINS_ICMS", "ALIQ_COFINS_ICMS", i.cstCofins, i.vBcCofins,
                     i.pCofins);
        i.vItem12741 = valor(q, "TRIB_MUN") + valor(q, "TRIB_EST") + valor(q, "TRIB_FED");
        cupom.itens << i;
    }
}

// Each form above zero by its kind when they add up to the total; else one cash entry.
void pagamentos(db::Connection &conn, int venda, bool totaisIguais, Currency total, sat::CupomCFe &cupom)
{
    QList<sat::PagamentoCFe> mp;
    Currency soma;
    if (totaisIguais) {
        Query q(conn);
        abre(q, QStringLiteral("SELECT F.VALOR, COALESCE(P.TIPO, F.TIPO) AS TIPO FROM VENDAS_FPG F LEFT JOIN "
                               "FORMA_PAGAMENTO P ON P.CODIGO = F.ID_FORMA WHERE F.VENDAS_MASTER = :V ORDER BY F.CODIGO"),
             "V", venda);
        for (; !q.eof(); q.next()) {
            const QString codigo = codigoPagamentoCFe(texto(q, "TIPO"));
            const Currency v = valor(q, "VALOR");
            if (v > Currency() && !codigo.isEmpty()) {
                mp << sat::PagamentoCFe{codigo, v};
                soma += v;
            }
        }
    }
    if (soma != total)
        mp = {sat::PagamentoCFe{QStringLiteral("01"), total}};
    cupom.pagamentos = mp;
}

TCFeMontado monta(db::Connection &conn, const TEntradaCFe &entrada)
{
    if (entrada.idCaixa < 0 || entrada.idCaixa > 999)
        throw ErroNFCe(QStringLiteral("O número do caixa aberto (%1) não cabe no CF-e, que aceita de 0 a 999. "
                                      "Abra o caixa com outro código para emitir o cupom.")
                           .arg(entrada.idCaixa));
    Query m(conn);
    abre(m, QStringLiteral("SELECT * FROM NFCE_MASTER WHERE CODIGO = :C"), "C", entrada.nfce);
    if (m.isEmpty())
        throw ErroNFCe(QStringLiteral("Cupom fiscal %1 não encontrado.").arg(entrada.nfce));
    Query venda(conn);
    abre(venda, QStringLiteral("SELECT ID_CLIENTE, CPF_NOTA, TOTAL, TAXA_ENTREGA FROM VENDAS_MASTER WHERE CODIGO = :V"),
         "V", inteiro(m, "FK_VENDA"));
    if (venda.isEmpty())
        throw ErroNFCe(QStringLiteral("Venda %1 do cupom fiscal não encontrada.").arg(inteiro(m, "FK_VENDA")));

    TCFeMontado r;
    r.identificacao = entrada.identificacao;
    r.identificacao.numeroCaixa = entrada.idCaixa;
    sat::CupomCFe &cupom = r.cupom;
    destinatario(conn, m, venda, cupom);
    itens(conn, entrada.nfce, r.identificacao.regime == sat::RegimeTributario::SimplesNacional, cupom);
    if (cupom.itens.isEmpty())
        throw ErroNFCe(QStringLiteral("Não Existe Produto Cadastrado Para Venda!"));

    const Currency taxa = valor(venda, "TAXA_ENTREGA");
    cupom.vAcresSubtot = taxa;
    cupom.vCFeLei12741 = valor(m, "TRIB_MUN") + valor(m, "TRIB_EST") + valor(m, "TRIB_FED");
    const Currency total = valor(m, "TOTAL") + taxa;
    pagamentos(conn, int(inteiro(m, "FK_VENDA")), total == valor(venda, "TOTAL"), total, cupom);

    // Written once here: a code the device would refuse stops the build before it is sent.
    sat::dadosVendaCFe(cupom, r.identificacao);
    return r;
}

} // namespace

QString codigoPagamentoCFe(const QString &tipo)
{
    const std::optional<TipoPagamento> t = TipoPagamentoDe(tipo.trimmed().toUpper());
    if (!t)
        return {};
    switch (*t) {
    case TipoPagamento::Dinheiro: return QStringLiteral("01");
    case TipoPagamento::Cheque: return QStringLiteral("02");
    case TipoPagamento::CartaoCredito: return QStringLiteral("03");
    case TipoPagamento::CartaoDebito: return QStringLiteral("04");
    case TipoPagamento::Prazo:
    case TipoPagamento::CreditoLojaN:
    case TipoPagamento::CreditoLojaX: return QStringLiteral("05");
    case TipoPagamento::ValeRefeicao: return QStringLiteral("11");
    case TipoPagamento::ValePresente: return QStringLiteral("12");
    case TipoPagamento::Pix:
    case TipoPagamento::OutroV:
    case TipoPagamento::Outro: return QStringLiteral("99");
    }
    return {};
}

TCFeMontado MontarCFe(db::Connection &conn, const TEntradaCFe &entrada)
{
    try {
        return monta(conn, entrada);
    } catch (const sat::ErroSat &e) {
        throw ErroNFCe(e.mensagem());
    } catch (const db::DbError &e) {
        throw ErroNFCe(TextoDoErro(e));  // Firebird's text goes to the log
    }
}

} // namespace tavo
