#include "danfe/DadosDanfe.h"

#include "barras/Code128.h"
#include "danfe/FormatosDanfe.h"
#include "nfe/QrCodeNFCe.h"

#include <QFileInfo>

namespace tavo::danfe {

namespace {

using nfe::NotaFiscal;
using report::Dados;
using report::Linha;

// A price with two decimals, or four when it has them.
QString preco(Currency v)
{
    return v.format(v.rounded(2) == v ? 2 : 4);
}

QString logo(const QString &arquivo, QString *aviso)
{
    if (arquivo.isEmpty())
        return {};
    QImage img;
    if (!QFileInfo::exists(arquivo) || !img.load(arquivo)) {
        if (aviso)
            *aviso = QStringLiteral("Não foi possível abrir a imagem do logotipo: %1").arg(arquivo);
        return {};
    }
    return enderecoImagem(img);
}

// What the issuer, the identification, the notices and the footer give every layout.
void comuns(Dados &d, const nfe::NotaLida &l, const AjustesDanfe &a, QString *aviso)
{
    const NotaFiscal &n = l.nota;
    const nfe::Emitente &e = n.emitente;
    d.variavel(QStringLiteral("EMIT_NOME"), e.xNome.trimmed());
    d.variavel(QStringLiteral("EMIT_FANTASIA"), e.xFant.trimmed());
    d.variavel(QStringLiteral("EMIT_CNPJ"), documentoFormatado(e.CNPJ.isEmpty() ? e.CPF : e.CNPJ));
    d.variavel(QStringLiteral("EMIT_IE"), e.IE);
    d.variavel(QStringLiteral("EMIT_IEST"), e.IEST);
    d.variavel(QStringLiteral("EMIT_ENDERECO"), enderecoEmLinha(e.enderEmit));
    d.variavel(QStringLiteral("EMIT_MUNICIPIO"), e.enderEmit.xMun);
    d.variavel(QStringLiteral("EMIT_UF"), e.enderEmit.UF);
    d.variavel(QStringLiteral("EMIT_CEP"), e.enderEmit.CEP);
    d.variavel(QStringLiteral("EMIT_FONE"), e.enderEmit.fone);
    d.variavel(QStringLiteral("LOGO"), logo(a.logotipo, aviso));

    d.variavel(QStringLiteral("NUMERO"), numeroNota(n.ide.nNF));
    d.variavel(QStringLiteral("NUMERO_PONTOS"), numeroNota(n.ide.nNF, true));
    d.variavel(QStringLiteral("SERIE"), QString::number(n.ide.serie).rightJustified(3, QLatin1Char('0')));
    d.variavel(QStringLiteral("EMISSAO"), dataHora(n.ide.dhEmi));
    d.variavel(QStringLiteral("DATA_EMISSAO"), n.ide.dhEmi.date());
    d.variavel(QStringLiteral("CHAVE"), n.chave);
    d.variavel(QStringLiteral("CHAVE_GRUPOS"), chaveEmGrupos(n.chave));
    d.variavel(QStringLiteral("PROTOCOLO"), l.protocolo);
    d.variavel(QStringLiteral("DATA_AUTORIZACAO"), dataHora(l.dhRecbto));
    const bool contingencia = pendenteDeAutorizacao(l);
    d.variavel(QStringLiteral("CONTINGENCIA"), contingencia ? QString::fromUtf8(TextoContingencia) : QString());
    d.variavel(QStringLiteral("PENDENTE"), contingencia ? QString::fromUtf8(TextoPendente) : QString());
    d.variavel(QStringLiteral("HOMOLOGACAO"),
               n.ide.tpAmb == nfe::Ambiente::Homologacao ? QString::fromUtf8(TextoHomologacao) : QString());
    d.variavel(QStringLiteral("CANCELADA"), a.cancelada ? QStringLiteral("CANCELADA") : QString());
    d.variavel(QStringLiteral("INF_CPL"), QString(n.infAdic.infCpl).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    d.variavel(QStringLiteral("INF_FISCO"), n.infAdic.infAdFisco);
    d.variavel(QStringLiteral("SISTEMA"), a.sistema.trimmed());
    d.variavel(QStringLiteral("SITE"), a.site.trimmed());

    const nfe::TotalIcms &t = n.total;
    d.variavel(QStringLiteral("QTD_ITENS"), qint64(n.det.size()));
    d.variavel(QStringLiteral("VPROD"), t.vProd);
    d.variavel(QStringLiteral("VDESC"), t.vDesc);
    d.variavel(QStringLiteral("ACRESCIMOS"), t.vOutro + t.vFrete + t.vSeg);
    d.variavel(QStringLiteral("VNF"), t.vNF);
    d.variavel(QStringLiteral("VTROCO"), n.vTroco.value_or(Currency()));

    QList<Linha> pagamentos;
    for (const nfe::Pagamento &p : n.pag)
        pagamentos << Linha{{QStringLiteral("FORMA"), descricaoPagamento(p.tPag, p.xPag)},
                            {QStringLiteral("VALOR"), p.vPag}};
    d.conjunto(QStringLiteral("Pagamentos"), pagamentos);
}

QString tributos(const AjustesDanfe &a)
{
    if (!a.temTributos())
        return {};
    return linhaTributos(a.tributosFederais, a.tributosEstaduais, a.tributosMunicipais);
}

Linha linhaItem(const nfe::Item &it)
{
    const nfe::Produto &p = it.prod;
    const QString cst = it.icms.cst.size() == 3 ? it.icms.cst : QString::number(it.icms.orig) + it.icms.cst;
    return Linha{
        {QStringLiteral("NITEM"), QString::number(it.nItem).rightJustified(3, QLatin1Char('0'))},
        {QStringLiteral("CODIGO"), p.cProd},
        {QStringLiteral("DESCRICAO"), p.xProd.simplified()},
        {QStringLiteral("NCM"), p.NCM},
        {QStringLiteral("CST"), cst},
        {QStringLiteral("CFOP"), p.CFOP},
        {QStringLiteral("UN"), p.uCom},
        {QStringLiteral("QTD"), quantidade(p.qCom)},
        {QStringLiteral("VL_UNIT"), preco(p.vUnCom)},
        {QStringLiteral("VL_TOTAL"), p.vProd.format(2)},
        {QStringLiteral("VL_DESC"), p.vDesc.format(2)},
        {QStringLiteral("BC_ICMS"), it.icms.vBC.format(2)},
        {QStringLiteral("VL_ICMS"), it.icms.vICMS.format(2)},
        {QStringLiteral("ALIQ_ICMS"), it.icms.pICMS.format(2)},
        {QStringLiteral("VL_IPI"), QStringLiteral("0,00")},
        {QStringLiteral("ALIQ_IPI"), QStringLiteral("0,00")},
        {QStringLiteral("INF_AD"), it.infAdProd},
    };
}

QList<Linha> itens(const NotaFiscal &n)
{
    QList<Linha> linhas;
    for (const nfe::Item &it : n.det)
        linhas << linhaItem(it);
    return linhas;
}

} // namespace

void preencheDadosNFCe(Dados &d, const nfe::NotaLida &l, const AjustesDanfe &a, bool comTributos, bool qrLateral,
                       QString *aviso)
{
    comuns(d, l, a, aviso);
    const NotaFiscal &n = l.nota;
    d.variavel(QStringLiteral("TITULO"), QString::fromUtf8(TituloDanfce));
    d.variavel(QStringLiteral("URL_CHAVE"), l.urlChave);
    d.variavel(QStringLiteral("QRCODE_TEXTO"), l.qrCode);
    d.variavel(QStringLiteral("QRCODE_IMG"), l.qrCode.isEmpty() ? QString() : enderecoImagem(nfe::imagemQrCode(l.qrCode, 4)));
    d.variavel(QStringLiteral("QR_LATERAL"), qrLateral ? QStringLiteral("S") : QString());
    d.variavel(QStringLiteral("CONSUMIDOR"), textoConsumidor(n));
    d.variavel(QStringLiteral("CONSUMIDOR_ENDERECO"), enderecoConsumidor(n));
    const QString t = comTributos ? tributos(a) : QString();
    d.variavel(QStringLiteral("TITULO_TRIBUTOS"), t.isEmpty() ? QString() : QString::fromUtf8(TextoTributos));
    d.variavel(QStringLiteral("TRIBUTOS"), t);
    d.conjunto(QStringLiteral("Itens"), itens(n));
}

void preencheDadosNfe(Dados &d, const nfe::NotaLida &l, const AjustesDanfe &a, QString *aviso)
{
    comuns(d, l, a, aviso);
    const NotaFiscal &n = l.nota;
    d.variavel(QStringLiteral("NAT_OP"), n.ide.natOp);
    d.variavel(QStringLiteral("TIPO_NF"), QString::number(n.ide.tpNF));
    d.variavel(QStringLiteral("BARRAS_IMG"), enderecoImagem(barras::imagemCode128(n.chave, 1, 46)));
    if (n.ide.dhSaiEnt) {
        d.variavel(QStringLiteral("DATA_SAIDA"), n.ide.dhSaiEnt->date());
        d.variavel(QStringLiteral("HORA_SAIDA"), n.ide.dhSaiEnt->time().toString(QStringLiteral("HH:mm:ss")));
    }
    if (n.dest) {
        const nfe::Destinatario &dest = *n.dest;
        d.variavel(QStringLiteral("DEST_NOME"), dest.xNome);
        d.variavel(QStringLiteral("DEST_DOC"),
                   documentoFormatado(!dest.CNPJ.isEmpty() ? dest.CNPJ : !dest.CPF.isEmpty() ? dest.CPF : dest.idEstrangeiro));
        d.variavel(QStringLiteral("DEST_IE"), dest.IE);
        if (dest.enderDest) {
            const nfe::Endereco &e = *dest.enderDest;
            nfe::Endereco semBairro = e;
            semBairro.xBairro.clear();
            d.variavel(QStringLiteral("DEST_ENDERECO"), enderecoEmLinha(semBairro));
            d.variavel(QStringLiteral("DEST_BAIRRO"), e.xBairro);
            d.variavel(QStringLiteral("DEST_CEP"), e.CEP);
            d.variavel(QStringLiteral("DEST_MUNICIPIO"), e.xMun);
            d.variavel(QStringLiteral("DEST_UF"), e.UF);
            d.variavel(QStringLiteral("DEST_FONE"), e.fone);
        }
    }
    const nfe::TotalIcms &t = n.total;
    const struct { const char *nome; Currency valor; } totais[] = {
        {"VBC", t.vBC},       {"VICMS", t.vICMS}, {"VBCST", t.vBCST},   {"VST", t.vST},
        {"VII", t.vII},       {"VIPI", t.vIPI},   {"VPIS", t.vPIS},     {"VCOFINS", t.vCOFINS},
        {"VFRETE", t.vFrete}, {"VSEG", t.vSeg},   {"VOUTRO", t.vOutro}, {"VTOTTRIB", t.vTotTrib.value_or(Currency())},
    };
    for (const auto &total : totais)
        d.variavel(QString::fromLatin1(total.nome), total.valor);
    d.variavel(QStringLiteral("FRETE"), descricaoFrete(n.transp.modFrete));
    if (const auto &tr = n.transp.transporta) {
        d.variavel(QStringLiteral("TRANSP_NOME"), tr->xNome);
        d.variavel(QStringLiteral("TRANSP_DOC"), documentoFormatado(tr->CNPJ.isEmpty() ? tr->CPF : tr->CNPJ));
        d.variavel(QStringLiteral("TRANSP_IE"), tr->IE);
        d.variavel(QStringLiteral("TRANSP_ENDERECO"), tr->xEnder);
        d.variavel(QStringLiteral("TRANSP_MUNICIPIO"), tr->xMun);
        d.variavel(QStringLiteral("TRANSP_UF"), tr->UF);
    }
    const QString trib = tributos(a);
    d.variavel(QStringLiteral("TRIBUTOS"), trib.isEmpty() ? QString() : QString::fromUtf8(TextoTributos) + QStringLiteral(": ") + trib);
    d.conjunto(QStringLiteral("Itens"), itens(n));
}

void preencheDadosCartaCorrecao(Dados &d, const CartaCorrecaoLida &c, const AjustesDanfe &a, QString *aviso)
{
    d.variavel(QStringLiteral("LOGO"), logo(a.logotipo, aviso));
    d.variavel(QStringLiteral("CHAVE"), c.chave);
    d.variavel(QStringLiteral("CHAVE_GRUPOS"), chaveEmGrupos(c.chave));
    d.variavel(QStringLiteral("BARRAS_IMG"), enderecoImagem(barras::imagemCode128(c.chave, 1, 46)));
    // What the key says of the document: model, series and number.
    d.variavel(QStringLiteral("MODELO"), c.chave.mid(20, 2));
    d.variavel(QStringLiteral("SERIE"), c.chave.mid(22, 3));
    d.variavel(QStringLiteral("NUMERO_PONTOS"), numeroNota(c.chave.mid(25, 9).toInt(), true));
    d.variavel(QStringLiteral("EMIT_DOC"), documentoFormatado(c.documento));
    d.variavel(QStringLiteral("EMIT_NOME"), a.emitente.trimmed());
    d.variavel(QStringLiteral("ORGAO"), c.orgao);
    d.variavel(QStringLiteral("AMBIENTE"), c.homologacao ? QStringLiteral("2 - Homologação") : QStringLiteral("1 - Produção"));
    d.variavel(QStringLiteral("ID_EVENTO"), c.id);
    d.variavel(QStringLiteral("DATA_EVENTO"), dataHora(c.dhEvento));
    d.variavel(QStringLiteral("SEQUENCIA"), QString::number(c.sequencia));
    d.variavel(QStringLiteral("VERSAO"), c.versao);
    d.variavel(QStringLiteral("DESC_EVENTO"), c.descricao);
    d.variavel(QStringLiteral("STATUS"), QStringLiteral("%1 - %2").arg(c.cStat).arg(c.xMotivo));
    d.variavel(QStringLiteral("PROTOCOLO"), c.protocolo);
    d.variavel(QStringLiteral("DATA_REGISTRO"), dataHora(c.dhRegistro));
    d.variavel(QStringLiteral("CORRECAO"), c.correcao);
    d.variavel(QStringLiteral("CONDICOES"), c.condicoes);
    d.variavel(QStringLiteral("HOMOLOGACAO"), c.homologacao ? QString::fromUtf8(TextoHomologacao) : QString());
    d.variavel(QStringLiteral("SISTEMA"), a.sistema.trimmed());
    d.variavel(QStringLiteral("SITE"), a.site.trimmed());
}

} // namespace tavo::danfe
