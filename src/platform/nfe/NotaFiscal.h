#pragma once

#include "db/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavo::nfe {

// The NF-e / NFC-e document of layout 4.00 as the program fills it: one field per element of
// the layout, with the layout's names. Money, rates and quantities are exact (Currency); the
// XML writer gives each the layout's decimals. Texts are given as they are kept; the writer
// trims them and turns line breaks into "; " (the layout takes no control characters).
// An empty optional text is left out of the XML.

enum class Modelo { NFe = 55, NFCe = 65 };
enum class Ambiente { Producao = 1, Homologacao = 2 };  // tpAmb
enum class TipoEmissao { Normal = 1, ContingenciaOffline = 9 };  // tpEmis

struct Endereco
{
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;      // IBGE code of the municipality, 7 digits
    QString xMun;
    QString UF;
    QString CEP;       // digits; written with 8 digits, left out when empty or 0 (recipient)
    QString fone;      // digits; left out when empty
};

struct Identificacao
{
    int cUF = 0;                 // IBGE code of the issuer's state
    QString cNF;                 // 8 digits; empty: drawn when the key is made
    QString natOp = QStringLiteral("VENDA");
    Modelo mod = Modelo::NFCe;
    int serie = 1;
    int nNF = 0;
    QDateTime dhEmi;             // written with its offset from UTC
    std::optional<QDateTime> dhSaiEnt;
    int tpNF = 1;                // 0 entry, 1 exit
    int idDest = 1;              // 1 inside the state, 2 interstate, 3 abroad
    int cMunFG = 0;
    int tpImp = 4;               // 4 NFC-e printout, 1 DANFE portrait
    TipoEmissao tpEmis = TipoEmissao::Normal;
    int cDV = 0;                 // filled when the key is made
    Ambiente tpAmb = Ambiente::Homologacao;
    int finNFe = 1;
    int indFinal = 1;
    int indPres = 1;             // 1 in person, 4 home delivery (NFC-e)
    std::optional<int> indIntermed;
    int procEmi = 0;             // 0 the taxpayer's own program
    QString verProc;
    QDateTime dhCont;            // contingency: when it began (tpEmis other than 1; gera: dhEmi when empty)
    QString xJust;               // contingency: why (15 to 256 characters)
};

struct Emitente
{
    QString CNPJ;                // digits; CPF instead when CNPJ is empty
    QString CPF;
    QString xNome;
    QString xFant;
    Endereco enderEmit;
    QString IE;
    QString IEST;
    QString IM;                  // written with CNAE only when not empty
    QString CNAE;
    int CRT = 1;                 // 1 Simples Nacional, 2 excess of gross revenue, 3 normal, 4 MEI
};

struct Destinatario
{
    QString CNPJ;                // one of the three identifies the recipient; all empty: none
    QString CPF;
    QString idEstrangeiro;
    QString xNome;
    std::optional<Endereco> enderDest;
    int indIEDest = 9;           // 1 taxpayer, 2 exempt, 9 not a taxpayer
    QString IE;
    QString email;
};

struct Combustivel
{
    QString cProdANP;            // 9 digits
    QString descANP;
    std::optional<Currency> pGLP;
    std::optional<Currency> pGNn;
    std::optional<Currency> pGNi;
    std::optional<Currency> vPart;
    QString UFCons;
};

struct Produto
{
    QString cProd;
    QString cEAN = QStringLiteral("SEM GTIN");
    QString xProd;
    QString NCM;
    QString CEST;                // 7 digits; left out when empty
    QString cBenef;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;               // 4 decimals
    Currency vUnCom;             // 4 decimals
    Currency vProd;              // 2 decimals
    QString cEANTrib = QStringLiteral("SEM GTIN");
    QString uTrib;
    Currency qTrib;
    Currency vUnTrib;
    Currency vFrete;             // each left out when zero
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    int indTot = 1;              // 1: vProd makes up the document's total
    std::optional<Combustivel> comb;
};

// The item's ICMS. `cst` holds the normal regime's CST (two digits: 00, 10, 20, 30, 40, 41,
// 50, 51, 60, 70, 90) or, for Simples Nacional, the CSOSN (three digits: 101, 102, 103, 201,
// 202, 203, 300, 400, 500, 900); the writer picks the group the code names and writes only
// that group's elements.
struct Icms
{
    int orig = 0;
    QString cst = QStringLiteral("102");
    int modBC = 3;
    Currency vBC;
    Currency pRedBC;
    Currency pICMS;
    Currency vICMS;
    int modBCST = 4;
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vICMSDeson;         // with motDesICMS, written when not zero (20, 30, 40, 41, 50, 70, 90)
    int motDesICMS = 0;
};

// PIS or COFINS of an item: CST 01/02 by rate, 04-09 not taxed, 49-99 other (by rate).
struct PisCofins
{
    QString cst = QStringLiteral("99");
    Currency vBC;
    Currency aliquota;           // pPIS / pCOFINS
    Currency valor;              // vPIS / vCOFINS
};

struct Item
{
    int nItem = 0;
    Produto prod;
    std::optional<Currency> vTotTrib;
    Icms icms;
    PisCofins pis;
    PisCofins cofins;
    QString infAdProd;
};

struct TotalIcms  // ICMSTot
{
    Currency vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet;
    Currency vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF;
    std::optional<Currency> vTotTrib;
};

struct Transportadora
{
    QString CNPJ;                // or CPF
    QString CPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};

struct Transporte
{
    int modFrete = 9;            // 9 no transport; 1 on the recipient's account
    std::optional<Transportadora> transporta;
};

struct Cartao
{
    int tpIntegra = 2;           // 1 integrated with the program, 2 not
    QString CNPJ;
    QString tBand;
    QString cAut;
};

struct Pagamento  // detPag
{
    std::optional<int> indPag;   // 0 cash, 1 on credit
    QString tPag = QStringLiteral("01");
    QString xPag;                // required by the authority with tPag 99
    Currency vPag;
    std::optional<Cartao> card;
};

struct InfAdic
{
    QString infAdFisco;
    QString infCpl;
};

struct RespTecnico
{
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
};

struct NotaFiscal
{
    Identificacao ide;
    Emitente emitente;           // emit (a Qt keyword as a name)
    std::optional<Destinatario> dest;
    QList<Item> det;
    TotalIcms total;
    Transporte transp;
    QList<Pagamento> pag;
    std::optional<Currency> vTroco;
    InfAdic infAdic;
    std::optional<RespTecnico> infRespTec;

    // The access key, filled when the document is made (44 digits); "NFe" + chave is the Id.
    QString chave;
};

// ICMSTot as the sums of the items (vBC, vICMS, vICMSDeson, vBCST, vST, vProd of the items
// with indTot 1, vFrete, vSeg, vDesc, vOutro, vPIS, vCOFINS, vTotTrib when some item has it)
// and vNF = vProd - vDesc - vICMSDeson + vST + vFrete + vSeg + vOutro, the rule the authority
// checks. For a caller that keeps no totals of its own.
TotalIcms somaItens(const QList<Item> &itens);

} // namespace tavo::nfe
