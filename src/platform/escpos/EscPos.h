#pragma once

#include "barras/QrCode.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tavo::escpos {

// The printer families. Texto sends the text alone, without a command.
enum class Protocolo {
    Texto,
    EscPosEpson,
    EscBematech,
    EscDaruma,
    EscDiebold,
    EscVox,
    EscPosStar,
    EscZJiang,
    EscGPrinter,
    EscEpsonP2,
};

// The family of a printer model name ("EPSON", "BEMATECH"…), compared exactly; any other name
// is plain text.
Protocolo protocoloDoModelo(const QString &modelo);

enum class PaginaCodigo { Cp850, Cp860, Cp1252 };

struct Configuracao
{
    Protocolo protocolo = Protocolo::Texto;
    PaginaCodigo pagina = PaginaCodigo::Cp860;
    int colunas = 42;
    int linhasEntreCupons = 5;  // line feeds before a cut, so the text passes the blade
    int espacoEntreLinhas = 0;  // line spacing in dots (ESC 3 n, at most 255); 0 keeps the printer's own
    int larguraPontos = 512;    // the widest image the printer takes, in dots
    int logoChave1 = 32;        // key codes of the logo stored in the printer
    int logoChave2 = 32;
    int logoEscalaX = 1;
    int logoEscalaY = 1;
    int qrModulo = 4;           // dots per QR module (1 to 16)
    barras::NivelCorrecao qrNivel = barras::NivelCorrecao::M;
    int barrasAltura = 80;      // bar code height in dots (1 to 255)
};

// Turns tagged receipt text into the bytes of one printer family. The tags: <n>…</n> bold,
// <ce>…</ce> centred, </linha_simples> and </linha_dupla> a line of "-" or "=" across the
// columns, </corte> a partial cut; <qrcode>…</qrcode> the QR code of the text between them and
// <code128>…</code128> its Code 128 bar code, each opened and closed on the same line (qrCode,
// codigoBarras; a line holding only symbols feeds nothing more); tags in either case; any other
// tag, or a symbol tag left open, stays as text.
class EscPosWriter
{
public:
    explicit EscPosWriter(Configuracao configuracao);

    const Configuracao &configuracao() const { return m_config; }

    // Resets the printer and selects the code page (nothing for plain text); on a printer with
    // more than one command set (Bematech), first the set its commands here belong to.
    QByteArray inicio() const;
    // The tagged text decoded, each line ended by a line feed (a CR before it is dropped). The
    // text between tags never sends a control byte: a tab prints as a blank, the other control
    // characters (ESC, GS, NUL, a lone CR…) are left out after the tags are read, so one inside
    // a tag leaves it text.
    QByteArray texto(const QString &tagged) const;
    // inicio() followed by texto().
    QByteArray documento(const QString &tagged) const;

    QByteArray negrito(bool ligado) const;
    QByteArray centro(bool ligado) const;
    // The line feeds between receipts, then the partial cut.
    QByteArray corte() const;
    // A pulse on the drawer's pin (0 or 1), on for t1 and off for t2 (units of 2 ms), where the
    // family's command takes them; sent on its own, it chooses the family's command set first.
    QByteArray gaveta(int pino = 0, int t1 = 50, int t2 = 200) const;
    // Prints the logo kept in the printer under the configured key codes; empty when the
    // family has no such command.
    QByteArray logoArmazenado() const;
    // The image as a raster, black where the pixel is dark, narrowed to the printer's width.
    QByteArray imagem(const QImage &imagem) const;
    // imagem() of an image file; an empty result and *erro set when it cannot be read.
    QByteArray imagemArquivo(const QString &caminho, QString *erro) const;

    // The QR code of the bytes (model 2, qrModulo, qrNivel). The families that have the
    // printer's own QR command get GS ( k: model, module size, error correction, store, print;
    // the others the symbol as a raster (imagem); plain text the data as a line of text.
    QByteArray qrCode(const QByteArray &dados) const;
    // The Code 128 bar code of the text (code set C for digits in even number, else set B), no
    // human-readable line, `barrasAltura` dots tall, the widest module that fits the paper:
    // GS h, GS w, GS H 0, GS k 73 on the families with that command, a raster on the others,
    // the text itself on plain text. Empty for text without a Code 128 symbol (outside
    // printable ASCII) or too long for GS k (more than 253 data bytes).
    QByteArray codigoBarras(const QString &dados) const;

    // Text in the configured code page (CP850 for CP1252 where the family lacks it); a character
    // the page lacks becomes "?", a tab a blank, and the other control characters are left out.
    QByteArray converte(const QString &texto) const;

private:
    Configuracao m_config;
};

// A text from a person or the database (a name, a description, a withdrawal's history) as text
// only: a piece that spells one of the tags above ("</corte>", "<qrcode>", in either case) gets
// a blank after its "<", so it prints as written instead of cutting the paper or printing a
// symbol. Every such text passes here before it is put among tags. Control characters need
// nothing here: the writer reads the tags before it leaves them out ("<\r/corte>" prints as
// "</corte>").
QString semTags(QString texto);

// The iconv name of a code page ("CP860").
const char *nomeIconv(PaginaCodigo pagina);

} // namespace tavo::escpos
