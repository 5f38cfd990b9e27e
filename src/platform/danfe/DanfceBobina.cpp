#include "danfe/DanfceBobina.h"

#include "barras/QrCode.h"
#include "danfe/FormatosDanfe.h"

#include <QRegularExpression>

namespace tavo::danfe {

namespace {

using nfe::NotaFiscal;

nfe::NotaLida textosSemTags(nfe::NotaLida l)
{
    NotaFiscal &n = l.nota;
    for (QString *t : {&n.emitente.xNome, &n.emitente.xFant, &n.emitente.enderEmit.xLgr, &n.emitente.enderEmit.nro,
                       &n.emitente.enderEmit.xCpl, &n.emitente.enderEmit.xBairro, &n.emitente.enderEmit.xMun,
                       &n.infAdic.infCpl, &n.infAdic.infAdFisco, &l.urlChave})
        *t = semTags(*t);
    for (nfe::Item &it : n.det)
        for (QString *t : {&it.prod.cProd, &it.prod.xProd, &it.prod.uCom})
            *t = semTags(*t);
    for (nfe::Pagamento &p : n.pag)
        p.xPag = semTags(p.xPag);
    if (n.dest) {
        for (QString *t : {&n.dest->xNome, &n.dest->idEstrangeiro})
            *t = semTags(*t);
        if (n.dest->enderDest)
            for (QString *t : {&n.dest->enderDest->xLgr, &n.dest->enderDest->nro, &n.dest->enderDest->xCpl,
                               &n.dest->enderDest->xBairro, &n.dest->enderDest->xMun})
                *t = semTags(*t);
    }
    return l;
}

// The parts on as few lines as fit, none of them broken.
QStringList juntaPartes(const QStringList &partes, int largura)
{
    QStringList linhas;
    for (const QString &parte : partes) {
        if (!linhas.isEmpty() && linhas.last().size() + 1 + parte.size() <= largura)
            linhas.last() += QLatin1Char(' ') + parte;
        else
            linhas << parte;
    }
    return linhas;
}

QString emitente(const NotaFiscal &n, const AjustesBobina &a, int c)
{
    const nfe::Emitente &e = n.emitente;
    QStringList linhas;
    const bool fantasia = a.imprimeFantasia && !e.xFant.trimmed().isEmpty();
    linhas << QStringLiteral("<n>%1</n>").arg(fantasia ? e.xFant.trimmed() : e.xNome.trimmed());
    if (fantasia)
        linhas << e.xNome.trimmed();
    QString doc = e.CNPJ.isEmpty() ? QStringLiteral("CPF: ") + documentoFormatado(e.CPF)
                                   : QStringLiteral("CNPJ: ") + documentoFormatado(e.CNPJ);
    if (!e.IE.isEmpty())
        doc += QStringLiteral(" IE: ") + e.IE;
    linhas << doc << enderecoEmLinha(e.enderEmit);
    linhas << QStringLiteral("%1 - %2").arg(e.enderEmit.xMun, e.enderEmit.UF);
    return centradas(linhas, c);
}

QString avisos(const nfe::NotaLida &l, const AjustesBobina &a, int c)
{
    QStringList linhas;
    if (a.cancelada)
        linhas << QStringLiteral("<n>*** NFC-e CANCELADA ***</n>");
    if (l.nota.ide.tpAmb == nfe::Ambiente::Homologacao)
        linhas << QStringLiteral("<n>%1</n>").arg(QString::fromUtf8(TextoHomologacao));
    if (linhas.isEmpty())
        return {};
    return centradas(linhas, c) + QStringLiteral("</linha_simples>\n");
}

QString itens(const NotaFiscal &n, const AjustesBobina &a, int c)
{
    // The values' columns as wide as their widest item or title, so they line up.
    int lq = 3, lu = 2, lv = 5, lt = 5;
    for (const nfe::Item &it : n.det) {
        lq = qMax(lq, int(quantidade(it.prod.qCom).size()));
        lu = qMax(lu, int(it.prod.uCom.size()));
        lv = qMax(lv, int(it.prod.vUnCom.format(2).size()));
        lt = qMax(lt, int(it.prod.vProd.format(2).size()));
    }
    const QString titulos = QStringLiteral("%1 %2   %3 %4").arg(QStringLiteral("QTD").rightJustified(lq, QLatin1Char(' ')),
                                                                QStringLiteral("UN").leftJustified(lu, QLatin1Char(' ')),
                                                                QStringLiteral("VL.UN").rightJustified(lv, QLatin1Char(' ')),
                                                                QStringLiteral("TOTAL").rightJustified(lt, QLatin1Char(' ')));
    const int restaTitulo = c - int(titulos.size()) - 1;
    // "</ce>" at the start of the line: the printers take the alignment there only.
    QString s = QStringLiteral("</ce><n>%1</n>\n")
                    .arg(restaTitulo >= 12 ? QStringLiteral("# CÓD DESCRIÇÃO").leftJustified(restaTitulo, QLatin1Char(' '))
                                                 + QLatin1Char(' ') + titulos
                                           : QStringLiteral("ITENS"));
    for (const nfe::Item &it : n.det) {
        const nfe::Produto &p = it.prod;
        const QString inicio = QStringLiteral("%1 %2 %3")
                                   .arg(QString::number(it.nItem).rightJustified(3, QLatin1Char('0')), p.cProd,
                                        p.xProd.simplified());
        const QString valores = QStringLiteral("%1 %2 x %3 %4")
                                    .arg(quantidade(p.qCom).rightJustified(lq, QLatin1Char(' ')),
                                         p.uCom.leftJustified(lu, QLatin1Char(' ')),
                                         p.vUnCom.format(2).rightJustified(lv, QLatin1Char(' ')),
                                         p.vProd.format(2).rightJustified(lt, QLatin1Char(' ')));
        const int resta = c - int(valores.size()) - 1;
        if (a.umaLinhaPorItem && resta >= 12)
            s += inicio.left(resta).leftJustified(resta, QLatin1Char(' ')) + QLatin1Char(' ') + valores + QLatin1Char('\n');
        else {
            for (const QString &linha : quebraTexto(inicio, c))
                s += linha + QLatin1Char('\n');
            s += valores.rightJustified(c, QLatin1Char(' ')) + QLatin1Char('\n');
        }
        if (a.descontoAcrescimoItem) {
            if (!p.vDesc.isZero())
                s += colunas(QStringLiteral("  desconto"), QStringLiteral("-") + p.vDesc.format(2), c) + QLatin1Char('\n');
            const Currency acrescimo = p.vOutro + p.vFrete + p.vSeg;
            if (!acrescimo.isZero())
                s += colunas(QStringLiteral("  acréscimo"), QStringLiteral("+") + acrescimo.format(2), c) + QLatin1Char('\n');
        }
    }
    return s;
}

QString totais(const NotaFiscal &n, int c)
{
    const nfe::TotalIcms &t = n.total;
    QString s;
    auto linha = [&](const QString &rotulo, const QString &valor) { s += colunas(rotulo, valor, c) + QLatin1Char('\n'); };
    linha(QStringLiteral("Qtde. total de itens"), QString::number(n.det.size()));
    linha(QStringLiteral("Valor total R$"), t.vProd.format(2));
    if (!t.vDesc.isZero())
        linha(QStringLiteral("Desconto R$"), QStringLiteral("-") + t.vDesc.format(2));
    const Currency acrescimos = t.vOutro + t.vFrete + t.vSeg;
    if (!acrescimos.isZero())
        linha(QStringLiteral("Acréscimos R$"), acrescimos.format(2));
    s += QStringLiteral("<n>%1</n>\n").arg(colunas(QStringLiteral("Valor a Pagar R$"), t.vNF.format(2), c));
    linha(QStringLiteral("FORMA PAGAMENTO"), QStringLiteral("VALOR PAGO R$"));
    for (const nfe::Pagamento &p : n.pag)
        linha(descricaoPagamento(p.tPag, p.xPag), p.vPag.format(2));
    if (n.vTroco && !n.vTroco->isZero())
        linha(QStringLiteral("Troco R$"), n.vTroco->format(2));
    return s;
}

QStringList identificacao(const nfe::NotaLida &l)
{
    const NotaFiscal &n = l.nota;
    QStringList linhas;
    linhas << textoConsumidor(n);
    if (const QString endereco = enderecoConsumidor(n); !endereco.isEmpty())
        linhas << endereco;
    linhas << QStringLiteral("<n>NFC-e nº %1 Série %2 %3</n>")
                  .arg(numeroNota(n.ide.nNF), QString::number(n.ide.serie).rightJustified(3, QLatin1Char('0')),
                       dataHora(n.ide.dhEmi));
    if (pendenteDeAutorizacao(l)) {
        linhas << QStringLiteral("<n>%1</n>").arg(QString::fromUtf8(TextoContingencia))
               << QString::fromUtf8(TextoPendente);
    } else if (!l.protocolo.isEmpty()) {
        linhas << QStringLiteral("Protocolo de autorização: ") + l.protocolo
               << QStringLiteral("Data de autorização: ") + dataHora(l.dhRecbto);
    }
    return linhas;
}

QString rodape(const nfe::NotaLida &l, const AjustesBobina &a, int c)
{
    const NotaFiscal &n = l.nota;
    QString s;
    QStringList linhas;
    if (a.temTributos())
        linhas << QString::fromUtf8(TextoTributos)
               << juntaPartes({QStringLiteral("Federal ") + a.tributosFederais.formatMoney(),
                               QStringLiteral("Estadual ") + a.tributosEstaduais.formatMoney(),
                               QStringLiteral("Municipal ") + a.tributosMunicipais.formatMoney()},
                              c);
    if (n.ide.tpEmis == nfe::TipoEmissao::ContingenciaOffline)
        linhas << QStringLiteral("<n>%1</n>").arg(a.viaConsumidor ? QStringLiteral("Via Consumidor")
                                                                  : QStringLiteral("Via Estabelecimento"));
    if (!linhas.isEmpty())
        s += QStringLiteral("</linha_simples>\n") + centradas(linhas, c);
    QStringList mensagens;
    for (const QString &m : {n.infAdic.infAdFisco, n.infAdic.infCpl})
        if (!m.trimmed().isEmpty())
            mensagens << quebraTexto(QString(m).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), c);
    if (!mensagens.isEmpty())
        s += QStringLiteral("</linha_simples>\n</ce>") + mensagens.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QStringList fim;
    for (const QString &t : {a.sistema, a.site})
        if (!t.trimmed().isEmpty())
            fim << t.trimmed();
    if (!fim.isEmpty())
        s += QStringLiteral("</linha_simples>\n") + centradas(fim, c);
    return s;
}

// The families whose page mode (ESC L, ESC W, FF) the QR code beside the text is laid in.
bool temModoPagina(escpos::Protocolo p)
{
    return p == escpos::Protocolo::EscPosEpson || p == escpos::Protocolo::EscEpsonP2;
}

QByteArray comandos(std::initializer_list<int> valores)
{
    QByteArray b;
    for (int v : valores)
        b.append(char(v & 0xFF));
    return b;
}

// ESC W xL xH yL yH dxL dxH dyL dyH: the print area of page mode, in dots.
QByteArray areaImpressao(int x, int y, int largura, int altura)
{
    return comandos({0x1B, 'W', x & 0xFF, x >> 8, y & 0xFF, y >> 8, largura & 0xFF, largura >> 8, altura & 0xFF,
                     altura >> 8});
}

// The QR code on the left and the identification in the small font on its right, in one page
// of page mode; empty when the family has no page mode or the text would not fit beside.
QByteArray qrLateral(const escpos::EscPosWriter &w, const TextoDanfce &t)
{
    const escpos::Configuracao &c = w.configuracao();
    if (!temModoPagina(c.protocolo))
        return {};
    const QImage simbolo = barras::imagemQrCode(t.qrCode.toUtf8(), c.qrNivel);
    if (simbolo.isNull())
        return {};
    const int modulo = qBound(1, c.qrModulo, 16);
    const int lado = (simbolo.width() - 8) * modulo;
    const int x = lado + 16;
    const int largura = c.larguraPontos - x;
    constexpr int PontosLetraB = 9;  // font B is 9 dots wide
    const int colunasLado = largura / PontosLetraB;
    if (colunasLado < 20)
        return {};
    const QString texto = quebradas(t.identificacao, colunasLado, false);
    const int linhas = int(texto.count(QLatin1Char('\n')));
    const int alturaLinha = c.espacoEntreLinhas > 0 ? c.espacoEntreLinhas : 34;
    const int altura = qMax(lado, linhas * alturaLinha) + 8;
    return comandos({0x1B, 'L'})                               // ESC L: page mode
           + comandos({0x1B, 'T', 0})                          // ESC T 0: left to right, from the top
           + areaImpressao(0, 0, lado, altura)
           + comandos({0x1D, '$', lado & 0xFF, lado >> 8})     // GS $: the symbol stands on its baseline
           + w.qrCode(t.qrCode.toUtf8())
           + areaImpressao(x, 0, largura, altura)
           + comandos({0x1B, 'M', 1}) + w.texto(texto) + comandos({0x1B, 'M', 0})
           + comandos({0x0C});                                 // FF: print the page, back to standard mode
}

} // namespace

