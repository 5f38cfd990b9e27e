#pragma once

#include "db/Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavo::sat {

// The issuer's tax regime (cRegTrib): Simples Nacional takes CSOSN, the normal regime CST.
enum class RegimeTributario { SimplesNacional = 1, RegimeNormal = 3 };

// One line of a sale as the device takes it (the CF-e's input layout).
struct ItemCFe
{
    QString cProd;
    QString cEAN;                      // empty: none
    QString xProd;
    QString NCM;
    QString CEST;
    QString CFOP;
    QString uCom;
    Currency qCom;                     // 4 decimals
    Currency vUnCom;                   // 2 decimals
    bool truncar = true;               // indRegra: T truncation, A rounding
    Currency vDesc;
    Currency vOutro;
    QString orig;                      // the goods' origin, "0" to "8"
    QString cst;                       // ICMS, normal regime: 00, 20, 90 (rate) or 40, 41, 50, 60
    QString csosn;                     // ICMS, Simples Nacional: 102, 300, 400, 500 or 900 (rate)
    Currency pICMS;                    // percent
    QString cstPis;                    // 01, 02, 05 (rate), 04, 06-09 (none), 49, 99 (other)
    Currency vBcPis;
    Currency pPis;                     // a fraction: 0.0165
    QString cstCofins;
    Currency vBcCofins;
    Currency pCofins;
    Currency vItem12741;               // estimated tax burden of the line
    QString infAdProd;
};

// One payment (MP): cMP 01 cash, 02 cheque, 03 credit card, 04 debit card, 05 store credit,
// 10-13 vouchers, 99 other.
struct PagamentoCFe
{
    QString cMP;
    Currency vMP;
};

// A sale for the device: recipient, lines, discount or surcharge on the subtotal, payments.
struct CupomCFe
{
    QString destCnpj;                  // at most one of the two
    QString destCpf;
    QString destNome;
    QList<ItemCFe> itens;
    Currency vDescSubtot;
    Currency vAcresSubtot;
    Currency vCFeLei12741;
    QList<PagamentoCFe> pagamentos;
    QString infCpl;
};

// What the sale data carries of the program and the issuer, from the engine's settings.
struct IdentificacaoCFe
{
    QString versaoDadosEnt = QStringLiteral("0.07");
    QString cnpjSoftwareHouse;
    QString signAC;                    // the commercial application's signature
    int numeroCaixa = 1;
    QString cnpjEmitente;
    QString ieEmitente;
    QString imEmitente;
    RegimeTributario regime = RegimeTributario::SimplesNacional;
    int cRegTribISSQN = 1;             // municipal regime: 1 micro-enterprise
    bool ratearISSQN = true;
};

// Writes the sale data (the CF-e input XML, UTF-8) the device's EnviarDadosVenda takes. Throws
// ErroSat naming the line when a code cannot be written: "Origem "%s" inválida para o item
// "%s - %s"", "Código do CST "%s" inválido para o item "%s - %s"" (normal regime), "Código
// do VSOSN "%s" inválido para o item "%s - %s"" (Simples Nacional), "Código do CST de PIS
// "%s" …" and "Código do CST de COFINS "%s" …"; a sale without lines is refused too.
QByteArray dadosVendaCFe(const CupomCFe &cupom, const IdentificacaoCFe &identificacao);

// The sale data of a cancellation of the CF-e with this key (44 digits).
QByteArray dadosCancelamentoCFe(const QString &chave, const CupomCFe &destinatario,
                                const IdentificacaoCFe &identificacao);

} // namespace tavo::sat
