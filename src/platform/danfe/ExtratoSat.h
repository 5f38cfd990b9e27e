#pragma once

#include "danfe/Danfe.h"
#include "report/Relatorio.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tavo::danfe {

// The extract of a CF-e (SAT / MF-e, model 59) in the published layout of the SAT extract:
// issuer, "Extrato No. … CUPOM FISCAL ELETRÔNICO - SAT", consumer, items, totals, payments and
// change, the taxpayer's notes with the tax-burden notice, the SAT serial and the date, the
// key in groups, its Code 128 in two halves and the QR code of the consult.

// What the extract prints of the CF-e XML the device returned.
struct CFeLido
{
    QString chave;               // 44 digits, without "CFe"
    int nCFe = 0;
    QString nserieSAT;
    QDateTime emissao;           // dEmi + hEmi
    bool homologacao = false;    // tpAmb 2
    QString assinaturaQrCode;
    QString emitCnpj, emitIe, emitIm, emitNome, emitFantasia;
    QString emitEndereco;        // street, number, district, city and postal code on one line
    QString destDocumento;       // CPF or CNPJ digits
    QString destNome;
    struct Item
    {
        int nItem = 0;
        QString cProd, xProd, uCom;
        Currency qCom, vUnCom, vProd, vDesc, vOutro, vItem, vItem12741;
    };
    QList<Item> itens;
    Currency vProd, vDesc, vOutro, vDescSubtot, vAcresSubtot, vCFe, vCFeLei12741, vTroco;
    struct Pagamento
    {
        QString cMP;
        Currency vMP;
    };
    QList<Pagamento> pagamentos;
    QString infCpl;
};

// Reads the CF-e; throws ErroDanfe when the text is not one.
CFeLido leCFe(const QByteArray &xml);

// The QR code's text: key|AAAAMMDDHHMMSS|total|consumer's document|the device's signature.
QString textoQrCodeSat(const CFeLido &cfe);

// The extract as tagged receipt text (escpos::EscPosWriter's tags), `colunas` wide.
QString textoExtratoSat(const CFeLido &cfe, const AjustesBobina &ajustes);

// The bytes for the receipt printer: reset and code page, the logo when its file is given, the
// text with the bar codes and the QR code by the printer's commands, the final lines and the cut.
QByteArray bytesExtratoSat(const CFeLido &cfe, const AjustesBobina &ajustes, QString *aviso = nullptr);

// The data of the extract's layout (Report/SAT/ExtratoSat.html): the variables EMIT_*,
// NUMERO, CONSUMIDOR…, images as data: addresses (LOGO, QRCODE_IMG, BARRAS1_IMG, BARRAS2_IMG),
// the datasets Itens and Pagamentos.
void preencheDadosExtratoSat(report::Dados &dados, const CFeLido &cfe, const AjustesDanfe &ajustes,
                             QString *aviso = nullptr);

} // namespace tavo::danfe