QString TextoDanfce::tudo() const
{
    QString s = cabecalho;
    s += centradas(identificacao, colunas);
    s += QStringLiteral("<ce>Consulta via leitor de QR Code</ce>\n");
    if (!qrCode.isEmpty())
        s += QStringLiteral("<ce><qrcode>%1</qrcode></ce>\n").arg(qrCode);
    return s + rodape;
}

TextoDanfce textoDanfce(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
{
    const nfe::NotaLida l = textosSemTags(nota);
    AjustesBobina a = ajustes;
    a.sistema = semTags(a.sistema);
    a.site = semTags(a.site);
    const int c = qMax(20, a.impressora.colunas);
    const NotaFiscal &n = l.nota;
    TextoDanfce t;
    t.colunas = c;
    t.cabecalho = emitente(n, a, c) + QStringLiteral("</linha_simples>\n")
                  + centradas({QString::fromUtf8(TituloDanfce)}, c) + QStringLiteral("</linha_simples>\n")
                  + avisos(l, a, c) + itens(n, a, c) + QStringLiteral("</linha_simples>\n") + totais(n, c)
                  + QStringLiteral("</linha_simples>\n")
                  + centradas({QStringLiteral("<n>Consulte pela Chave de Acesso em</n>"), l.urlChave,
                               chaveEmGrupos(n.chave)},
                              c)
                  + QStringLiteral("</linha_simples>\n");
    t.identificacao = identificacao(l);
    t.qrCode = l.qrCode;
    t.rodape = rodape(l, a, c);
    return t;
}

QByteArray bytesDanfce(const nfe::NotaLida &nota, const AjustesBobina &ajustes, QString *aviso)
{
    const escpos::EscPosWriter w(ajustes.impressora);
    const TextoDanfce t = textoDanfce(nota, ajustes);
    QByteArray b = w.inicio();
    if (!ajustes.logotipo.isEmpty()) {
        const QByteArray logo = w.imagemArquivo(ajustes.logotipo, aviso);
        if (!logo.isEmpty())
            b += w.centro(true) + logo + w.centro(false);
    }
    const QByteArray lateral = ajustes.qrLateral && !t.qrCode.isEmpty() ? qrLateral(w, t) : QByteArray();
    if (lateral.isEmpty())
        b += w.texto(t.tudo());
    else
        b += w.texto(t.cabecalho) + lateral + w.texto(t.rodape);
    b += QByteArray(qMax(0, ajustes.linhasFinais), '\n');
    return b + w.corte();
}

} // namespace tavo::danfe
