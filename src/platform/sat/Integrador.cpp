#include "sat/Integrador.h"

#include "nfe/XmlNFe.h"
#include "sys/XmlDeFora.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

namespace tavo::sat {

namespace {

// The integrator's files are read under the rule of every XML from outside: no DOCTYPE.
bool leDom(QDomDocument &doc, const QByteArray &xml)
{
    return !xmlTemDoctype(xml) && bool(doc.setContent(xml));
}

} // namespace

QByteArray xmlDaRequisicao(const QString &identificador, const RequisicaoIntegrador &requisicao)
{
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Integrador"));
    w.writeStartElement(QStringLiteral("Identificador"));
    w.writeTextElement(QStringLiteral("Valor"), identificador);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Componente"));
    w.writeAttribute(QStringLiteral("Nome"), requisicao.componente);
    w.writeStartElement(QStringLiteral("Metodo"));
    w.writeAttribute(QStringLiteral("Nome"), requisicao.metodo);
    w.writeStartElement(QStringLiteral("Parametros"));
    for (const auto &[nome, valor] : requisicao.parametros) {
        w.writeStartElement(QStringLiteral("Parametro"));
        w.writeTextElement(QStringLiteral("Nome"), nome);
        w.writeStartElement(QStringLiteral("Valor"));
        if (valor.trimmed().startsWith(QLatin1Char('<')) && !valor.contains(QLatin1String("]]>")))
            w.writeCDATA(valor);
        else
            w.writeCharacters(valor);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return saida;
}

RequisicaoIntegrador leRequisicaoIntegrador(const QByteArray &xml, QString *identificador)
{
    RequisicaoIntegrador r;
    QDomDocument doc;
    if (identificador)
        identificador->clear();
    if (!leDom(doc, xml))
        return r;
    const QDomElement raiz = doc.documentElement();
    if (identificador)
        *identificador = raiz.firstChildElement(QStringLiteral("Identificador"))
                             .firstChildElement(QStringLiteral("Valor"))
                             .text()
                             .trimmed();
    const QDomElement componente = raiz.firstChildElement(QStringLiteral("Componente"));
    const QDomElement metodo = componente.firstChildElement(QStringLiteral("Metodo"));
    r.componente = componente.attribute(QStringLiteral("Nome"));
    r.metodo = metodo.attribute(QStringLiteral("Nome"));
    const QDomElement parametros = metodo.firstChildElement(QStringLiteral("Parametros"));
    for (QDomElement p = parametros.firstChildElement(QStringLiteral("Parametro")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("Parametro")))
        r.parametros.append({p.firstChildElement(QStringLiteral("Nome")).text(),
                             p.firstChildElement(QStringLiteral("Valor")).text()});
    return r;
}

RespostaIntegrador leRespostaIntegrador(const QByteArray &xml)
{
    RespostaIntegrador r;
    r.xml = xml;
    QDomDocument doc;
    if (!leDom(doc, xml))
        return r;
    const QDomElement raiz = doc.documentElement();
    // The identifier: at the top, or inside the error element.
    QDomElement id = raiz.firstChildElement(QStringLiteral("Identificador"));
    const QDomElement erro = raiz.firstChildElement(QStringLiteral("Erro"));
    if (id.isNull())
        id = erro.firstChildElement(QStringLiteral("Identificador"));
    r.identificador = id.firstChildElement(QStringLiteral("Valor")).text().trimmed();
    if (r.identificador.isEmpty())
        r.identificador = id.text().trimmed();
    r.erro = !erro.isNull();
    if (r.erro)
        r.mensagemErro = mensagemDeErroMFe(QString::fromUtf8(xml));
    const QDomElement resposta = raiz.firstChildElement(QStringLiteral("IntegradorResposta"));
    r.codigo = resposta.firstChildElement(QStringLiteral("Codigo")).text().trimmed();
    r.retorno = raiz.firstChildElement(QStringLiteral("Resposta")).firstChildElement(QStringLiteral("retorno")).text();
    return r;
}

QString mensagemDeErroMFe(const QString &xml)
{
    if (!xml.contains(QLatin1String("Erro")) || !xml.contains(QLatin1String("Valor")))
        return xml;
    QDomDocument doc;
    if (!leDom(doc, xml.toUtf8()))
        return {};
    const QDomNodeList valores = doc.elementsByTagName(QStringLiteral("Valor"));
    // The error's own value, not the identifier's.
    for (int i = valores.size() - 1; i >= 0; --i) {
        const QDomElement e = valores.at(i).toElement();
        if (e.parentNode().nodeName() != QLatin1String("Identificador"))
            return e.text();
    }
    return {};
}

RequisicaoIntegrador requisicaoPagamento(const PagamentoValidador &p)
{
    return {QStringLiteral("VFP-e"),
            QStringLiteral("EnviarPagamento"),
            {{QStringLiteral("chaveAcessoValidador"), p.chaveAcessoValidador},
             {QStringLiteral("ChaveRequisicao"), p.chaveRequisicao},
             {QStringLiteral("Estabelecimento"), p.estabelecimento},
             {QStringLiteral("SerialPOS"), p.serialPos},
             {QStringLiteral("Cnpj"), p.cnpj},
             {QStringLiteral("IcmsBase"), nfe::decimal(p.icmsBase, 2)},
             {QStringLiteral("ValorTotalVenda"), nfe::decimal(p.valorTotalVenda, 2)},
             {QStringLiteral("HabilitarMultiplosPagamentos"), QStringLiteral("true")},
             {QStringLiteral("HabilitarControleAntiFraude"), QStringLiteral("false")},
             {QStringLiteral("CodigoMoeda"), QStringLiteral("BRL")},
             {QStringLiteral("EmitirCupomNFCE"), QStringLiteral("false")},
             {QStringLiteral("OrigemPagamento"), p.origemPagamento}}};
}

RequisicaoIntegrador requisicaoStatusPagamento(const StatusPagamentoValidador &s)
{
    return {QStringLiteral("VFP-e"),
            QStringLiteral("EnviarStatusPagamento"),
            {{QStringLiteral("chaveAcessoValidador"), s.chaveAcessoValidador},
             {QStringLiteral("CodigoAutorizacao"), s.codigoAutorizacao},
             {QStringLiteral("Bin"), s.bin},
             {QStringLiteral("DonoCartao"), s.donoCartao},
             {QStringLiteral("DataExpiracao"), s.dataExpiracao},
             {QStringLiteral("InstituicaoFinanceira"), s.instituicaoFinanceira},
             {QStringLiteral("Parcelas"), QString::number(s.parcelas)},
             {QStringLiteral("CodigoPagamento"), s.codigoPagamento},
             {QStringLiteral("ValorPagamento"), nfe::decimal(s.valorPagamento, 2)},
             {QStringLiteral("IdFila"), s.idFila},
             {QStringLiteral("Tipo"), s.tipo},
             {QStringLiteral("UltimosQuatroDigitos"), s.ultimosQuatroDigitos}}};
}

} // namespace tavo::sat
