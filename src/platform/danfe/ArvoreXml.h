#pragma once

#include "db/Currency.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

#include <memory>
#include <vector>

namespace tavo::danfe {

// A small XML document as a tree, for the printouts that read a few dozen fields of a fiscal
// XML by their paths (the CF-e extract, the correction letter). Internal to the printouts.
struct NoXml
{
    QString nome;
    QString texto;
    QXmlStreamAttributes atributos;
    std::vector<std::unique_ptr<NoXml>> filhos;

    const NoXml *filho(QStringView n) const;
    // The text at a path of names ("ide/nCFe"); empty when missing.
    QString em(const QString &caminho) const;
    // The value at a path in the layout's decimal form; zero when missing.
    Currency valor(const QString &caminho) const;
    // The first element named `n` here or below, depth first; null when none.
    const NoXml *procura(QStringView n) const;
};

// The tree of the XML; throws ErroDanfe naming `documento` ("do CF-e") when it is not XML.
std::unique_ptr<NoXml> leArvoreXml(const QByteArray &xml, const QString &documento);

} // namespace tavo::danfe
