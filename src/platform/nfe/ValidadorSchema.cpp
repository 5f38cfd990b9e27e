#include "nfe/ValidadorSchema.h"

#include "nfe/ErroNFe.h"
#include "nfe/XmlInterno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <libxml/xmlschemas.h>

#include <memory>
#include <mutex>

namespace tavo::nfe {

using namespace interno;

namespace {

struct LiberaSchema
{
    void operator()(xmlSchemaPtr s) const { xmlSchemaFree(s); }
};

// Where the problem is: the element's name and, inside an item, its number.
QString lugar(xmlNodePtr no)
{
    if (!no || no->type != XML_ELEMENT_NODE)
        return {};
    QString nome = QString::fromUtf8(reinterpret_cast<const char *>(no->name));
    for (xmlNodePtr p = no; p && p->type == XML_ELEMENT_NODE; p = p->parent)
        if (xmlStrEqual(p->name, BAD_CAST "det")) {
            xmlChar *n = xmlGetProp(p, BAD_CAST "nItem");
            nome += QStringLiteral(" (item %1)").arg(QString::fromUtf8(reinterpret_cast<const char *>(n)));
            xmlFree(n);
            break;
        }
    return nome;
}

// Element names without their namespace: "{http://…}nNF" is "nNF"; "( a, b )" is "a ou b".
QString nomes(QString lista)
{
    static const QRegularExpression ns(QStringLiteral("\\{[^}]*\\}"));
    lista.remove(ns);
    lista = lista.trimmed();
    if (lista.startsWith(QLatin1Char('(')) && lista.endsWith(QLatin1Char(')')))
        lista = lista.mid(1, lista.size() - 2).trimmed();
    lista.replace(QStringLiteral(", "), QStringLiteral(" ou "));
    return lista;
}

// The schema library's message in the program's words.
QString traduz(const QString &campo, const QString &mensagem)
{
    static const QRegularExpression padrao(QStringLiteral("\\[facet 'pattern'\\] The value '(.*)' is not accepted"));
    static const QRegularExpression maximo(QStringLiteral("\\[facet 'maxLength'\\] The value has a length of '(\\d+)'; this exceeds the allowed maximum length of '(\\d+)'"));
    static const QRegularExpression minimo(QStringLiteral("\\[facet 'minLength'\\] The value has a length of '(\\d+)'; this underruns the allowed minimum length of '(\\d+)'"));
    static const QRegularExpression lista(QStringLiteral("\\[facet 'enumeration'\\] The value '(.*)' is not an element of the set \\{(.*)\\}"));
    static const QRegularExpression falta(QStringLiteral("Missing child element\\(s\\)\\. Expected is (?:one of )?(\\(.*\\))"));
    static const QRegularExpression foraDeLugar(QStringLiteral("This element is not expected\\.(?: Expected is (?:one of )?(\\(.*\\)))?"));
    static const QRegularExpression invalido(QStringLiteral("'(.*)' is not a valid value of the (?:atomic|local atomic|list) type"));
    QRegularExpressionMatch m;
    if ((m = padrao.match(mensagem)).hasMatch())
        return QStringLiteral("Campo %1: valor \"%2\" fora do formato do leiaute.").arg(campo, m.captured(1));
    if ((m = maximo.match(mensagem)).hasMatch())
        return QStringLiteral("Campo %1: texto de %2 caracteres, o máximo é %3.").arg(campo, m.captured(1), m.captured(2));
    if ((m = minimo.match(mensagem)).hasMatch())
        return m.captured(1) == QLatin1String("0")
            ? QStringLiteral("Campo %1 vazio.").arg(campo)
            : QStringLiteral("Campo %1: texto de %2 caracteres, o mínimo é %3.").arg(campo, m.captured(1), m.captured(2));
    if ((m = lista.match(mensagem)).hasMatch())
        return QStringLiteral("Campo %1: valor \"%2\" não aceito (aceitos: %3).").arg(campo, m.captured(1), m.captured(2));
    if ((m = falta.match(mensagem)).hasMatch())
        return QStringLiteral("Grupo %1: falta %2.").arg(campo, nomes(m.captured(1)));
    if ((m = foraDeLugar.match(mensagem)).hasMatch())
        return m.captured(1).isEmpty()
            ? QStringLiteral("Campo %1 não esperado neste lugar.").arg(campo)
            : QStringLiteral("Campo %1 não esperado neste lugar; esperado: %2.").arg(campo, nomes(m.captured(1)));
    if ((m = invalido.match(mensagem)).hasMatch())
        return QStringLiteral("Campo %1: valor \"%2\" inválido.").arg(campo, m.captured(1));
    QString original = mensagem;
    static const QRegularExpression prefixo(QStringLiteral("^Element '[^']*': "));
    original.remove(prefixo);
    return campo.isEmpty() ? nomes(original) : QStringLiteral("Campo %1: %2").arg(campo, nomes(original));
}

void juntaErro(void *destino, xmlErrorPtr e)
{
    auto *lista = static_cast<QStringList *>(destino);
    if (e && e->message)
        lista->append(traduz(lugar(static_cast<xmlNodePtr>(e->node)), QString::fromUtf8(e->message).trimmed()));
}

// Errors of the schema files themselves, as the library words them.
void juntaErroDoSchema(void *destino, xmlErrorPtr e)
{
    auto *lista = static_cast<QStringList *>(destino);
    if (e && e->message)
        lista->append(QString::fromUtf8(e->message).trimmed());
}

// The compiled schemas by absolute path; a compiled schema is read-only and shared.
xmlSchemaPtr schema(const QString &arquivo)
{
    static std::mutex trava;
    static QHash<QString, std::shared_ptr<xmlSchema>> compilados;
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    std::lock_guard<std::mutex> t(trava);
    if (auto it = compilados.find(caminho); it != compilados.end())
        return it->get();
    if (!QFileInfo::exists(caminho))
        throw ErroNFe(QStringLiteral("Schema não encontrado: %1").arg(caminho));
    iniciaLibxml();
    QStringList erros;
    const QByteArray c = QFile::encodeName(caminho);
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(c.constData());
    xmlSchemaSetParserStructuredErrors(pc, juntaErroDoSchema, &erros);
    xmlSchemaPtr s = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    if (!s)
        throw ErroNFe(QStringLiteral("Schema inválido: %1 (%2)").arg(caminho, erros.join(QStringLiteral("; "))));
    compilados.insert(caminho, std::shared_ptr<xmlSchema>(s, LiberaSchema()));
    return s;
}

} // namespace

QStringList validaContraSchema(const QByteArray &xml, const QString &arquivoXsd)
{
    xmlSchemaPtr s = schema(arquivoXsd);
    QString erro;
    DocXml doc = leXml(xml, &erro);
    if (!doc)
        return {QStringLiteral("XML mal formado: %1").arg(erro)};
    QStringList erros;
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
    xmlSchemaSetValidStructuredErrors(vc, juntaErro, &erros);
    const int r = xmlSchemaValidateDoc(vc, doc.get());
    xmlSchemaFreeValidCtxt(vc);
    if (r != 0 && erros.isEmpty())
        erros << QStringLiteral("XML não confere com o schema %1").arg(QFileInfo(arquivoXsd).fileName());
    return erros;
}

QString pastaSchemasPadrao()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Schemas/NFe"));
}

QString arquivoSchemaNFe(const QString &pasta)
{
    return QDir(pasta).filePath(QStringLiteral("nfe_v4.00.xsd"));
}

} // namespace tavo::nfe
