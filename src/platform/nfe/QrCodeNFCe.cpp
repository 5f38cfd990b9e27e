#include "nfe/QrCodeNFCe.h"

#include "barras/QrCode.h"
#include "nfe/ErroNFe.h"
#include "nfe/XmlNFe.h"

#include <QCryptographicHash>

namespace tavo::nfe {

namespace {

// Each state's NFC-e consult addresses as the authorities publish them: QR code address in
// production and homologation, then the consult-by-key address in production and
// homologation.
struct LinhaUf
{
    const char *uf;
    const char *qrProducao;
    const char *qrHomologacao;
    const char *chaveProducao;
    const char *chaveHomologacao;
};

constexpr LinhaUf Enderecos[] = {
    {"AC", "http://www.sefaznet.ac.gov.br/nfce/qrcode", "http://www.hml.sefaznet.ac.gov.br/nfce/qrcode",
     "www.sefaznet.ac.gov.br/nfce/consulta", "www.sefaznet.ac.gov.br/nfce/consulta"},
    {"AL", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp",
     "www.sefaz.al.gov.br/nfce/consulta", "www.sefaz.al.gov.br/nfce/consulta"},
    {"AM", "https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp", "https://sistemas.sefaz.am.gov.br/nfceweb-hom/consultarNFCe.jsp",
     "www.sefaz.am.gov.br/nfce/consulta", "www.sefaz.am.gov.br/nfce/consulta"},
    {"AP", "https://www.sefaz.ap.gov.br/nfce/nfcep.php", "https://www.sefaz.ap.gov.br/nfcehml/nfce.php",
     "www.sefaz.ap.gov.br/nfce/consulta", "www.sefaz.ap.gov.br/nfce/consulta"},
    {"BA", "http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx", "http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx",
     "www.sefaz.ba.gov.br/nfce/consulta", "http://hinternet.sefaz.ba.gov.br/nfce/consulta"},
    {"CE", "http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html", "http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html",
     "www.sefaz.ce.gov.br/nfce/consulta", "www.sefaz.ce.gov.br/nfce/consulta"},
    {"DF", "http://www.fazenda.df.gov.br/nfce/qrcode", "http://www.fazenda.df.gov.br/nfce/qrcode",
     "www.fazenda.df.gov.br/nfce/consulta", "www.fazenda.df.gov.br/nfce/consulta"},
    {"ES", "http://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "http://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx",
     "www.sefaz.es.gov.br/nfce/consulta", "www.sefaz.es.gov.br/nfce/consulta"},
    {"GO", "http://nfe.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "http://homolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe",
     "www.sefaz.go.gov.br/nfce/consulta", "www.sefaz.go.gov.br/nfce/consulta"},
    {"MA", "http://nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "http://homologacao.sefaz.ma.gov.br/portal/consultarNFCe.jsp",
     "www.sefaz.ma.gov.br/nfce/consulta", "www.sefaz.ma.gov.br/nfce/consulta"},
    {"MG", "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml", "https://hportalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
     "https://portalsped.fazenda.mg.gov.br/portalnfce", "https://hportalsped.fazenda.mg.gov.br/portalnfce"},
    {"MS", "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce/qrcode",
     "www.dfe.ms.gov.br/nfce/consulta", "www.dfe.ms.gov.br/nfce/consulta"},
    {"MT", "http://www.sefaz.mt.gov.br/nfce/consultanfce", "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce",
     "www.sefaz.mt.gov.br/nfce/consulta", "www.sefaz.mt.gov.br/nfce/consulta"},
    {"PA", "https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam", "https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam",
     "www.sefa.pa.gov.br/nfce/consulta", "www.sefa.pa.gov.br/nfce/consulta"},
    {"PB", "http://www.receita.pb.gov.br/nfce", "http://www.receita.pb.gov.br/nfcehom",
     "www.receita.pb.gov.br/nfce/consulta", "www.receita.pb.gov.br/nfcehom"},
    {"PE", "http://nfce.sefaz.pe.gov.br/nfce/consulta", "http://nfcehomolog.sefaz.pe.gov.br/nfce/consulta",
     "nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta"},
    {"PI", "http://www.sefaz.pi.gov.br/nfce/qrcode", "http://www.sefaz.pi.gov.br/nfce/qrcode",
     "www.sefaz.pi.gov.br/nfce/consulta", "www.sefaz.pi.gov.br/nfce/consulta"},
    {"PR", "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/qrcode",
     "http://www.fazenda.pr.gov.br/nfce/consulta", "http://www.fazenda.pr.gov.br/nfce/consulta"},
    {"RJ", "https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode", "https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode",
     "www.fazenda.rj.gov.br/nfce/consulta", "www.fazenda.rj.gov.br/nfce/consulta"},
    {"RN", "http://nfce.set.rn.gov.br/consultarNFCe.aspx", "http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx",
     "www.set.rn.gov.br/nfce/consulta", "www.set.rn.gov.br/nfce/consulta"},
    {"RO", "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp",
     "www.sefin.ro.gov.br/nfce/consulta", "www.sefin.ro.gov.br/nfce/consulta"},
    {"RR", "https://www.sefaz.rr.gov.br/servlet/qrcode", "http://200.174.88.103:8080/nfce/servlet/qrcode",
     "www.sefaz.rr.gov.br/nfce/consulta", "www.sefaz.rr.gov.br/nfce/consulta"},
    {"RS", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx",
     "www.sefaz.rs.gov.br/nfce/consulta", "www.sefaz.rs.gov.br/nfce/consulta"},
    {"SC", "https://sat.sef.sc.gov.br/nfce/consulta", "https://hom.sat.sef.sc.gov.br/nfce/consulta",
     "https://sat.sef.sc.gov.br/nfce/consulta", "https://hom.sat.sef.sc.gov.br/nfce/consulta"},
    {"SE", "http://www.nfce.se.gov.br/nfce/qrcode", "http://www.hom.nfe.se.gov.br/nfce/qrcode",
     "http://www.nfce.se.gov.br/nfce/consulta", "http://www.hom.nfe.se.gov.br/nfce/consulta"},
    {"SP", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx",
     "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx",
     "https://www.nfce.fazenda.sp.gov.br/consulta", "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"},
    {"TO", "http://www.sefaz.to.gov.br/nfce/qrcode", "http://homologacao.sefaz.to.gov.br/nfce/qrcode",
     "www.sefaz.to.gov.br/nfce/consulta", "http://homologacao.sefaz.to.gov.br/nfce/consulta"},
};

QString sha1Hex(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex().toUpper());
}

QString semZerosAEsquerda(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() - 1 && s[i] == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

} // namespace

EnderecosConsulta enderecosConsulta(const QString &uf, Ambiente ambiente)
{
    const QByteArray u = uf.trimmed().toUpper().toLatin1();
    for (const LinhaUf &l : Enderecos)
        if (u == l.uf) {
            const bool producao = ambiente == Ambiente::Producao;
            return {QString::fromLatin1(producao ? l.qrProducao : l.qrHomologacao),
                    QString::fromLatin1(producao ? l.chaveProducao : l.chaveHomologacao)};
        }
    return {};
}

int versaoQrCodeDoAjuste(int ordinal)
{
    return ordinal == 3 ? 3 : 2;
}

QString montaQrCode(const QString &urlQrCode, const DadosQrCode &d, const CertificadoA1 *certificado)
{
    const QString amb = QString::number(int(d.tpAmb));
    QString p;
    if (d.versao == 2) {
        if (d.csc.isEmpty() || d.idCsc.isEmpty())
            throw ErroNFe(pedeAjuste(QStringLiteral("Informe o CSC e o seu identificador para o QR Code da NFC-e."),
                                     d.ondeCsc));
        const QString token = semZerosAEsquerda(d.idCsc.trimmed());
        if (d.offline) {
            p = d.chave + QStringLiteral("|2|") + amb + u'|' + QStringLiteral("%1").arg(d.dia, 2, 10, QLatin1Char('0'))
                + u'|' + decimal(d.vNF, 2) + u'|' + QString::fromLatin1(d.digestValue.toLatin1().toHex()) + u'|' + token;
        } else {
            p = d.chave + QStringLiteral("|2|") + amb + u'|' + token;
        }
        p += u'|' + sha1Hex((p + d.csc.trimmed()).toUtf8());
    } else if (d.versao == 3) {
        p = d.chave + QStringLiteral("|3|") + amb;
        if (d.offline) {
            if (!certificado)
                throw ErroNFe(QStringLiteral("O QR Code versão 3 em contingência precisa do certificado digital."));
            p += u'|' + QStringLiteral("%1").arg(d.dia, 2, 10, QLatin1Char('0')) + u'|' + decimal(d.vNF, 2) + u'|'
                + (d.tpIdDest > 0 ? QString::number(d.tpIdDest) : QString()) + u'|' + d.idDest;
            p += u'|' + QString::fromLatin1(certificado->assinaSha1(p.toUtf8()).toBase64());
        }
    } else {
        throw ErroNFe(QStringLiteral("Versão do QR Code não aceita: %1").arg(d.versao));
    }
    return urlQrCode + QStringLiteral("?p=") + p;
}

DadosQrCode dadosQrCode(const NotaFiscal &nota, int versao, const QString &idCsc, const QString &csc,
                        const QString &digestValue)
{
    DadosQrCode d;
    d.chave = nota.chave;
    d.tpAmb = nota.ide.tpAmb;
    d.versao = versao;
    d.offline = nota.ide.tpEmis == TipoEmissao::ContingenciaOffline;
    d.idCsc = idCsc;
    d.csc = csc;
    d.dia = nota.ide.dhEmi.date().day();
    d.vNF = nota.total.vNF;
    d.digestValue = digestValue;
    if (nota.dest) {
        if (!digitos(nota.dest->CNPJ).isEmpty()) {
            d.tpIdDest = 1;
            d.idDest = digitos(nota.dest->CNPJ);
        } else if (!digitos(nota.dest->CPF).isEmpty()) {
            d.tpIdDest = 2;
            d.idDest = digitos(nota.dest->CPF);
        } else if (!nota.dest->idEstrangeiro.trimmed().isEmpty()) {
            d.tpIdDest = 3;
            d.idDest = nota.dest->idEstrangeiro.trimmed();
        }
    }
    return d;
}

QImage imagemQrCode(const QString &texto, int modulo)
{
    const QImage qr = barras::imagemQrCode(texto.toUtf8(), barras::NivelCorrecao::M);
    if (qr.isNull() || modulo <= 1)
        return qr;
    return qr.scaled(qr.size() * modulo, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace tavo::nfe
