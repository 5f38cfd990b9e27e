#pragma once

#include "escpos/EscPos.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace tavo {

// A receipt or note that could not be printed: the message to show.
class ErroImpressora : public std::runtime_error
{
public:
    explicit ErroImpressora(const QString &mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

// Printing was asked of a terminal whose receipt printer is not configured (not a text
// printer, or not configured since start-up). Callers decide what the user sees.
class ImpressoraNaoConfigurada : public ErroImpressora
{
public:
    ImpressoraNaoConfigurada();
};

// The printer columns of this computer's VENDAS_TERMINAIS row (NOME = Dados->nometerminal),
// as text whatever their type: the settings screens write them as text, the back office as
// numbers. Read in one statement that ends before any printer is driven, so the shared
// qryTerminal is not moved.
struct ImpressoraTerminal
{
    bool existe = false;  // the computer has a row
    QString tipo, modelo, porta, velocidade, colunas, linhas, espaco, l1, l2, l3, l4;
    // the roll printout's: code page name, roll width, margins, QR beside the text ('S')
    QString pagina, largura, margemDireita, margemEsquerda, margemInferior, margemSuperior, qrLateral;
    QVariant nvias;       // copies of the order note; null when the column is

    static ImpressoraTerminal Le();

    // The ESC/POS settings the row makes: MODELO's family exactly as written, 42 columns, 5
    // lines between receipts, logo keys 32/32 and scale 1/1 where a column is empty or not a
    // number; code page 860.
    escpos::Configuracao Configuracao() const;
    // VELOCIDADE, 0 (the transport's own) when missing; ESPACO_ENTRE_LINHAS, 0 when missing.
    int Baud() const;
    int EspacoEntreLinhas() const;
    // PORTA for this system's transports: the Windows names the shared database may hold,
    // in any case, mapped ("COM3" the serial port /dev/ttyS2, "LPT1" the parallel port
    // /dev/lp0, "\\host\queue" the CUPS queue "queue"); anything else trimmed, as stored:
    // device paths are case-sensitive on Linux, so it is never lower-cased.
    QString PortaEscPos() const;
};

// A whole number, or `padrao` when the text is empty or not a number.
int NumeroOuPadrao(const QString &texto, int padrao);
// A decimal with "," or "." as its separator, or `padrao` when the text is empty or not one.
double DecimalOuPadrao(const QString &texto, double padrao);

// Sends the bytes to the port; throws ErroImpressora with the transport's message.
void EnviaParaImpressora(const QString &porta, const QByteArray &dados, int baud);

} // namespace tavo
