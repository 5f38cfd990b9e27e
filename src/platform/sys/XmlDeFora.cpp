#include "XmlDeFora.h"

#include <QXmlStreamReader>

namespace tavo {

bool xmlTemDoctype(const QByteArray &xml)
{
    // Only the prolog is read: the DOCTYPE can stand nowhere else, and what it declares is
    // never used by stopping there.
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::DTD:
            return true;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

QString motivoXmlComDoctype()
{
    return QStringLiteral("documento XML com DOCTYPE recusado");
}

} // namespace tavo
