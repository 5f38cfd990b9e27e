#pragma once

#include "sat/CupomCFe.h"

#include <QDomDocument>
#include <QStringList>

namespace tavo::sat::teste {

inline Currency v(const char *texto)
{
    return Currency::parse(QString::fromUtf8(texto)).value();
}

inline IdentificacaoCFe identificacao(RegimeTributario regime = RegimeTributario::SimplesNacional)
{
    IdentificacaoCFe id;
    id.versaoDadosEnt = QStringLiteral("0.08");
    id.cnpjSoftwareHouse = QStringLiteral("16.716.114/0001-72");
    id.signAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    id.numeroCaixa = 7;
    id.cnpjEmitente = QStringLiteral("11.222.333/0001-81");
    id.ieEmitente = QStringLiteral("111.111.111.111");
    id.regime = regime;
    return id;
}

inline ItemCFe item(const char *codigo, const char *descricao, const char *qtd, const char *preco)
{
    ItemCFe i;
    i.cProd = QString::fromUtf8(codigo);
    i.xProd = QString::fromUtf8(descricao);
    i.NCM = QStringLiteral("21069090");
    i.CFOP = QStringLiteral("5102");
    i.uCom = QStringLiteral("UN");
    i.qCom = v(qtd);
    i.vUnCom = v(preco);
    i.orig = QStringLiteral("0");
    i.csosn = QStringLiteral("102");
    i.cst = QStringLiteral("00");
    i.cstPis = QStringLiteral("49");
    i.cstCofins = QStringLiteral("49");
    return i;
}

// Two lines (3 x 12,50 and 0,333 x 9,99 truncated), a line discount, a subtotal discount, cash
// and card with change: items 37,50 - 1,00 + 3,32 = 39,82; less 0,82 = 39,00; paid 50,00.
inline CupomCFe cupom()
{
    CupomCFe c;
    c.destCpf = QStringLiteral("111.444.777-35");
    c.destNome = QStringLiteral("CONSUMIDOR FINAL");
    ItemCFe pizza = item("10", "PIZZA GRANDE", "3", "12,50");
    pizza.vDesc = v("1,00");
    pizza.vItem12741 = v("4,10");
    ItemCFe queijo = item("20", "QUEIJO KG", "0,333", "9,99");
    c.itens = {pizza, queijo};
    c.vDescSubtot = v("0,82");
    c.vCFeLei12741 = v("4,10");
    c.pagamentos = {{QStringLiteral("01"), v("30,00")}, {QStringLiteral("03"), v("20,00")}};
    return c;
}

// The text of the element at a path of names below the root ("infCFe/ide/nCFe").
inline QString texto(const QDomDocument &doc, const char *caminho)
{
    QDomElement e = doc.documentElement();
    for (const QString &nome : QString::fromLatin1(caminho).split(QLatin1Char('/')))
        e = e.firstChildElement(nome);
    return e.text();
}

} // namespace tavo::sat::teste
