#include "danfe/ArvoreXml.h"

#include "danfe/Danfe.h"
#include "nfe/XmlNFe.h"
#include "sys/XmlDeFora.h"

#include <QXmlStreamReader>

namespace tavo::danfe {

const NoXml *NoXml::filho(QStringView n) const
{
    for (const auto &f : filhos)
        if (f->nome == n)
            return f.get();
    return nullptr;
}

QString NoXml::em(const QString &caminho) const
{
    const NoXml *n = this;
    for (const QString &parte : caminho.split(QLatin1Char('/'))) {
        n = n->filho(parte);
        if (!n)
            return {};
    }
    return n->texto.trimmed();
}

Currency NoXml::valor(const QString &caminho) const
{
    return nfe::decimalDoLeiaute(em(caminho)).value_or(Currency());
}

const NoXml *NoXml::procura(QStringView n) const
{
    for (const auto &f : filhos) {
        if (f->nome == n)
            return f.get();
        if (const NoXml *achado = f->procura(n))
            return achado;
    }
    return nullptr;
}

std::unique_ptr<NoXml> leArvoreXml(const QByteArray &xml, const QString &documento)
{
    if (xmlTemDoctype(xml))
        throw ErroDanfe(QStringLiteral("O XML %1 não pôde ser lido: %2").arg(documento, motivoXmlComDoctype()));
    QXmlStreamReader r(xml);
    auto raiz = std::make_unique<NoXml>();
    std::vector<NoXml *> pilha{raiz.get()};
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            auto n = std::make_unique<NoXml>();
            n->nome = r.name().toString();
            n->atributos = r.attributes();
            NoXml *p = n.get();
            pilha.back()->filhos.push_back(std::move(n));
            pilha.push_back(p);
        } else if (r.isEndElement()) {
            pilha.pop_back();
        } else if (r.isCharacters()) {
            pilha.back()->texto += r.text();
        }
    }
    if (r.hasError())
        throw ErroDanfe(QStringLiteral("O XML %1 não pôde ser lido: %2").arg(documento, r.errorString()));
    return raiz;
}

} // namespace tavo::danfe
