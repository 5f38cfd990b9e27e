#include "escpos/EscPos.h"

#include "barras/Code128.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tavo::escpos {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

// How a family writes the commands in which the families differ.
enum class Negrito { EscE_n, EscE_EscF };      // ESC E n | ESC E (on), ESC F (off)
enum class Centro { EscA_n, EscJ_n };          // ESC a n | ESC j n
enum class Corte { GsV_1, EscM, GsV_66 };      // GS V 1 | ESC m | GS V 66 0 (feed and cut)
enum class Gaveta { EscP, EscV, EscPSo };      // ESC p m t1 t2 | ESC v n | ESC p alone
// ESC t n with the ESC/POS table numbers | ESC t n with ESC/Bema's | the printer's fixed page
enum class Pagina { EscT, EscTBema, Nenhuma };
// The command set the family's commands belong to, chosen at initialisation where the printer
// has more than one: none | GS F9h SP 0, ESC/Bema until the printer is reset (not saved)
enum class Modo { Unico, EscBema };
enum class Logo { GsParenL, FsP, Nenhum };     // GS ( L fn 69 | FS p n m | none
enum class Simbolo { GsK, Raster };            // GS ( k QR and GS k bar codes | GS v 0 images

struct Familia
{
    Protocolo protocolo;
    Negrito negrito;
    Centro centro;
    Corte corte;
    Gaveta gaveta;
    Pagina pagina;
    Logo logo;
    Simbolo simbolo;
    Modo modo = Modo::Unico;
};

constexpr std::array<Familia, 9> kFamilias{{
    {Protocolo::EscPosEpson, Negrito::EscE_n, Centro::EscA_n, Corte::GsV_1, Gaveta::EscP, Pagina::EscT, Logo::GsParenL, Simbolo::GsK},
    {Protocolo::EscEpsonP2, Negrito::EscE_n, Centro::EscA_n, Corte::GsV_1, Gaveta::EscP, Pagina::EscT, Logo::GsParenL, Simbolo::GsK},
    {Protocolo::EscBematech, Negrito::EscE_EscF, Centro::EscA_n, Corte::EscM, Gaveta::EscV, Pagina::EscTBema, Logo::Nenhum, Simbolo::Raster, Modo::EscBema},
    {Protocolo::EscDaruma, Negrito::EscE_EscF, Centro::EscJ_n, Corte::EscM, Gaveta::EscPSo, Pagina::Nenhuma, Logo::Nenhum, Simbolo::Raster},
    {Protocolo::EscDiebold, Negrito::EscE_n, Centro::EscA_n, Corte::EscM, Gaveta::EscP, Pagina::EscT, Logo::FsP, Simbolo::Raster},
    {Protocolo::EscVox, Negrito::EscE_n, Centro::EscA_n, Corte::GsV_1, Gaveta::EscP, Pagina::EscT, Logo::FsP, Simbolo::Raster},
    {Protocolo::EscPosStar, Negrito::EscE_n, Centro::EscA_n, Corte::GsV_1, Gaveta::EscP, Pagina::EscT, Logo::FsP, Simbolo::GsK},
    {Protocolo::EscZJiang, Negrito::EscE_n, Centro::EscA_n, Corte::GsV_66, Gaveta::EscP, Pagina::EscT, Logo::FsP, Simbolo::GsK},
    {Protocolo::EscGPrinter, Negrito::EscE_n, Centro::EscA_n, Corte::GsV_66, Gaveta::EscP, Pagina::EscT, Logo::FsP, Simbolo::GsK},
}};

const Familia *familia(Protocolo p)
{
    for (const Familia &f : kFamilias)
        if (f.protocolo == p)
            return &f;
    return nullptr;  // plain text
}

QByteArray bytes(std::initializer_list<int> valores)
{
    QByteArray b;
    b.reserve(int(valores.size()));
    for (int v : valores)
        b.append(char(v & 0xFF));
    return b;
}

// The command set the family's commands belong to, where the printer has more than one.
QByteArray selecaoModo(const Familia &f)
{
    return f.modo == Modo::EscBema ? bytes({GS, 0xF9, ' ', 0}) : QByteArray();  // GS F9h SP 0
}

// The page a family prints in: ESC/Bema has no CP1252, so its text goes out in CP850, the
// page it shares the most letters with.
PaginaCodigo paginaDaFamilia(const Familia *f, PaginaCodigo p)
{
    if (f && f->pagina == Pagina::EscTBema && p == PaginaCodigo::Cp1252)
        return PaginaCodigo::Cp850;
    return p;
}

