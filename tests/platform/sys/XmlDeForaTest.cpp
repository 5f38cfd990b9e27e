// The reading rule of XML from outside: a DOCTYPE anywhere in the prolog is found, a mention of
// one anywhere else is not.

#include "sys/XmlDeFora.h"

#include <gtest/gtest.h>

using namespace tavo;

TEST(XmlDeFora, ADoctypeInThePrologIsFound)
{
    const struct
    {
        const char *xml;
        bool doctype;
    } casos[] = {
        {"<retConsStatServ><cStat>107</cStat></retConsStatServ>", false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- nota --><CFe/>", false},
        {"<?xml version=\"1.0\"?><!DOCTYPE CFe><CFe/>", true},
        {"<?xml version=\"1.0\"?><!-- antes --><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><r>&b;</r>", true},
        {"<!DOCTYPE r SYSTEM \"http://127.0.0.1/x.dtd\"><r/>", true},
        {"<r><![CDATA[<!DOCTYPE r>]]></r>", false},
        {"<r>&lt;!DOCTYPE r&gt;</r>", false},
        {"", false},
        {"não é XML", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(xmlTemDoctype(QByteArray(c.xml)), c.doctype);
    }
}
