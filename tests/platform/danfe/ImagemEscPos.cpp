#include "ImagemEscPos.h"

#include "barras/Code128.h"
#include "barras/QrCode.h"

#include <QFont>
#include <QPainter>

#include <iconv.h>

namespace tavo::danfe::teste {

namespace {

QString doCp860(const QByteArray &texto)
{
    iconv_t cd = iconv_open("UTF-8", "CP860");
    QByteArray saida(texto.size() * 4 + 4, '\0');
    char *entrada = const_cast<char *>(texto.constData());
    size_t resta = size_t(texto.size());
    char *out = saida.data();
    size_t livre = size_t(saida.size());
    iconv(cd, &entrada, &resta, &out, &livre);
    iconv_close(cd);
    return QString::fromUtf8(saida.constData(), int(out - saida.constData()));
}

class Impressora
{
public:
    explicit Impressora(int largura)
        : m_largura(largura), m_papel(largura, 30000, QImage::Format_RGB32)
    {
        m_papel.fill(Qt::white);
    }

    QImage imprime(const QByteArray &b)
    {
        QPainter p(&m_papel);
        m_p = &p;
        qsizetype i = 0;
        auto byte = [&](qsizetype k) { return k < b.size() ? static_cast<unsigned char>(b.at(k)) : 0; };
        while (i < b.size()) {
            const unsigned char c = byte(i);
            if (c == 0x1B) {
                const unsigned char cmd = byte(i + 1);
                switch (cmd) {
                case '@': m_negrito = m_centro = false; m_fonteB = false; i += 2; break;
                case 'E': m_negrito = byte(i + 2) & 1; i += 3; break;
                case 'a': case 'j':
                    // Taken only at the start of a line, as the printers do.
                    if (m_linha.isEmpty())
                        m_centro = byte(i + 2) == 1;
                    i += 3;
                    break;
                case 'M': m_fonteB = byte(i + 2) == 1; i += 3; break;
                case '3': m_espaco = byte(i + 2); i += 3; break;
                case 'L': m_pagina = true; m_topoPagina = m_y; m_fimPagina = m_y; i += 2; break;
                case 'W': {
                    m_area = QRect(byte(i + 2) | byte(i + 3) << 8, byte(i + 4) | byte(i + 5) << 8,
                                   byte(i + 6) | byte(i + 7) << 8, byte(i + 8) | byte(i + 9) << 8);
                    m_y = m_topoPagina + m_area.y();
                    m_fimPagina = qMax(m_fimPagina, m_topoPagina + m_area.bottom());
                    i += 10;
                    break;
                }
                default: i += cmd == 't' || cmd == 'T' || cmd == 'd' ? 3 : 2; break;
                }
            } else if (c == 0x1D) {
                i = comandoGs(b, i);
            } else if (c == 0x0A) {
                terminaLinha(true);
                ++i;
            } else if (c == 0x0C) {
                terminaLinha();
                m_pagina = false;
                m_y = m_fimPagina;
                ++i;
            } else {
                if (m_linha.isEmpty() || m_linha.last().negrito != m_negrito)
                    m_linha.append({QByteArray(), m_negrito});
                m_linha.last().texto += char(c);
                ++i;
            }
        }
        terminaLinha();
        p.end();
        return m_papel.copy(0, 0, m_largura, m_y + 24);
    }

private:
    qsizetype comandoGs(const QByteArray &b, qsizetype i)
    {
        auto byte = [&](qsizetype k) { return k < b.size() ? static_cast<unsigned char>(b.at(k)) : 0; };
        const unsigned char cmd = byte(i + 1);
        if (cmd == 'v') {  // GS v 0 m xL xH yL yH data
            const int bytesLinha = byte(i + 4) | byte(i + 5) << 8, altura = byte(i + 6) | byte(i + 7) << 8;
            QImage img(bytesLinha * 8, altura, QImage::Format_RGB32);
            img.fill(Qt::white);
            for (int y = 0; y < altura; ++y)
                for (int x = 0; x < bytesLinha * 8; ++x)
                    if (byte(i + 8 + y * bytesLinha + x / 8) & (0x80 >> (x % 8)))
                        img.setPixel(x, y, qRgb(0, 0, 0));
            desenha(img);
            return i + 8 + qsizetype(bytesLinha) * altura;
        }
        if (cmd == '(' && byte(i + 2) == 'k') {
            const int n = byte(i + 3) | byte(i + 4) << 8;
            const int fn = byte(i + 6);
            const QByteArray parametros = b.mid(i + 7, n - 2);
            if (fn == 67)
                m_modulo = parametros.isEmpty() ? 4 : parametros.at(0);
            else if (fn == 80)
                m_qr = parametros.mid(1);
            else if (fn == 81) {
                // The printer prints the symbol without its quiet zone.
                const QImage qr = barras::imagemQrCode(m_qr);
                const QImage simbolo = qr.copy(4, 4, qr.width() - 8, qr.height() - 8);
                desenha(simbolo.scaled(simbolo.width() * m_modulo, simbolo.height() * m_modulo));
            }
            return i + 5 + n;
        }
        if (cmd == '$') {  // page mode: the symbol's baseline
            m_baseline = m_topoPagina + (byte(i + 2) | byte(i + 3) << 8);
            return i + 4;
        }
        if (cmd == 'V') {
            terminaLinha();
            m_p->setPen(QPen(Qt::gray, 1, Qt::DashLine));
            m_p->drawLine(0, m_y + 6, m_largura, m_y + 6);
            m_y += 14;
            return i + (byte(i + 2) == 66 ? 4 : 3);
        }
        if (cmd == 'k') {  // GS k m n data
            const int n = byte(i + 3);
            if (byte(i + 2) == 73)
                desenha(barras::imagemCode128(textoCode128(b.mid(i + 4, n)), m_barrasModulo, m_barrasAltura));
            return i + 4 + n;
        }
        if (cmd == 'h')
            m_barrasAltura = qMax(1, int(byte(i + 2)));
        else if (cmd == 'w')
            m_barrasModulo = qMax(1, int(byte(i + 2)));
        return i + 3;  // GS h n, GS w n, GS H n
    }

