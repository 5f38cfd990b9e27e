#pragma once

#include <QByteArray>
#include <QString>

namespace tavo::escpos {

// Where the bytes go, read from the port text:
// - "/dev/…": a device file; a terminal (/dev/ttyUSB0, /dev/ttyS0) is set raw at `baud` by termios;
// - "host:port": a TCP connection;
// - "cups:QUEUE", or a bare queue name (no "/" and no ":"): `lp -d QUEUE -o raw`;
// - any other path: a capture file, the bytes appended to it.
enum class TipoPorta { Dispositivo, Tcp, Cups, Arquivo };

TipoPorta tipoDaPorta(const QString &porta);

// Sends the bytes, waiting at most `esperaMs` to connect and as long again to write. Returns an
// empty text when all were sent, else the message to show.
QString enviaParaImpressora(const QString &porta, const QByteArray &dados, int baud = 9600, int esperaMs = 3000);

} // namespace tavo::escpos