// The code-table number of ESC t n for each page: ESC/POS numbers CP850 2, CP860 3, CP1252 16;
// ESC/Bema numbers CP850 2, CP437 3, CP860 4, CP858 5.
int numeroPagina(Pagina tabela, PaginaCodigo p)
{
    const bool bema = tabela == Pagina::EscTBema;
    switch (p) {
    case PaginaCodigo::Cp850: return 2;
    case PaginaCodigo::Cp860: return bema ? 4 : 3;
    case PaginaCodigo::Cp1252: return bema ? 2 : 16;
    }
    return bema ? 4 : 3;
}

struct Tag
{
    const char *nome;
    enum Tipo { NegritoLiga, NegritoDesliga, CentroLiga, CentroDesliga, LinhaSimples, LinhaDupla, Corta, QrCode, Barras } tipo;
    const char *fecha = nullptr;  // a tag with content: its closing tag, on the same line
};

constexpr Tag kTags[] = {
    {"<n>", Tag::NegritoLiga},           {"</n>", Tag::NegritoDesliga},
    {"<ce>", Tag::CentroLiga},           {"</ce>", Tag::CentroDesliga},
    {"</linha_simples>", Tag::LinhaSimples}, {"</linha_dupla>", Tag::LinhaDupla},
    {"</corte>", Tag::Corta},
    {"<qrcode>", Tag::QrCode, "</qrcode>"}, {"<code128>", Tag::Barras, "</code128>"},
};

// GS ( k pL pH cn fn …: a QR code function (cn 49), pL pH the length of what follows them.
QByteArray funcaoQr(int fn, const QByteArray &parametros)
{
    const int tamanho = int(parametros.size()) + 2;
    return bytes({GS, '(', 'k', tamanho & 0xFF, tamanho >> 8, 49, fn}) + parametros;
}

int nivelQr(barras::NivelCorrecao n)
{
    switch (n) {
    case barras::NivelCorrecao::L: return 48;
    case barras::NivelCorrecao::M: return 49;
    case barras::NivelCorrecao::Q: return 50;
    case barras::NivelCorrecao::H: return 51;
    }
    return 49;
}

// The text as the printer should see it: a tab is a blank; NUL, the other C0 characters (ESC,
// GS, FS, CR…), DEL and C1 go. The line feed that ends a line is the writer's, never the text's.
QString semControles(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            r += QLatin1Char(' ');
        else if (u >= 0x20 && !(u >= 0x7F && u < 0xA0))
            r += c;
    }
    return r;
}

// Text to one code page through iconv, the converter opened once for all the text it is given.
class Conversor
{
public:
    explicit Conversor(PaginaCodigo pagina)
        : m_cd(iconv_open(nomeIconv(pagina), "UTF-8"))
    {
    }
    ~Conversor()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    Conversor(const Conversor &) = delete;
    Conversor &operator=(const Conversor &) = delete;

    // One character at a time, so a character the page lacks becomes "?" and the rest goes on.
    // Text never carries a control byte: the writer's own commands are the only ones it sends.
    QByteArray converte(const QString &texto) const
    {
        const QString imprimivel = semControles(texto);
        bool ascii = true;
        for (QChar c : imprimivel)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            return imprimivel.toLatin1();  // the same bytes on every page
        QByteArray saida;
        saida.reserve(imprimivel.size());
        const QByteArray utf8 = imprimivel.toUtf8();
        const char *p = utf8.constData();
        const char *fim = p + utf8.size();
        while (p < fim) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x80) {
                saida.append(char(c));
                ++p;
                continue;
            }
            const int tamanho = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            char *entrada = const_cast<char *>(p);
            size_t restante = size_t(qMin<qptrdiff>(tamanho, fim - p));
            char destino[8];
            char *out = destino;
            size_t livre = sizeof destino;
            bool convertido = false;
            if (m_cd != iconv_t(-1)) {
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
                convertido = iconv(m_cd, &entrada, &restante, &out, &livre) != size_t(-1) && restante == 0;
            }
            // A page's byte below the blank is a command to the printer, whatever it was meant
            // to draw.
            const bool controle = std::any_of(destino, out, [](char b) { return static_cast<unsigned char>(b) < 0x20; });
            if (convertido && !controle)
                saida.append(destino, int(out - destino));
            else
                saida.append('?');
            p += tamanho;
        }
        return saida;
    }

private:
    iconv_t m_cd;
};

} // namespace

