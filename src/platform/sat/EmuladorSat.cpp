#include "sat/EmuladorSat.h"

#include "nfe/ChaveAcesso.h"
#include "nfe/LeitorNFe.h"
#include "nfe/XmlNFe.h"
#include "sys/Clock.h"

#include <QCryptographicHash>
#include <QDomDocument>

namespace tavo::sat {

namespace {

QString sessaoTexto(int sessao)
{
    return QString::number(sessao).rightJustified(6, QLatin1Char('0'));
}

QByteArray junta(const QStringList &campos)
{
    return campos.join(QLatin1Char('|')).toUtf8();
}

QDomElement filho(const QDomElement &pai, const char *nome)
{
    return pai.firstChildElement(QLatin1String(nome));
}

QString textoDe(const QDomElement &pai, const char *nome)
{
    return filho(pai, nome).text().trimmed();
}

Currency valorDe(const QDomElement &pai, const char *nome)
{
    return nfe::decimalDoLeiaute(textoDe(pai, nome)).value_or(Currency());
}

bool digitos(const QString &texto, int quantos)
{
    if (texto.size() != quantos)
        return false;
    for (QChar c : texto)
        if (!c.isDigit())
            return false;
    return true;
}

void acrescenta(QDomDocument &doc, QDomElement &pai, const char *nome, const QString &valor)
{
    QDomElement e = doc.createElement(QLatin1String(nome));
    e.appendChild(doc.createTextNode(valor));
    pai.appendChild(e);
}

void insereAntes(QDomDocument &doc, QDomElement &pai, const QDomElement &antes, const char *nome, const QString &valor)
{
    QDomElement e = doc.createElement(QLatin1String(nome));
    e.appendChild(doc.createTextNode(valor));
    if (antes.isNull())
        pai.appendChild(e);
    else
        pai.insertBefore(e, antes);
}

QString qrAssinatura(const QString &chave, const QString &carimbo, const QString &total, const QString &documento)
{
    return QString::fromLatin1(QCryptographicHash::hash((chave + carimbo + total + documento).toUtf8(),
                                                        QCryptographicHash::Sha256)
                                   .toBase64());
}

} // namespace

EmuladorSat::EmuladorSat(Dados dados) : m_dados(std::move(dados)) {}

QString EmuladorSat::novaChave(const QString &cnpjEmitente, int numero, int sessao, const QDateTime &quando) const
{
    // cNF: six digits from the number and the session, a plausible code and the same for the
    // same sale.
    const int cNF = int((qint64(numero) * 7919 + sessao) % 1000000);
    const QString corpo = QString::number(m_dados.cUF).rightJustified(2, QLatin1Char('0'))
                          + quando.toString(QStringLiteral("yyMM")) + cnpjEmitente + QStringLiteral("59")
                          + m_dados.numeroSerie.rightJustified(9, QLatin1Char('0'))
                          + QString::number(numero).rightJustified(6, QLatin1Char('0'))
                          + QString::number(cNF).rightJustified(6, QLatin1Char('0'));
    return corpo + QString::number(nfe::digitoChave(corpo));
}

QByteArray EmuladorSat::consultarSat(int sessao)
{
    chamadas << QStringLiteral("ConsultarSAT(%1)").arg(sessao);
    if (!emOperacao)
        return junta({sessaoTexto(sessao), QStringLiteral("08098"),
                      QStringLiteral("SAT em processamento. Tente novamente."), QString(), QString()});
    return junta({sessaoTexto(sessao), QStringLiteral("08000"), QStringLiteral("SAT em operação"), QString(), QString()});
}

QByteArray EmuladorSat::consultarStatusOperacional(int sessao, const QString &codigoAtivacao)
{
    chamadas << QStringLiteral("ConsultarStatusOperacional(%1)").arg(sessao);
    if (codigoAtivacao != m_dados.codigoAtivacao)
        return junta({sessaoTexto(sessao), QStringLiteral("10001"), QStringLiteral("Código de ativação inválido"),
                      QString(), QString()});
    const QString agora = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    return junta({sessaoTexto(sessao), QStringLiteral("10000"), QStringLiteral("Resposta com Sucesso."), QString(),
                  QString(), m_dados.numeroSerie, QStringLiteral("DHCP"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("00:00:00:00:00:00"), QStringLiteral("255.255.255.0"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), QStringLiteral("CONECTADO"),
                  QStringLiteral("ALTO"), QStringLiteral("4 GB"), QStringLiteral("1 MB"), agora,
                  QStringLiteral("01.00.00"), QStringLiteral("0.08"), m_ultimaChave, QString(), QString(), agora,
                  agora, QString(), QString(), QStringLiteral("0")});
}

QByteArray EmuladorSat::enviarDadosVenda(int sessao, const QString &codigoAtivacao, const QByteArray &dadosVenda)
{
    chamadas << QStringLiteral("EnviarDadosVenda(%1)").arg(sessao);
    const QString s = sessaoTexto(sessao);
    const auto recusa = [&](const char *codigo, const char *erro, const QString &mensagem) {
        return junta({s, QLatin1String(codigo), QLatin1String(erro), mensagem, QString(), QString()});
    };
    if (recusarProximaVenda) {
        const Recusa r = *recusarProximaVenda;
        recusarProximaVenda.reset();
        return junta({s, QString::number(r.codigoRetorno).rightJustified(5, QLatin1Char('0')),
                      QString::number(r.codigoErro).rightJustified(4, QLatin1Char('0')), r.mensagem, QString(),
                      QString()});
    }
    if (codigoAtivacao != m_dados.codigoAtivacao)
        return recusa("06001", "0000", QStringLiteral("Código de ativação inválido."));

    QDomDocument doc;
    if (!doc.setContent(dadosVenda))
        return recusa("06010", "1999", QStringLiteral("Erro de validação do conteúdo: XML mal formado."));
    QDomElement raiz = doc.documentElement();
    QDomElement inf = filho(raiz, "infCFe");
    QDomElement ide = filho(inf, "ide");
    QDomElement emitente = filho(inf, "emit");
    const QString cnpjEmit = textoDe(emitente, "CNPJ");
    if (raiz.tagName() != QLatin1String("CFe") || inf.isNull() || !digitos(textoDe(ide, "CNPJ"), 14)
        || textoDe(ide, "signAC").isEmpty() || !digitos(cnpjEmit, 14))
        return recusa("06010", "1999", QStringLiteral("Erro de validação do conteúdo: identificação incompleta."));
    if (filho(inf, "det").isNull())
        return recusa("06010", "1999", QStringLiteral("Erro de validação do conteúdo: CF-e sem itens."));

    // Lines: the product value (truncated or rounded, by indRegra) and the item value.
    Currency somaProd, somaDesc, somaOutro, somaItens;
    for (QDomElement det = filho(inf, "det"); !det.isNull(); det = det.nextSiblingElement(QStringLiteral("det"))) {
        QDomElement prod = filho(det, "prod");
        const Currency bruto = valorDe(prod, "qCom") * valorDe(prod, "vUnCom");
        const Currency vProd = textoDe(prod, "indRegra") == QLatin1String("T")
                                   ? Currency::fromRaw(bruto.raw() / 100 * 100)
                                   : bruto.rounded(2);
        const Currency vItem = vProd - valorDe(prod, "vDesc") + valorDe(prod, "vOutro");
        insereAntes(doc, prod, filho(prod, "indRegra"), "vProd", nfe::decimal(vProd, 2));
        acrescenta(doc, prod, "vItem", nfe::decimal(vItem, 2));
        somaProd += vProd;
        somaDesc += valorDe(prod, "vDesc");
        somaOutro += valorDe(prod, "vOutro");
        somaItens += vItem;
    }
    QDomElement total = filho(inf, "total");
    if (total.isNull())
        total = inf.insertBefore(doc.createElement(QStringLiteral("total")), filho(inf, "pgto")).toElement();
    QDomElement descAcr = filho(total, "DescAcrEntr");
    const Currency vCFe = somaItens - valorDe(descAcr, "vDescSubtot") + valorDe(descAcr, "vAcresSubtot");
    QDomElement pgto = filho(inf, "pgto");
    Currency pago;
    for (QDomElement mp = filho(pgto, "MP"); !mp.isNull(); mp = mp.nextSiblingElement(QStringLiteral("MP")))
        pago += valorDe(mp, "vMP");
    if (pago < vCFe)
        return recusa("06010", "1999",
                      QStringLiteral("Erro de validação do conteúdo: pagamentos (%1) menores que o total (%2).")
                          .arg(nfe::decimal(pago, 2), nfe::decimal(vCFe, 2)));
    acrescenta(doc, pgto, "vTroco", nfe::decimal(pago - vCFe, 2));

    QDomElement icmsTot = doc.createElement(QStringLiteral("ICMSTot"));
    acrescenta(doc, icmsTot, "vICMS", QStringLiteral("0.00"));
    acrescenta(doc, icmsTot, "vProd", nfe::decimal(somaProd, 2));
    acrescenta(doc, icmsTot, "vDesc", nfe::decimal(somaDesc, 2));
    acrescenta(doc, icmsTot, "vPIS", QStringLiteral("0.00"));
    acrescenta(doc, icmsTot, "vCOFINS", QStringLiteral("0.00"));
    acrescenta(doc, icmsTot, "vPISST", QStringLiteral("0.00"));
    acrescenta(doc, icmsTot, "vCOFINSST", QStringLiteral("0.00"));
    acrescenta(doc, icmsTot, "vOutro", nfe::decimal(somaOutro, 2));
    total.insertBefore(icmsTot, total.firstChild());
    insereAntes(doc, total, descAcr.isNull() ? filho(total, "vCFeLei12741") : descAcr, "vCFe", nfe::decimal(vCFe, 2));

    // Identification: the key and the device's fields, before the program's.
    const QDateTime quando = Clock::now();
    const int numero = m_dados.proximoNumero;
    const QString chave = novaChave(cnpjEmit, numero, sessao, quando);
    const QString carimbo = quando.toString(QStringLiteral("yyyyMMddHHmmss"));
    QDomElement dest = filho(inf, "dest");
    const QString documento = textoDe(dest, "CNPJ").isEmpty() ? textoDe(dest, "CPF") : textoDe(dest, "CNPJ");
    const QString qr = qrAssinatura(chave, carimbo, nfe::decimal(vCFe, 2), documento);
    const QDomElement primeiro = ide.firstChildElement();
    insereAntes(doc, ide, primeiro, "cUF", chave.left(2));
    insereAntes(doc, ide, primeiro, "cNF", chave.mid(37, 6));
    insereAntes(doc, ide, primeiro, "mod", QStringLiteral("59"));
    insereAntes(doc, ide, primeiro, "nserieSAT", chave.mid(22, 9));
    insereAntes(doc, ide, primeiro, "nCFe", chave.mid(31, 6));
    insereAntes(doc, ide, primeiro, "dEmi", quando.toString(QStringLiteral("yyyyMMdd")));
    insereAntes(doc, ide, primeiro, "hEmi", quando.toString(QStringLiteral("HHmmss")));
    insereAntes(doc, ide, primeiro, "cDV", chave.right(1));
    insereAntes(doc, ide, primeiro, "tpAmb", QStringLiteral("2"));
    insereAntes(doc, ide, filho(ide, "numeroCaixa"), "assinaturaQRCODE", qr);
    insereAntes(doc, emitente, filho(emitente, "IE").nextSiblingElement(), "cRegTrib", QString::number(m_dados.cRegTrib));
    const QDomElement ie = filho(emitente, "IE");
    insereAntes(doc, emitente, ie, "xNome", m_dados.xNome);
    insereAntes(doc, emitente, ie, "xFant", m_dados.xFant);
    QDomElement endereco = doc.createElement(QStringLiteral("enderEmit"));
    acrescenta(doc, endereco, "xLgr", m_dados.xLgr);
    acrescenta(doc, endereco, "nro", m_dados.nro);
    acrescenta(doc, endereco, "xBairro", m_dados.xBairro);
    acrescenta(doc, endereco, "xMun", m_dados.xMun);
    acrescenta(doc, endereco, "CEP", m_dados.CEP);
    emitente.insertBefore(endereco, ie);
    inf.setAttribute(QStringLiteral("Id"), QStringLiteral("CFe") + chave);
    inf.setAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    inf.setAttribute(QStringLiteral("versaoSB"), QStringLiteral("010000"));

    m_dados.proximoNumero = numero % 999999 + 1;
    m_ultimaChave = chave;
    m_ultimoTotal = vCFe;
    m_ultimoDocumento = documento;
    m_ultimoCnpj = cnpjEmit;
    const QByteArray xml = doc.toByteArray(-1);
    return junta({s, QStringLiteral("06000"), QStringLiteral("0000"), QStringLiteral("Emitido com sucesso + conteúdo notas."),
                  QString(), QString(), QString::fromLatin1(xml.toBase64()), carimbo, QStringLiteral("CFe") + chave,
                  nfe::decimal(vCFe, 2), documento, qr});
}

QByteArray EmuladorSat::cancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                                            const QByteArray &dadosCancelamento)
{
    chamadas << QStringLiteral("CancelarUltimaVenda(%1)").arg(sessao);
    const QString s = sessaoTexto(sessao);
    const auto recusa = [&](const char *codigo, const char *erro, const QString &mensagem) {
        return junta({s, QLatin1String(codigo), QLatin1String(erro), mensagem, QString(), QString()});
    };
    if (codigoAtivacao != m_dados.codigoAtivacao)
        return recusa("07001", "0000", QStringLiteral("Código de ativação inválido."));
    QDomDocument pedido;
    if (!pedido.setContent(dadosCancelamento) || pedido.documentElement().tagName() != QLatin1String("CFeCanc"))
        return recusa("07007", "1999", QStringLiteral("Erro de validação do conteúdo."));
    if (m_ultimaChave.isEmpty() || chave != QStringLiteral("CFe") + m_ultimaChave)
        return recusa("07007", "1999", QStringLiteral("Só o último CF-e emitido pode ser cancelado."));

    const QDateTime quando = Clock::now();
    const int numero = m_dados.proximoNumero;
    const QString nova = novaChave(m_ultimoCnpj, numero, sessao, quando);
    const QString carimbo = quando.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString qr = qrAssinatura(nova, carimbo, nfe::decimal(m_ultimoTotal, 2), m_ultimoDocumento);

    QDomDocument doc;
    QDomElement raiz = doc.createElement(QStringLiteral("CFeCanc"));
    doc.appendChild(raiz);
    QDomElement inf = doc.createElement(QStringLiteral("infCFe"));
    inf.setAttribute(QStringLiteral("Id"), QStringLiteral("CFe") + nova);
    inf.setAttribute(QStringLiteral("chCanc"), chave);
    inf.setAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    raiz.appendChild(inf);
    acrescenta(doc, inf, "dEmi", quando.toString(QStringLiteral("yyyyMMdd")));
    acrescenta(doc, inf, "hEmi", quando.toString(QStringLiteral("HHmmss")));
    QDomElement ide = doc.createElement(QStringLiteral("ide"));
    acrescenta(doc, ide, "cUF", nova.left(2));
    acrescenta(doc, ide, "cNF", nova.mid(37, 6));
    acrescenta(doc, ide, "mod", QStringLiteral("59"));
    acrescenta(doc, ide, "nserieSAT", nova.mid(22, 9));
    acrescenta(doc, ide, "nCFe", nova.mid(31, 6));
    acrescenta(doc, ide, "dEmi", quando.toString(QStringLiteral("yyyyMMdd")));
    acrescenta(doc, ide, "hEmi", quando.toString(QStringLiteral("HHmmss")));
    acrescenta(doc, ide, "cDV", nova.right(1));
    const QDomElement ideDoPedido = pedido.documentElement().firstChildElement(QStringLiteral("infCFe"))
                                        .firstChildElement(QStringLiteral("ide"));
    for (QDomElement e = ideDoPedido.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ide.appendChild(doc.importNode(e, true));
    acrescenta(doc, ide, "assinaturaQRCODE", qr);
    inf.appendChild(ide);
    QDomElement emitente = doc.createElement(QStringLiteral("emit"));
    acrescenta(doc, emitente, "CNPJ", m_ultimoCnpj);
    inf.appendChild(emitente);
    QDomElement total = doc.createElement(QStringLiteral("total"));
    acrescenta(doc, total, "vCFe", nfe::decimal(m_ultimoTotal, 2));
    inf.appendChild(total);

    m_dados.proximoNumero = numero % 999999 + 1;
    m_ultimaChave.clear();
    return junta({s, QStringLiteral("07000"), QStringLiteral("0000"),
                  QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado."), QString(), QString(),
                  QString::fromLatin1(doc.toByteArray(-1).toBase64()), carimbo, QStringLiteral("CFe") + nova,
                  nfe::decimal(m_ultimoTotal, 2), m_ultimoDocumento, qr});
}

} // namespace tavo::sat
