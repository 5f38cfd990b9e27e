#pragma once

#include "db/Currency.h"
#include "escpos/EscPos.h"

#include <QByteArray>
#include <QString>

namespace tavo {

// The printouts of a fiscal document: the NFC-e on the roll, the NFC-e on A4, the NF-e on A4.
enum class TipoImpresso { Bobina, A4NFCe, A4NFe };

// The code pages a receipt printer is set to by name in VENDAS_TERMINAIS.PAGINA_CODIGO.
enum class PaginaCodigoImpressora { Nenhuma, Cp437, Cp850, Cp852, Cp860, Utf8, Cp1252 };

// The code page named "pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8" or "pc1252",
// case ignored. Throws ErroImpressora for any other name.
PaginaCodigoImpressora StrToPaginaCodigo(const QString &AValor);
// The writer's code page for it: 850, 860 and 1252 as they are; the others, which the writer
// does not convert to, as 860 (the printers' factory page here).
escpos::PaginaCodigo PaginaEscPos(PaginaCodigoImpressora pagina);

// The footer line that names the system: "EMPRESA | FONE1 FONE2" of the config row.
QString TextoSistema(const QString &empresa, const QString &fone1, const QString &fone2);

// Everything the current printout needs besides the document: what the module sets from the
// settings rows before printing.
struct AjustesImpresso
{
    TipoImpresso tipo = TipoImpresso::Bobina;
    QString pastaPdf;
    QString textoSistema;
    QString site;
    QString logomarca;               // a picture file; empty: no logo
    QString emitente;                // the issuer's name, for the correction letter
    bool cancelada = false;          // the "cancelled" stamp
    Currency tributosFederais;
    Currency tributosEstaduais;
    Currency tributosMunicipais;

    // The roll
    escpos::Configuracao impressora;
    PaginaCodigoImpressora pagina = PaginaCodigoImpressora::Cp860;
    QString porta;
    int baud = 0;
    int larguraBobina = 302;
    double margemDireita = 0.7, margemEsquerda = 0.7, margemInferior = 0.7, margemSuperior = 0.7;
    bool qrLateral = false;          // the QR code beside the text, else below
    bool viaConsumidor = true;

    // Fixed for each printout
    bool imprimeTributos = true;     // not on the A4 NFC-e
    bool descontoPorItem = false;    // item discounts and surcharges are not printed
    bool umaLinhaPorItem = true;
    bool nomeFantasia = true;
    int linhasFinais = 5;
};

// What the module asks of a printout. Errors are ErroImpressora with the text for the user.
class ImpressaoFiscal
{
public:
    virtual ~ImpressaoFiscal() = default;
    // Prints the document (an NFe or an nfeProc).
    virtual void imprime(const QByteArray &xml, const AjustesImpresso &ajustes) = 0;
    // Saves the document's printout as a PDF in ajustes.pastaPdf; the file's path.
    virtual QString salvaPdf(const QByteArray &xml, const AjustesImpresso &ajustes) = 0;
    // Prints an event (the correction letter) of the document.
    virtual void imprimeEvento(const QByteArray &xmlEvento, const AjustesImpresso &ajustes) = 0;
};

} // namespace tavo