QString semTags(QString texto)
{
    // "<" followed by any tag's name, opening or closing: the names are the decoder's own.
    static const QRegularExpression tag = [] {
        QStringList nomes;
        for (const Tag &t : kTags) {
            const QString nome = QString::fromLatin1(t.nome).remove(QLatin1Char('<')).remove(QLatin1Char('/')).remove(QLatin1Char('>'));
            if (!nomes.contains(nome))
                nomes << QRegularExpression::escape(nome);
        }
        return QRegularExpression(QStringLiteral("<(?=/?(%1)>)").arg(nomes.join(QLatin1Char('|'))),
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    return texto.replace(tag, QStringLiteral("< "));
}

Protocolo protocoloDoModelo(const QString &modelo)
{
    static const struct { const char *nome; Protocolo protocolo; } kModelos[] = {
        {"DARUMA", Protocolo::EscDaruma},     {"BEMATECH", Protocolo::EscBematech},
        {"ELGIN", Protocolo::EscPosEpson},    {"DIEBOLD", Protocolo::EscDiebold},
        {"EPSON", Protocolo::EscPosEpson},    {"VOX", Protocolo::EscVox},
        {"POSSTAR", Protocolo::EscPosStar},   {"JIANG", Protocolo::EscZJiang},
        {"GPRINTER", Protocolo::EscGPrinter}, {"EPSONP2", Protocolo::EscEpsonP2},
    };
    for (const auto &m : kModelos)
        if (modelo == QLatin1String(m.nome))
            return m.protocolo;
    return Protocolo::Texto;
}

const char *nomeIconv(PaginaCodigo pagina)
{
    switch (pagina) {
    case PaginaCodigo::Cp850: return "CP850";
    case PaginaCodigo::Cp860: return "CP860";
    case PaginaCodigo::Cp1252: return "CP1252";
    }
    return "CP860";
}

EscPosWriter::EscPosWriter(Configuracao configuracao)
    : m_config(configuracao)
{
    if (m_config.colunas <= 0)
        m_config.colunas = 42;
    if (m_config.larguraPontos <= 0)
        m_config.larguraPontos = 512;
}

QByteArray EscPosWriter::inicio() const
{
    const Familia *f = familia(m_config.protocolo);
    if (!f)
        return {};
    QByteArray b = selecaoModo(*f);  // ESC/Bema, for this session only
    b += bytes({ESC, '@'});  // ESC @: initialise
    if (f->pagina != Pagina::Nenhuma)
        b += bytes({ESC, 't', numeroPagina(f->pagina, m_config.pagina)});
    if (m_config.espacoEntreLinhas > 0) {
        // ESC 3 n: n dots in ESC/POS; n/144 inch (18 to 255) in ESC/Bema, the dots being 1/203 inch
        const int n = f->modo == Modo::EscBema ? qBound(18, (m_config.espacoEntreLinhas * 144 + 101) / 203, 255)
                                               : std::min(m_config.espacoEntreLinhas, 255);
        b += bytes({ESC, '3', n});
    }
    return b;
}

QByteArray EscPosWriter::negrito(bool ligado) const
{
    const Familia *f = familia(m_config.protocolo);
    if (!f)
        return {};
    if (f->negrito == Negrito::EscE_EscF)
        return bytes({ESC, ligado ? 'E' : 'F'});
    return bytes({ESC, 'E', ligado ? 1 : 0});
}

QByteArray EscPosWriter::centro(bool ligado) const
{
    const Familia *f = familia(m_config.protocolo);
    if (!f)
        return {};
    return bytes({ESC, f->centro == Centro::EscJ_n ? 'j' : 'a', ligado ? 1 : 0});
}

QByteArray EscPosWriter::corte() const
{
    const Familia *f = familia(m_config.protocolo);
    QByteArray b(qMax(0, m_config.linhasEntreCupons), LF);
    if (!f)
        return b;
    switch (f->corte) {
    case Corte::GsV_1: b += bytes({GS, 'V', 1}); break;
    case Corte::EscM: b += bytes({ESC, 'm'}); break;
    case Corte::GsV_66: b += bytes({GS, 'V', 66, 0}); break;
    }
    return b;
}

QByteArray EscPosWriter::gaveta(int pino, int t1, int t2) const
{
    const Familia *f = familia(m_config.protocolo);
    if (!f)
        return {};
    switch (f->gaveta) {
    case Gaveta::EscV:
        // ESC v n: the pulse for n ms, 50 to 200 (t1 counts 2 ms); sent alone, so in the mode
        // chosen first (in ESC/POS ESC v asks for the paper sensor instead)
        return selecaoModo(*f) + bytes({ESC, 'v', qBound(50, t1 * 2, 200)});
    case Gaveta::EscPSo:
        return bytes({ESC, 'p'});  // the printer's own pulse, no parameters
    case Gaveta::EscP:
        break;
    }
    return bytes({ESC, 'p', pino == 1 ? 1 : 0, t1, t2});
}

QByteArray EscPosWriter::logoArmazenado() const
{
    const Familia *f = familia(m_config.protocolo);
    if (!f)
        return {};
    switch (f->logo) {
    case Logo::GsParenL:
        // GS ( L pL pH m fn kc1 kc2 x y, fn 69: print the stored graphics named kc1 kc2
        return bytes({GS, '(', 'L', 6, 0, 48, 69, m_config.logoChave1, m_config.logoChave2,
                      m_config.logoEscalaX, m_config.logoEscalaY});
    case Logo::FsP: {
        // FS p n m: print stored image n in mode m (0 normal, 1 double width, 2 double height, 3 both)
        const int modo = (m_config.logoEscalaX > 1 ? 1 : 0) | (m_config.logoEscalaY > 1 ? 2 : 0);
        return bytes({FS, 'p', 1, modo});
    }
    case Logo::Nenhum:
        break;
    }
    return {};
}

QByteArray EscPosWriter::imagem(const QImage &origem) const
{
    if (!familia(m_config.protocolo) || origem.isNull())
        return {};
    QImage img = origem;
    if (img.width() > m_config.larguraPontos)
        img = img.scaledToWidth(m_config.larguraPontos, Qt::SmoothTransformation);
    img = img.convertToFormat(QImage::Format_ARGB32);
    const int largura = img.width();
    const int altura = img.height();
    const int bytesLinha = (largura + 7) / 8;
    // GS v 0 m xL xH yL yH d1…dk: raster bit image, m 0 normal, x bytes per row, y rows
    QByteArray b = bytes({GS, 'v', '0', 0, bytesLinha & 0xFF, bytesLinha >> 8, altura & 0xFF, altura >> 8});
    b.reserve(b.size() + bytesLinha * altura);
    for (int y = 0; y < altura; ++y) {
        const QRgb *linha = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int xb = 0; xb < bytesLinha; ++xb) {
            unsigned char v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = xb * 8 + bit;
                if (x >= largura)
                    break;
                const QRgb p = linha[x];
                if (qAlpha(p) >= 128 && qGray(p) < 128)
                    v |= 0x80 >> bit;
            }
            b.append(char(v));
        }
    }
    return b;
}

