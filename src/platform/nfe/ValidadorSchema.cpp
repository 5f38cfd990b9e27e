#include "nfe/ValidadorSchema.h"

#include "nfe/ErroNFe.h"
#include "nfe/XmlInterno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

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

void junta(void *destino, const xmlError *e)
{
    auto *lista = static_cast<QStringList *>(destino);
    if (e && e->message)
        lista->append(QStringLiteral("linha %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
}

void juntaErro(void *destino, xmlErrorPtr e) { junta(destino, e); }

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
    xmlSchemaSetParserStructuredErrors(pc, juntaErro, &erros);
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
