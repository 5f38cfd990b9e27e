#include "MontagemNFCe.h"

#include "Abort.h"
#include "ColunasFiscais.h"
#include "EmpresaFiscal.h"
#include "Dados.h"
#include "ErroNFCe.h"
#include "IdentificacaoNFCe.h"
#include "Rateio.h"
#include "RegrasNFCe.h"
#include "constantes/TipoPagamento.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "dfe/ValidadorDocumento.h"
#include "nfe/ErroNFe.h"
#include "nfe/XmlNFe.h"
#include "sys/Clock.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace tavo {

namespace {

using colunas::abre;
using colunas::texto;
using colunas::valor;

using db::Query;

const QString Sim = QStringLiteral("S");
const QString TextoCst20 = QStringLiteral(
    "Credito presumido na base de calculo do icms 77,5% de acordo com a resolução nº004 de 17 de janeiro de 2017");
const QString JustificativaOffline = QStringLiteral("Problema de conexão Internet");
const QString AvisoOffline = QStringLiteral("NFCe EMITIDA EM MODO DE CONTINGÊNCIA - MOTIVO:SEM INTERNET");
const QString QuebraLinha = QStringLiteral("\r\n");

[[noreturn]] void erro(const QString &mensagem)
{
    throw ErroNFCe(QStringLiteral("Erro:") + mensagem);
}

int inteiro(Query &q, const char *coluna)
{
    const db::Field &f = q.fieldByName(QLatin1String(coluna));
    return f.isNull() ? 0 : int(f.asInteger());
}

std::optional<Currency> opcional(Query &q, const char *coluna)
{
    const db::Field &f = q.fieldByName(QLatin1String(coluna));
    return f.isNull() ? std::nullopt : std::optional<Currency>(f.asCurrency());
}

// The product's origin as the layout codes it.
int origem(Query &q)
{
    const int o = inteiro(q, "ORIGEM");
    if (o >= 1 && o <= 6)
        return o;
    return o == 7 ? 8 : 0;
}

QString nomeProduto(Query &q)
{
    return QStringLiteral("%1 - %2").arg(q.fieldByName(QStringLiteral("ID_PRODUTO")).asString(), texto(q, "DESCRICAO_PRODUTO"));
}

// The item's ICMS by the company's regime. Base and value go only with the codes whose group
// carries them, so the totals, summed from the items, are what the items declare.
nfe::Icms icmsDoItem(Query &q, bool simples, bool *cst20)
{
    nfe::Icms i;
    i.orig = origem(q);
    if (simples) {
        i.cst = csosnDoDocumento(texto(q, "CSOSN"));
        return i;
    }
    static const QSet<QString> cst = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
    const QString gravado = texto(q, "CST");
    const QString c = cstIcmsDoDocumento(gravado);
    if (!cst.contains(c))
        erro(QStringLiteral("Produto %1: CST de ICMS \"%2\" não aceito na NFC-e. Corrija o cadastro do produto.")
                 .arg(nomeProduto(q), gravado));
    i.cst = c;
    *cst20 = *cst20 || c == QLatin1String("20");
    if (icmsTemBase(c)) {
        i.vBC = valor(q, "BASE_ICMS");
        i.pICMS = valor(q, "ALIQ_ICMS");
        i.vICMS = valor(q, "VALOR_ICMS");
    }
    return i;
}

nfe::PisCofins pisCofinsDoItem(Query &q, const char *nomeImposto, const char *colCst, const char *colBase,
                               const char *colAliq, const char *colValor)
{
    static const QSet<QString> aceitos = {"01", "02", "04", "05", "06", "07", "08", "09", "49", "99"};
    nfe::PisCofins p;
    p.cst = texto(q, colCst);
    if (!aceitos.contains(p.cst))
        erro(QStringLiteral("Produto %1: CST de %2 \"%3\" não aceito na NFC-e. Corrija o cadastro do produto.")
                 .arg(nomeProduto(q), QLatin1String(nomeImposto), p.cst));
    if (pisCofinsTemBase(p.cst)) {
        p.vBC = valor(q, colBase);
        p.aliquota = valor(q, colAliq);
        p.valor = valor(q, colValor);
    }
    return p;
}

// The CSTs whose group carries the exempted ICMS.
bool levaDesoneracao(const QString &cst)
{
    static const QSet<QString> com = {"20", "30", "40", "41", "50", "70", "90"};
    return com.contains(cst);
}

nfe::Pagamento pagamento(const QString &tPag, Currency v, const QString &descricao = {})
{
    nfe::Pagamento p;
    p.indPag = 0;
    p.tPag = tPag;
    p.vPag = v;
    if (tPag == QLatin1String("99"))
        p.xPag = descricao;
    // Cards and Pix take the card group; paid on a machine of its own, not integrated.
    if (tPag == QLatin1String("03") || tPag == QLatin1String("04") || tPag == QLatin1String("17"))
        p.card = nfe::Cartao{};
    return p;
}

// The layout's payment code of a form's TIPO letter; empty for a letter that pays nothing.
QString codigoPagamento(const QString &tipo)
{
    const std::optional<TipoPagamento> t = TipoPagamentoDe(tipo.trimmed().toUpper());
    if (!t)
        return {};
    switch (*t) {
    case TipoPagamento::Dinheiro: return QStringLiteral("01");
    case TipoPagamento::Cheque: return QStringLiteral("02");
    case TipoPagamento::CartaoCredito: return QStringLiteral("03");
    case TipoPagamento::CartaoDebito: return QStringLiteral("04");
    case TipoPagamento::Prazo: return QStringLiteral("05");
    case TipoPagamento::ValeRefeicao: return QStringLiteral("11");
    case TipoPagamento::ValePresente: return QStringLiteral("12");
    case TipoPagamento::Pix: return QStringLiteral("17");
    case TipoPagamento::Outro:
    case TipoPagamento::CreditoLojaN:
    case TipoPagamento::CreditoLojaX:
    case TipoPagamento::OutroV: return QStringLiteral("99");
    }
    return {};
}

// The payments: each chosen form above zero by its kind, the change on the cash entry (the
// amount tendered), so the payments less vTroco are vNF. When the forms do not add up to the
// document's total (a sale changed after payment) one cash entry of the total is declared.
void pagamentos(nfe::NotaFiscal &nota, const TPagamentoNFCe &pg, Currency vNF)
{
    QList<nfe::Pagamento> pag;
    Currency soma;
    for (const TPagamentoNFCe::Forma &f : pg.formas) {
        const QString codigo = codigoPagamento(f.tipo);
        if (f.valor <= Currency() || codigo.isEmpty())
            continue;
        pag << pagamento(codigo, f.valor, f.descricao);
        soma += f.valor;
    }
    if (soma != vNF) {
        pag.clear();
        if (vNF > Currency())
            pag << pagamento(QStringLiteral("01"), vNF);
    }
    if (pag.isEmpty()) {
        pag << pagamento(QStringLiteral("90"), Currency());  // nothing to pay
        nota.pag = pag;
        return;
    }
    if (pg.troco > Currency()) {
        for (nfe::Pagamento &p : pag) {
            if (p.tPag == QLatin1String("01")) {
                p.vPag += pg.troco;
                nota.vTroco = pg.troco;
                break;
            }
        }
    }
    nota.pag = pag;
}

// The recipient: the document, the name and the address given (none: no enderDest).
nfe::Destinatario destinatario(const TDestinatarioNFCe &d, const TDocumentoDestinatario &doc,
                               const std::optional<TDestinatarioNFCe> &endereco)
{
    nfe::Destinatario r;
    r.CPF = doc.cpf;
    r.CNPJ = doc.cnpj;
    r.xNome = d.RAZAO.trimmed();
    r.indIEDest = 9;
    if (endereco) {
        nfe::Endereco e;
        e.xLgr = endereco->ENDERECO;
        e.nro = endereco->NUMERO;
        e.xBairro = endereco->BAIRRO;
        e.cMun = endereco->CODMUN;
        e.xMun = endereco->MUNICIPIO;
        e.UF = endereco->UF.trimmed().toUpper();
        e.CEP = nfe::digitos(endereco->CEP);
        e.fone = nfe::digitos(d.FONE);
        r.enderDest = e;
    }
    return r;
}

nfe::Emitente emitente(Query &e)
{
    nfe::Emitente m;
    m.CNPJ = nfe::digitos(texto(e, "CNPJ"));
    m.IE = nfe::digitos(texto(e, "IE"));
    m.xNome = texto(e, "RAZAO");
    m.xFant = texto(e, "FANTASIA");
    m.IM = texto(e, "IM");
    const int crt = inteiro(e, "CRT");
    if (crt < 1 || crt > 3)
        erro(QStringLiteral("Regime tributário (CRT) da empresa inválido: %1. Corrija o cadastro da empresa.").arg(crt));
    m.CRT = crt;
    m.enderEmit.xLgr = texto(e, "ENDERECO");
    m.enderEmit.nro = texto(e, "NUMERO");
    m.enderEmit.xCpl = texto(e, "COMPLEMENTO");
    m.enderEmit.xBairro = texto(e, "BAIRRO");
    m.enderEmit.cMun = inteiro(e, "ID_CIDADE");
    m.enderEmit.xMun = texto(e, "CIDADE");
    m.enderEmit.UF = texto(e, "UF").toUpper();
    m.enderEmit.CEP = nfe::digitos(texto(e, "CEP"));
    m.enderEmit.fone = nfe::digitos(texto(e, "FONE"));
    return m;
}

// The items and the exempted ICMS they add up to. The delivery fee is spread over the items by
// their values, as the numbering spread it into the taxed lines' ICMS base: freight (vFrete) on a
// home delivery, another charge (vOutro, beside the surcharge) on a sale at the counter, where
// nothing is transported.
Currency itens(db::Connection &conn, nfe::NotaFiscal &nota, const TEntradaMontagem &entrada, Query &empresa,
               Currency taxaEntrega, bool entrega, bool *cst20)
{
    Query q(conn);
    abre(q, QStringLiteral("SELECT D.*, P.DESCRICAO AS DESCRICAO_PRODUTO, P.COD_BENEFICIO, P.ORIGEM, "
                           "P.MOTIVO_DESONERACAO, P.COMBUSTIVEL, P.ANP, P.GLP, P.GNN, P.GNI, P.PESO_LIQ "
                           "FROM NFCE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                           "WHERE D.FKVENDA = :C ORDER BY D.ITEM, D.CODIGO"),
         "C", std::int64_t(entrada.nfce));
    std::vector<Currency> valores;
    for (q.first(); !q.eof(); q.next())
        valores.push_back(valor(q, "VALOR_ITEM"));
    const std::vector<Currency> fretes = rateiaProporcional(taxaEntrega, valores);

    const bool simples = nota.emitente.CRT == 1;
    const bool informarGtin = texto(empresa, "INFORMAR_GTIN") == Sim;
    const QString ufEmpresa = texto(empresa, "UF").toUpper();
    Currency desonerado;
    int n = 0;
    for (q.first(); !q.eof(); q.next(), ++n) {
        nfe::Item it;
        it.nItem = n + 1;
        nfe::Produto &p = it.prod;
        p.cProd = q.fieldByName(QStringLiteral("ID_PRODUTO")).asString();
        p.cEAN = p.cEANTrib = gtinDoDocumento(texto(q, "COD_BARRA"), informarGtin);
        p.xProd = texto(q, "DESCRICAO_PRODUTO");
        p.NCM = texto(q, "NCM");
        p.CFOP = texto(q, "CFOP");
        p.uCom = p.uTrib = texto(q, "UNIDADE");
        p.qCom = p.qTrib = valor(q, "QTD");
        p.vUnCom = valor(q, "PRECO").rounded(2);
        p.vUnTrib = valor(q, "PRECO");
        p.vProd = valor(q, "VALOR_ITEM").rounded(2);
        p.vDesc = valor(q, "VDESCONTO");
        p.vOutro = valor(q, "OUTROS");
        (entrega ? p.vFrete : p.vOutro) += fretes[size_t(n)];
        p.CEST = cestDoDocumento(texto(q, "CEST"));
        p.cBenef = texto(q, "COD_BENEFICIO");
        if (texto(q, "COMBUSTIVEL") == Sim) {
            nfe::Combustivel c;
            c.cProdANP = texto(q, "ANP");
            c.descANP = p.xProd;
            c.UFCons = entrada.destinatario.UF.trimmed().isEmpty() ? ufEmpresa : entrada.destinatario.UF.trimmed().toUpper();
            c.pGLP = opcional(q, "GLP");
            c.pGNn = opcional(q, "GNN");
            c.pGNi = opcional(q, "GNI");
            c.vPart = opcional(q, "PESO_LIQ");
            p.comb = c;
        }
        it.vTotTrib = valor(q, "TRIB_MUN") + valor(q, "TRIB_IMP") + valor(q, "TRIB_EST") + valor(q, "TRIB_FED");
        it.icms = icmsDoItem(q, simples, cst20);
        if (!p.cBenef.isEmpty() && !simples && levaDesoneracao(it.icms.cst)) {
            const Currency aliquota = entrada.aliquotaIcms ? entrada.aliquotaIcms(ufEmpresa, ufEmpresa)
                                      : Dados                ? Dados->BuscaIcms(QString(), ufEmpresa, ufEmpresa)
                                                             : Currency();
            if (aliquota > Currency() && aliquota < Currency::fromInt(100)) {
                // The tax the benefit waives on a value that already left it out.
                it.icms.vICMSDeson = (valor(q, "TOTAL") * aliquota / (Currency::fromInt(100) - aliquota)).rounded(2);
                it.icms.motDesICMS = inteiro(q, "MOTIVO_DESONERACAO");
                desonerado += it.icms.vICMSDeson;
            }
        }
        it.pis = pisCofinsDoItem(q, "PIS", "CST_PIS", "BASE_PIS_ICMS", "ALIQ_PIS_ICMS", "VALOR_PIS_ICMS");
        it.cofins =
            pisCofinsDoItem(q, "COFINS", "CST_COFINS", "BASE_COFINS_ICMS", "ALIQ_COFINS_ICMS", "VALOR_COFINS_ICMS");
        nota.det << it;
    }
    return desonerado;
}

TNFCeMontada monta(db::Connection &conn, const TEntradaMontagem &entrada)
{
    Query m(conn);
    abre(m, QStringLiteral("SELECT * FROM NFCE_MASTER WHERE CODIGO = :C"), "C", std::int64_t(entrada.nfce));
    if (m.isEmpty())
        erro(QStringLiteral("NFC-e %1 não encontrada.").arg(entrada.nfce));
    if (inteiro(m, "NUMERO") <= 0)
        erro(QStringLiteral("A NFC-e ainda não foi numerada."));

    Query empresa(conn);
    abre(empresa, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = :E"), "E", m.fieldByName("FKEMPRESA").value());
    if (empresa.isEmpty())
        erro(QStringLiteral("Empresa %1 da NFC-e não encontrada.").arg(inteiro(m, "FKEMPRESA")));
    Query parametros(conn);
    abre(parametros, QStringLiteral("SELECT FIRST 1 AMBIENTE FROM VENDAS_PARAMETROS WHERE EMPRESA = :E"), "E",
         m.fieldByName("FKEMPRESA").value());
    const db::Value ambiente = parametros.isEmpty() ? db::Value() : parametros.fieldByName("AMBIENTE").value();
    const std::optional<nfe::Ambiente> tpAmb =
        db::isNull(ambiente) ? std::nullopt : nfe::ambienteDoAjuste(int(std::get<std::int64_t>(ambiente)));
    if (!tpAmb)
        erro(QStringLiteral("Ambiente de emissão da NFC-e inválido (%1): informe 0 para produção ou 1 para "
                            "homologação nos parâmetros fiscais.\n%2")
                 .arg(db::valueToText(ambiente), NaRetaguarda(QStringLiteral("AMBIENTE"))));
    Query venda(conn);
    abre(venda, QStringLiteral("SELECT TAXA_ENTREGA FROM VENDAS_MASTER WHERE CODIGO = :V"), "V",
         m.fieldByName("FK_VENDA").value());
    const Currency taxaEntrega = venda.isEmpty() ? Currency() : valor(venda, "TAXA_ENTREGA");

    const TDocumentoDestinatario documento = documentoDestinatario(entrada.destinatario.CNPJ_CPF);

    TNFCeMontada r;
    nfe::NotaFiscal &nota = r.nota;
    nfe::Identificacao &ide = nota.ide;
    // A row numbered elsewhere without the code: the engine draws one.
    const QString cnf = texto(m, "CNF");
    ide.cNF = cnf.isEmpty() ? QString() : cnf.rightJustified(8, QLatin1Char('0'));
    ide.natOp = QStringLiteral("VENDA");
    ide.mod = nfe::Modelo::NFCe;
    ide.serie = texto(m, "SERIE").toInt();
    ide.nNF = inteiro(m, "NUMERO");
    ide.dhEmi = entrada.emissao.isValid() ? entrada.emissao : Clock::now();
    ide.tpNF = 1;
    ide.idDest = 1;
    ide.tpAmb = *tpAmb;
    ide.cUF = inteiro(empresa, "ID_UF");
    ide.cMunFG = inteiro(empresa, "ID_CIDADE");
    ide.finNFe = 1;
    ide.tpImp = 4;
    ide.indFinal = 1;
    ide.verProc = QStringLiteral("Tavo Delivery");
    if (entrada.contingencia.isValid()) {
        ide.tpEmis = nfe::TipoEmissao::ContingenciaOffline;
        ide.dhCont = entrada.contingencia;
        ide.xJust = JustificativaOffline;
    }

    nota.emitente = emitente(empresa);
    // A delivered order is a home delivery (indPres 4), whose receipt must identify the
    // recipient and carry the delivery address; an order taken at the counter is a sale in
    // person (1), its recipient optional, with the address only when whole.
    const TIdentificacaoNFCe::TEntrega entrega =
        TIdentificacaoNFCe(conn).Entrega(inteiro(m, "FK_VENDA"), entrada.destinatario);
    ide.indPres = entrega.entrega ? 4 : 1;
    // The intermediary's indicator goes only with the kinds of presence that may have one (rule
    // 435 refuses it on a sale in person): a home delivery without an intermediary says 0.
    if (entrega.entrega)
        ide.indIntermed = 0;
    if (entrega.entrega && documento.vazio())
        erro(QStringLiteral("A NFC-e de entrega em domicílio precisa do CPF ou CNPJ do destinatário."));
    if (entrega.entrega && !entrega.endereco)
        erro(QStringLiteral("A NFC-e de entrega em domicílio precisa do endereço completo do destinatário."));
    if (!documento.vazio())
        nota.dest = destinatario(entrada.destinatario, documento, entrega.endereco);

    bool cst20 = false;
    const Currency desonerado = itens(conn, nota, entrada, empresa, taxaEntrega, entrega.entrega, &cst20);
    if (nota.det.isEmpty())
        erro(QStringLiteral("A NFC-e não tem itens."));

    nfe::TotalIcms &t = nota.total;
    // The tax totals are the sums of what the items declare (the header's are the lines' sums
    // as numbered, codes without a base included at zero).
    const nfe::TotalIcms somas = nfe::somaItens(nota.det);
    t.vBC = somas.vBC;
    t.vICMS = somas.vICMS;
    t.vICMSDeson = desonerado;
    t.vProd = valor(m, "SUBTOTAL");
    t.vFrete = entrega.entrega ? taxaEntrega : Currency();
    t.vDesc = valor(m, "DESCONTO");
    t.vPIS = somas.vPIS;
    t.vCOFINS = somas.vCOFINS;
    t.vOutro = valor(m, "OUTROS") + (entrega.entrega ? Currency() : taxaEntrega);
    t.vNF = valor(m, "TOTAL") + taxaEntrega;
    r.tributosFederais = valor(m, "TRIB_IMP") + valor(m, "TRIB_FED");
    r.tributosEstaduais = valor(m, "TRIB_EST");
    r.tributosMunicipais = valor(m, "TRIB_MUN");
    t.vTotTrib = r.tributosFederais + r.tributosEstaduais + r.tributosMunicipais;

    // A home delivery is carried by the shop, named as the carrier (rule 786); a sale at the
    // counter has no transport (rule 753 refuses any other modality, 754 a carrier).
    if (entrega.entrega) {
        nota.transp.modFrete = 1;
        nfe::Transportadora transportadora;
        transportadora.CNPJ = nota.emitente.CNPJ;
        transportadora.xNome = nota.emitente.xNome;
        nota.transp.transporta = transportadora;
    } else {
        nota.transp.modFrete = 9;
    }

    pagamentos(nota, entrada.pagamento, t.vNF);

    const QString observacoes = texto(m, "OBSERVACOES");
    QStringList complemento;
    if (entrada.contingencia.isValid())
        complemento << AvisoOffline << observacoes;
    else
        complemento << observacoes << texto(empresa, "OBSNFCE");
    complemento.removeAll(QString());
    nota.infAdic.infCpl = complemento.join(QuebraLinha);
    if (cst20)
        nota.infAdic.infAdFisco = TextoCst20;

    if (texto(empresa, "RESPONSAVEL_TECNICO") == Sim) {
        Query config(conn);
        abre(config, QStringLiteral("SELECT FIRST 1 CNPJ, CONTATO, EMAIL_SUPORTE, FONE1 FROM CONFIG"), nullptr, {});
        if (!config.isEmpty()) {
            const QString cnpj = nfe::digitos(texto(config, "CNPJ"));
            // Rule 973: the states that check it refuse a CNPJ whose check digits are wrong.
            const QString problema = cnpj.isEmpty() ? QStringLiteral("CNPJ NÃO INFORMADO!")
                                                    : dfe::validaDocumento(dfe::TipoDocumento::CNPJ, cnpj);
            if (!problema.isEmpty())
                erro(QStringLiteral("O CNPJ do responsável técnico (\"%1\") é inválido: %2\nCorrija-o nos dados do "
                                    "suporte (tabela CONFIG, coluna CNPJ) ou desligue o responsável técnico no cadastro "
                                    "da empresa (EMPRESA.RESPONSAVEL_TECNICO).")
                         .arg(texto(config, "CNPJ"), problema));
            nota.infRespTec = nfe::RespTecnico{cnpj, texto(config, "CONTATO"), texto(config, "EMAIL_SUPORTE"),
                                               nfe::digitos(texto(config, "FONE1"))};
        }
    }
    return r;
}

} // namespace

TDocumentoDestinatario documentoDestinatario(const QString &cnpjCpf)
{
    QString d;
    for (QChar c : cnpjCpf)
        if (c.isLetterOrNumber())
            d += c.toUpper();
    TDocumentoDestinatario r;
    static const QRegularExpression zeros(QStringLiteral("^0*$"));
    if (zeros.match(d).hasMatch() || (d.size() != 11 && d.size() != 12 && d.size() != 13 && d.size() != 14))
        return r;
    if (d.size() == 12 || d.size() == 13)
        throw ErroNFCe(QStringLiteral("O CNPJ do destinatário (%1) está incompleto: informe os 14 caracteres ou "
                                      "deixe o documento em branco.")
                           .arg(cnpjCpf.trimmed()));
    const bool cpf = d.size() == 11;
    static const QRegularExpression soDigitos(QStringLiteral("^\\d+$"));
    const QString problema = cpf && !soDigitos.match(d).hasMatch()
                                 ? QStringLiteral("CPF INVÁLIDO!")
                                 : dfe::validaDocumento(cpf ? dfe::TipoDocumento::CPF : dfe::TipoDocumento::CNPJ, d);
    if (!problema.isEmpty())
        throw ErroNFCe(QStringLiteral("Documento do destinatário: %1").arg(problema));
    (cpf ? r.cpf : r.cnpj) = d;
    return r;
}

TPagamentoNFCe pagamentoDaVenda(db::Connection &conn, int venda)
{
    TPagamentoNFCe p;
    p.venda = venda;
    Query q(conn);
    abre(q, QStringLiteral("SELECT F.ID_FORMA, COALESCE(P.DESCRICAO, F.FORMA) AS DESCRICAO, COALESCE(P.TIPO, F.TIPO) "
                           "AS TIPO, F.VALOR, F.PARCELAS FROM VENDAS_FPG F LEFT JOIN FORMA_PAGAMENTO P ON P.CODIGO = "
                           "F.ID_FORMA WHERE F.VENDAS_MASTER = :V ORDER BY F.CODIGO"),
         "V", std::int64_t(venda));
    for (; !q.eof(); q.next())
        p.formas.push_back({inteiro(q, "ID_FORMA"), texto(q, "DESCRICAO"), texto(q, "TIPO"), valor(q, "VALOR"),
                            std::max(1, inteiro(q, "PARCELAS"))});
    Query v(conn);
    abre(v, QStringLiteral("SELECT NOME, TROCO FROM VENDAS_MASTER WHERE CODIGO = :V"), "V", std::int64_t(venda));
    if (!v.isEmpty()) {
        p.nome = texto(v, "NOME");
        p.troco = valor(v, "TROCO");
    }
    return p;
}

TNFCeMontada MontarNFCe(db::Connection &conn, const TEntradaMontagem &entrada)
{
    try {
        return monta(conn, entrada);
    } catch (const ErroNFCe &e) {
        if (e.mensagem().startsWith(QLatin1String("Erro:")))
            throw;
        throw ErroNFCe(QStringLiteral("Erro:") + e.mensagem());
    } catch (const db::DbError &e) {
        throw ErroNFCe(QStringLiteral("Erro:") + TextoDoErro(e));  // Firebird's text goes to the log
    } catch (const std::exception &e) {
        throw ErroNFCe(QStringLiteral("Erro:") + QString::fromStdString(e.what()));
    }
}

nfe::DocumentoAssinado GerarNFCe(nfe::NfeEngine &motor, TNFCeMontada &montada)
{
    try {
        return motor.gera(montada.nota);
    } catch (const nfe::ErroNFe &e) {
        throw ErroNFCe(QStringLiteral("Erro:") + e.mensagem());
    }
}

} // namespace tavo