QByteArray EscPosWriter::imagemArquivo(const QString &caminho, QString *erro) const
{
    QImage img;
    if (!QFileInfo::exists(caminho) || !img.load(caminho)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível abrir a imagem do logotipo: %1").arg(caminho);
        return {};
    }
    return imagem(img);
}

QByteArray EscPosWriter::qrCode(const QByteArray &dados) const
{
    if (dados.isEmpty())
        return {};
    const Familia *f = familia(m_config.protocolo);
    if (!f)
        return converte(QString::fromUtf8(dados)) + LF;
    const int modulo = qBound(1, m_config.qrModulo, 16);
    if (f->simbolo == Simbolo::Raster) {
        const QImage qr = barras::imagemQrCode(dados, m_config.qrNivel);
        if (qr.isNull())
            return {};
        return imagem(qr.scaled(qr.width() * modulo, qr.height() * modulo, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    return funcaoQr(65, bytes({50, 0}))                              // fn 165: model 2
           + funcaoQr(67, bytes({modulo}))                           // fn 167: module size in dots
           + funcaoQr(69, bytes({nivelQr(m_config.qrNivel)}))        // fn 169: error correction
           + funcaoQr(80, QByteArray(1, '0') + dados)                // fn 180: store the data (m 48)
           + funcaoQr(81, QByteArray(1, '0'));                       // fn 181: print it (m 48)
}

QByteArray EscPosWriter::codigoBarras(const QString &dados) const
{
    const QList<int> simbolos = barras::simbolosCode128(dados);
    if (simbolos.isEmpty())
        return {};
    const Familia *f = familia(m_config.protocolo);
    if (!f)
        return converte(dados) + LF;
    const int modulos = int(simbolos.size()) * 11 + 2;  // the stop has two modules more
    const int altura = qBound(1, m_config.barrasAltura, 255);
    if (f->simbolo == Simbolo::Raster) {
        const int largura = qMax(1, m_config.larguraPontos / (modulos + 20));  // with quiet zones
        return imagem(barras::imagemCode128(dados, largura, altura));
    }
    // GS k 73 takes the code set and the data, not the check character nor the stop: "{C" and
    // one byte per pair of digits, or "{B" and the characters ("{" doubled).
    const bool conjuntoC = simbolos.first() == 105;
    QByteArray d = conjuntoC ? QByteArray("{C") : QByteArray("{B");
    for (qsizetype i = 1; i < simbolos.size() - 2; ++i) {
        const char c = char(conjuntoC ? simbolos.at(i) : simbolos.at(i) + 32);
        d += c;
        if (!conjuntoC && c == '{')
            d += '{';
    }
    if (d.size() > 255)
        return {};
    const int largura = qBound(1, m_config.larguraPontos / modulos, 6);
    return bytes({GS, 'h', altura})         // GS h n: height in dots
           + bytes({GS, 'w', largura})      // GS w n: module width
           + bytes({GS, 'H', 0})            // GS H 0: no human-readable text
           + bytes({GS, 'k', 73, int(d.size())}) + d;  // GS k m n d1…dn, m 73: CODE128
}

QByteArray EscPosWriter::converte(const QString &texto) const
{
    return Conversor(paginaDaFamilia(familia(m_config.protocolo), m_config.pagina)).converte(texto);
}

QByteArray EscPosWriter::texto(const QString &tagged) const
{
    const Conversor conversor(paginaDaFamilia(familia(m_config.protocolo), m_config.pagina));
    QByteArray saida;
    saida.reserve(tagged.size() + tagged.size() / 4);
    // Tags are read on the text as given, control characters and all, and the text between them
    // loses its controls only when converted: a tag split by one ("<\r/corte>") is no tag and
    // prints as text. Only the CR of a CR LF ending goes first.
    const QStringList linhas = tagged.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i).endsWith(QLatin1Char('\r')) ? linhas.at(i).chopped(1) : linhas.at(i);
        if (i == linhas.size() - 1 && linha.isEmpty())
            break;  // the text's last line break ends the last line
        QString pendente;  // text waiting for conversion
        // The printers take an alignment only at the start of a line: one asked for after text
        // goes after this line's feed.
        QByteArray aposLinha;
        bool escreveu = false;
        bool cortou = false;
        int pos = 0;
        while (pos < linha.size()) {
            const Tag *achada = nullptr;
            QString conteudo;  // a symbol's text
            qsizetype depois = 0;
            if (linha.at(pos) == QLatin1Char('<')) {
                for (const Tag &tag : kTags) {
                    const QLatin1String nome(tag.nome);
                    if (QStringView(linha).mid(pos, nome.size()).compare(nome, Qt::CaseInsensitive) != 0)
                        continue;
                    depois = pos + nome.size();
                    if (tag.fecha) {
                        const QLatin1String fecha(tag.fecha);
                        const qsizetype fim = linha.indexOf(fecha, depois, Qt::CaseInsensitive);
                        if (fim < 0)
                            break;  // left open: text
                        conteudo = linha.mid(depois, fim - depois);
                        depois = fim + fecha.size();
                    }
                    achada = &tag;
                    break;
                }
            }
            if (!achada) {
                pendente.append(linha.at(pos++));
                continue;
            }
            pos = int(depois);
            saida += conversor.converte(pendente);
            escreveu = escreveu || !pendente.isEmpty();
            pendente.clear();
            switch (achada->tipo) {
            case Tag::NegritoLiga: saida += negrito(true); break;
            case Tag::NegritoDesliga: saida += negrito(false); break;
            case Tag::CentroLiga:
            case Tag::CentroDesliga:
                (escreveu ? aposLinha : saida) += centro(achada->tipo == Tag::CentroLiga);
                break;
            case Tag::LinhaSimples: saida += QByteArray(m_config.colunas, '-'); escreveu = true; break;
            case Tag::LinhaDupla: saida += QByteArray(m_config.colunas, '='); escreveu = true; break;
            case Tag::Corta:
                if (escreveu)
                    saida += LF;
                saida += corte();
                escreveu = false;
                cortou = true;
                break;
            case Tag::QrCode:
            case Tag::Barras:
                // A symbol starts on a line of its own and leaves the position at the next one.
                if (escreveu)
                    saida += LF;
                saida += achada->tipo == Tag::QrCode ? qrCode(conteudo.toUtf8()) : codigoBarras(conteudo);
                escreveu = false;
                cortou = true;
                break;
            }
        }
        saida += conversor.converte(pendente);
        escreveu = escreveu || !pendente.isEmpty();
        // A line that only cut or printed symbols feeds nothing more; any other line ends with a
        // line feed.
        if (escreveu || !cortou)
            saida += LF;
        saida += aposLinha;
    }
    return saida;
}

QByteArray EscPosWriter::documento(const QString &tagged) const
{
    return inicio() + texto(tagged);
}

} // namespace tavo::escpos