    // The text of GS k 73's data: "{B" ASCII, "{C" a byte per pair of digits.
    static QString textoCode128(const QByteArray &dados)
    {
        QString texto;
        bool conjuntoC = false;
        for (qsizetype k = 0; k < dados.size(); ++k) {
            if (dados.at(k) == '{' && k + 1 < dados.size()) {
                conjuntoC = dados.at(++k) == 'C';
                continue;
            }
            if (conjuntoC)
                texto += QString::number(static_cast<unsigned char>(dados.at(k))).rightJustified(2, QLatin1Char('0'));
            else
                texto += QLatin1Char(dados.at(k));
        }
        return texto;
    }

    void desenha(const QImage &img)
    {
        if (m_pagina) {
            const int topo = m_baseline >= 0 ? m_baseline - img.height() : m_y;
            m_p->drawImage(m_area.x(), topo, img);
            m_baseline = -1;
            return;
        }
        const int x = m_centro ? (m_largura - img.width()) / 2 : 0;
        m_p->drawImage(qMax(0, x), m_y, img);
        m_y += img.height();
    }

    // Prints the pending text; a line feed with nothing pending feeds a blank line.
    void terminaLinha(bool avanca = false)
    {
        const int altura = m_espaco > 0 ? m_espaco : 30;
        if (m_linha.isEmpty()) {
            if (avanca)
                m_y += altura;
            return;
        }
        const int letra = m_fonteB ? 9 : 12;
        int colunas = 0;
        for (const Trecho &t : m_linha)
            colunas += int(doCp860(t.texto).size());
        int x = m_pagina ? m_area.x() : 0;
        if (m_centro && !m_pagina)
            x += qMax(0, (m_largura - colunas * letra) / 2);
        m_p->setPen(Qt::black);
        for (const Trecho &t : m_linha) {
            QFont fonte(QStringLiteral("DejaVu Sans Mono"));
            fonte.setPixelSize(m_fonteB ? 15 : 20);
            fonte.setBold(t.negrito);
            m_p->setFont(fonte);
            for (QChar ch : doCp860(t.texto)) {
                m_p->drawText(QRect(x, m_y, letra, altura), Qt::AlignCenter, QString(ch));
                x += letra;
            }
        }
        m_y += altura;
        m_linha.clear();
    }

    int m_largura;
    QImage m_papel;
    QPainter *m_p = nullptr;
    struct Trecho
    {
        QByteArray texto;
        bool negrito;
    };
    QList<Trecho> m_linha;
    QByteArray m_qr;
    QRect m_area;
    int m_y = 8;
    int m_modulo = 4;
    int m_barrasModulo = 2, m_barrasAltura = 80;
    int m_espaco = 0;
    int m_topoPagina = 0;
    int m_fimPagina = 0;
    int m_baseline = -1;
    bool m_negrito = false, m_centro = false, m_fonteB = false, m_pagina = false;
};

} // namespace

QImage imagemEscPos(const QByteArray &bytes, int largura)
{
    return Impressora(largura).imprime(bytes);
}

} // namespace tavo::danfe::teste
