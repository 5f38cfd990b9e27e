#include "danfe/ExtratoSat.h"

#include "barras/Code128.h"
#include "barras/QrCode.h"
#include "danfe/ArvoreXml.h"
#include "danfe/DadosDanfe.h"
#include "danfe/FormatosDanfe.h"
#include "nfe/XmlNFe.h"


namespace tavo::danfe {

namespace {

QString enderecoEmitente(const NoXml &e)
{
    QStringList partes;
    const QString rua = e.em(QStringLiteral("enderEmit/xLgr"));
    const QString nro = e.em(QStringLiteral("enderEmit/nro"));
    partes << (nro.isEmpty() ? rua : rua + QStringLiteral(", ") + nro) << e.em(QStringLiteral("enderEmit/xCpl"))
           << e.em(QStringLiteral("enderEmit/xBairro")) << e.em(QStringLiteral("enderEmit/xMun"));
    const QString cep = e.em(QStringLiteral("enderEmit/CEP"));
    if (cep.size() == 8)
        partes << QStringLiteral("CEP %1-%2").arg(cep.left(5), cep.mid(5));
    partes.removeAll(QString());
    return partes.join(QStringLiteral(" - "));
}

QString numeroSat(const QString &serie)
{
    const QString s = serie.rightJustified(9, QLatin1Char('0'));
    return QStringLiteral("%1.%2.%3").arg(s.left(3), s.mid(3, 3), s.mid(6));
}

QString numeroExtrato(int n) { return QString::number(n).rightJustified(6, QLatin1Char('0')); }

QString consumidor(const CFeLido &c)
{
    return QStringLiteral("CPF/CNPJ do Consumidor: ")
           + (c.destDocumento.isEmpty() ? QStringLiteral("-") : documentoFormatado(c.destDocumento));
}

QString dataHoraSat(const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss")); }

QString tributos(const CFeLido &c)
{
    return QStringLiteral("Valor aproximado dos tributos deste cupom R$ %1 (conforme Lei Fed. 12.741/2012)")
        .arg(c.vCFeLei12741.format(2));
}

const char *const Consulta = "Consulte o QR Code pelo aplicativo \"De olho na nota\", disponível na AppStore "
                             "(Apple) e PlayStore (Android)";

CFeLido semTagsCFe(CFeLido c)
{
    for (QString *t : {&c.emitNome, &c.emitFantasia, &c.emitEndereco, &c.destNome, &c.infCpl})
        *t = semTags(*t);
    for (CFeLido::Item &i : c.itens)
        for (QString *t : {&i.cProd, &i.xProd, &i.uCom})
            *t = semTags(*t);
    return c;
}

} // namespace

CFeLido leCFe(const QByteArray &xml)
{
    const auto arvore = leArvoreXml(xml, QStringLiteral("do CF-e"));
    const NoXml *cfe = arvore->filho(u"CFe");
    const NoXml *inf = cfe ? cfe->filho(u"infCFe") : nullptr;
    if (!inf)
        throw ErroDanfe(QStringLiteral("O XML não é de um CF-e (falta o grupo infCFe)."));
    CFeLido c;
    c.chave = inf->atributos.value(QStringLiteral("Id")).toString().remove(QStringLiteral("CFe"));
    c.nCFe = inf->em(QStringLiteral("ide/nCFe")).toInt();
    c.nserieSAT = inf->em(QStringLiteral("ide/nserieSAT"));
    c.emissao = QDateTime(QDate::fromString(inf->em(QStringLiteral("ide/dEmi")), QStringLiteral("yyyyMMdd")),
                          QTime::fromString(inf->em(QStringLiteral("ide/hEmi")), QStringLiteral("HHmmss")));
    c.homologacao = inf->em(QStringLiteral("ide/tpAmb")) == QLatin1String("2");
    c.assinaturaQrCode = inf->em(QStringLiteral("ide/assinaturaQRCODE"));
    if (const NoXml *e = inf->filho(u"emit")) {
        c.emitCnpj = e->em(QStringLiteral("CNPJ"));
        c.emitIe = e->em(QStringLiteral("IE"));
        c.emitIm = e->em(QStringLiteral("IM"));
        c.emitNome = e->em(QStringLiteral("xNome"));
        c.emitFantasia = e->em(QStringLiteral("xFant"));
        c.emitEndereco = enderecoEmitente(*e);
    }
    c.destDocumento = inf->em(QStringLiteral("dest/CNPJ"));
    if (c.destDocumento.isEmpty())
        c.destDocumento = inf->em(QStringLiteral("dest/CPF"));
    c.destNome = inf->em(QStringLiteral("dest/xNome"));
    for (const auto &f : inf->filhos) {
        if (f->nome != QLatin1String("det"))
            continue;
        CFeLido::Item i;
        i.nItem = f->atributos.value(QStringLiteral("nItem")).toInt();
        i.cProd = f->em(QStringLiteral("prod/cProd"));
        i.xProd = f->em(QStringLiteral("prod/xProd"));
        i.uCom = f->em(QStringLiteral("prod/uCom"));
        i.qCom = f->valor(QStringLiteral("prod/qCom"));
        i.vUnCom = f->valor(QStringLiteral("prod/vUnCom"));
        i.vProd = f->valor(QStringLiteral("prod/vProd"));
        i.vDesc = f->valor(QStringLiteral("prod/vDesc"));
        i.vOutro = f->valor(QStringLiteral("prod/vOutro"));
        i.vItem = f->valor(QStringLiteral("prod/vItem"));
        i.vItem12741 = f->valor(QStringLiteral("imposto/vItem12741"));
        c.itens << i;
    }
    c.vProd = inf->valor(QStringLiteral("total/ICMSTot/vProd"));
    c.vDesc = inf->valor(QStringLiteral("total/ICMSTot/vDesc"));
    c.vOutro = inf->valor(QStringLiteral("total/ICMSTot/vOutro"));
    c.vDescSubtot = inf->valor(QStringLiteral("total/DescAcrEntr/vDescSubtot"));
    c.vAcresSubtot = inf->valor(QStringLiteral("total/DescAcrEntr/vAcresSubtot"));
    c.vCFe = inf->valor(QStringLiteral("total/vCFe"));
    c.vCFeLei12741 = inf->valor(QStringLiteral("total/vCFeLei12741"));
    if (const NoXml *pgto = inf->filho(u"pgto")) {
        for (const auto &mp : pgto->filhos)
            if (mp->nome == QLatin1String("MP"))
                c.pagamentos << CFeLido::Pagamento{mp->em(QStringLiteral("cMP")), mp->valor(QStringLiteral("vMP"))};
        c.vTroco = pgto->valor(QStringLiteral("vTroco"));
    }
    c.infCpl = inf->em(QStringLiteral("infAdic/infCpl"));
    return c;
}

QString textoQrCodeSat(const CFeLido &c)
{
    return QStringList{c.chave, c.emissao.toString(QStringLiteral("yyyyMMddHHmmss")), nfe::decimal(c.vCFe, 2),
                       c.destDocumento, c.assinaturaQrCode}
        .join(QLatin1Char('|'));
}

QString textoExtratoSat(const CFeLido &cfe, const AjustesBobina &ajustes)
{
    const CFeLido c = semTagsCFe(cfe);
    const int n = qMax(32, ajustes.impressora.colunas);
    const QString linha = QStringLiteral("</linha_simples>\n");
    // A label too long for its value's line goes on a line of its own.
    const auto rotulado = [n](const QString &rotulo, const QString &valor) {
        if (rotulo.size() + valor.size() + 1 > n)
            return rotulo + QLatin1Char('\n') + valor.rightJustified(n) + QLatin1Char('\n');
        return colunas(rotulo, valor, n) + QLatin1Char('\n');
    };
    const auto par = [&rotulado](const QString &rotulo, Currency v) { return rotulado(rotulo, v.format(2)); };

    QStringList emitente;
    if (ajustes.imprimeFantasia && !c.emitFantasia.isEmpty())
        emitente << QStringLiteral("<n>%1</n>").arg(c.emitFantasia);
    emitente << c.emitNome << c.emitEndereco;
    emitente << QStringLiteral("CNPJ %1 IE %2").arg(documentoFormatado(c.emitCnpj), c.emitIe);
    if (!c.emitIm.isEmpty())
        emitente << QStringLiteral("IM %1").arg(c.emitIm);
    emitente.removeAll(QString());
    QString s = centradas(emitente, n) + linha;

    QStringList titulo{QStringLiteral("<n>Extrato No. %1</n>").arg(numeroExtrato(c.nCFe)),
                       QStringLiteral("<n>CUPOM FISCAL ELETRÔNICO - SAT</n>")};
    if (c.homologacao)
        titulo << QStringLiteral("= T E S T E =");
    s += centradas(titulo, n);
    // Full-width lines go uncentred: a centring command after a full line reaches the next one.
    if (c.homologacao)
        s += QString(n, QLatin1Char('>')) + QLatin1Char('\n') + QString(n, QLatin1Char('>')) + QLatin1Char('\n');
    s += linha;
    s += quebradas({consumidor(c)}, n, false);
    if (!c.destNome.isEmpty())
        s += quebradas({QStringLiteral("Razão Social/Nome: ") + c.destNome}, n, false);
    s += linha;

    s += quebradas({QStringLiteral("#|COD|DESC|QTD|UN|VL UN R$|VL ITEM R$")}, n, false) + linha;
    for (const CFeLido::Item &i : c.itens) {
        s += quebradas({QStringLiteral("%1 %2 %3").arg(QString::number(i.nItem).rightJustified(3, QLatin1Char('0')),
                                                       i.cProd, i.xProd)},
                       n, false);
        s += colunas(QStringLiteral("    %1 %2 X %3").arg(quantidade(i.qCom), i.uCom, i.vUnCom.format(2)),
                     i.vProd.format(2), n)
             + QLatin1Char('\n');
    }
    s += linha;
    s += par(QStringLiteral("Total bruto de itens"), c.vProd);
    if (!c.vDesc.isZero() || !c.vOutro.isZero())
        s += par(QStringLiteral("Total de descontos/acréscimos sobre item"), c.vOutro - c.vDesc);
    if (!c.vDescSubtot.isZero())
        s += rotulado(QStringLiteral("Desconto sobre subtotal"), QStringLiteral("-") + c.vDescSubtot.format(2));
    if (!c.vAcresSubtot.isZero())
        s += par(QStringLiteral("Acréscimo sobre subtotal"), c.vAcresSubtot);
    s += QStringLiteral("<n>%1</n>\n").arg(colunas(QStringLiteral("TOTAL R$"), c.vCFe.format(2), n));
    for (const CFeLido::Pagamento &p : c.pagamentos)
        s += par(descricaoPagamento(p.cMP), p.vMP);
    s += par(QStringLiteral("Troco R$"), c.vTroco) + linha;

    QStringList obs{QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE")};
    if (!c.infCpl.isEmpty())
        obs << c.infCpl.split(QLatin1Char('\n'));
    obs << tributos(c);
    s += quebradas(obs, n, false) + linha;

    s += centradas({QStringLiteral("<n>SAT No. %1</n>").arg(numeroSat(c.nserieSAT)), dataHoraSat(c.emissao)}, n);
    s += QStringLiteral("\n") + centradas({chaveEmGrupos(c.chave)}, n);
    // A blank line between the halves, so a reader never takes the two for one symbol.
    s += QStringLiteral("<ce><code128>%1</code128></ce>\n\n").arg(c.chave.left(22));
    s += QStringLiteral("<ce><code128>%1</code128></ce>\n\n").arg(c.chave.mid(22));
    s += QStringLiteral("<ce><qrcode>%1</qrcode></ce>\n").arg(textoQrCodeSat(c));
    s += centradas({QString::fromUtf8(Consulta)}, n);
    if (!ajustes.sistema.trimmed().isEmpty() || !ajustes.site.trimmed().isEmpty()) {
        QStringList rodape{semTags(ajustes.sistema.trimmed()), semTags(ajustes.site.trimmed())};
        rodape.removeAll(QString());
        s += linha + centradas(rodape, n);
    }
    return s;
}

QByteArray bytesExtratoSat(const CFeLido &cfe, const AjustesBobina &ajustes, QString *aviso)
{
    const escpos::EscPosWriter w(ajustes.impressora);
    QByteArray b = w.inicio();
    if (!ajustes.logotipo.isEmpty()) {
        const QByteArray logo = w.imagemArquivo(ajustes.logotipo, aviso);
        if (!logo.isEmpty())
            b += w.centro(true) + logo + w.centro(false);
    }
    b += w.texto(textoExtratoSat(cfe, ajustes));
    b += QByteArray(qMax(0, ajustes.linhasFinais), '\n');
    return b + w.corte();
}

void preencheDadosExtratoSat(report::Dados &d, const CFeLido &c, const AjustesDanfe &a, QString *aviso)
{
    d.variavel(QStringLiteral("EMIT_NOME"), c.emitNome);
    d.variavel(QStringLiteral("EMIT_FANTASIA"), c.emitFantasia);
    d.variavel(QStringLiteral("EMIT_ENDERECO"), c.emitEndereco);
    d.variavel(QStringLiteral("EMIT_CNPJ"), documentoFormatado(c.emitCnpj));
    d.variavel(QStringLiteral("EMIT_IE"), c.emitIe);
    d.variavel(QStringLiteral("EMIT_IM"), c.emitIm);
    if (!a.logotipo.isEmpty()) {
        QImage img;
        if (img.load(a.logotipo))
            d.variavel(QStringLiteral("LOGO"), enderecoImagem(img));
        else if (aviso)
            *aviso = QStringLiteral("Não foi possível abrir a imagem do logotipo: %1").arg(a.logotipo);
    }
    d.variavel(QStringLiteral("NUMERO"), numeroExtrato(c.nCFe));
    d.variavel(QStringLiteral("HOMOLOGACAO"), c.homologacao ? QStringLiteral("= T E S T E =") : QString());
    d.variavel(QStringLiteral("CONSUMIDOR"), consumidor(c));
    d.variavel(QStringLiteral("CONSUMIDOR_NOME"), c.destNome);
    d.variavel(QStringLiteral("VPROD"), c.vProd);
    d.variavel(QStringLiteral("VDESC_ITENS"), c.vOutro - c.vDesc);
    d.variavel(QStringLiteral("VDESC_SUBTOT"), c.vDescSubtot);
    d.variavel(QStringLiteral("VACRES_SUBTOT"), c.vAcresSubtot);
    d.variavel(QStringLiteral("VCFE"), c.vCFe);
    d.variavel(QStringLiteral("VTROCO"), c.vTroco);
    d.variavel(QStringLiteral("INF_CPL"), c.infCpl);
    d.variavel(QStringLiteral("TRIBUTOS"), tributos(c));
    d.variavel(QStringLiteral("SAT_NUMERO"), numeroSat(c.nserieSAT));
    d.variavel(QStringLiteral("EMISSAO"), dataHoraSat(c.emissao));
    d.variavel(QStringLiteral("CHAVE_GRUPOS"), chaveEmGrupos(c.chave));
    d.variavel(QStringLiteral("BARRAS1_IMG"), enderecoImagem(barras::imagemCode128(c.chave.left(22), 1, 40)));
    d.variavel(QStringLiteral("BARRAS2_IMG"), enderecoImagem(barras::imagemCode128(c.chave.mid(22), 1, 40)));
    d.variavel(QStringLiteral("QRCODE_IMG"), enderecoImagem(barras::imagemQrCode(textoQrCodeSat(c).toUtf8(),
                                                                                  barras::NivelCorrecao::M)));
    d.variavel(QStringLiteral("CONSULTA"), QString::fromUtf8(Consulta));
    d.variavel(QStringLiteral("SISTEMA"), a.sistema.trimmed());
    d.variavel(QStringLiteral("SITE"), a.site.trimmed());
    QList<report::Linha> itens;
    for (const CFeLido::Item &i : c.itens)
        itens << report::Linha{{QStringLiteral("NITEM"), QString::number(i.nItem).rightJustified(3, QLatin1Char('0'))},
                               {QStringLiteral("CODIGO"), i.cProd},
                               {QStringLiteral("DESCRICAO"), i.xProd},
                               {QStringLiteral("QTD"), quantidade(i.qCom)},
                               {QStringLiteral("UN"), i.uCom},
                               {QStringLiteral("VL_UNIT"), i.vUnCom.format(2)},
                               {QStringLiteral("VL_ITEM"), i.vProd.format(2)}};
    d.conjunto(QStringLiteral("Itens"), itens);
    QList<report::Linha> pagamentos;
    for (const CFeLido::Pagamento &p : c.pagamentos)
        pagamentos << report::Linha{{QStringLiteral("FORMA"), descricaoPagamento(p.cMP)}, {QStringLiteral("VALOR"), p.vMP}};
    d.conjunto(QStringLiteral("Pagamentos"), pagamentos);
}

} // namespace tavo::danfe
