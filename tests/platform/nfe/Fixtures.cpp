#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace tavo::nfe::teste {

namespace {

Currency v(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

QDateTime momento(int hora, int minuto)
{
    return QDateTime(QDate(2026, 12, 12), QTime(hora, minuto, 0), QTimeZone(-3 * 3600));
}

} // namespace

int executa(const QString &programa, const QStringList &argumentos, QByteArray *saida, bool soSaidaPadrao)
{
    QProcess p;
    p.setProcessChannelMode(soSaidaPadrao ? QProcess::SeparateChannels : QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000)) {
        if (saida)
            *saida = "não iniciou: " + programa.toUtf8();
        return -1;
    }
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (saida)
        *saida = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

const Certificados &certificados()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static Certificados c;
    if (dir)
        return c;
    dir = std::make_unique<QTemporaryDir>();
    const QDir d(dir->path());
    c.pasta = dir->path();
    c.ca = d.filePath("ca.pem");
    c.pfx = d.filePath("a1.pfx");
    c.chavePublica = d.filePath("a1-pub.pem");
    const QString caKey = d.filePath("ca.key"), key = d.filePath("a1.key"), csr = d.filePath("a1.csr"),
                  crt = d.filePath("a1.pem"), ext = d.filePath("a1.ext");
    QFile f(ext);
    f.open(QIODevice::WriteOnly);
    f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,nonRepudiation,keyEncipherment\n"
            "extendedKeyUsage=clientAuth,emailProtection\n");
    f.close();
    const QList<QStringList> passos = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", c.ca, "-days", "3650",
         "-subj", "/C=BR/O=Tavo Teste/CN=AC TAVO TESTE", "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj",
         QStringLiteral("/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=PIZZARIA TESTE LTDA:%1").arg(QLatin1String(CnpjEmitente))},
        {"x509", "-req", "-in", csr, "-CA", c.ca, "-CAkey", caKey, "-CAcreateserial", "-out", crt, "-days", "365",
         "-extfile", ext},
        {"pkcs12", "-export", "-inkey", key, "-in", crt, "-out", c.pfx, "-passout",
         QStringLiteral("pass:%1").arg(QLatin1String(SenhaPfx))},
        {"pkey", "-in", key, "-pubout", "-out", c.chavePublica},
    };
    for (const QStringList &passo : passos) {
        QByteArray saida;
        if (executa("openssl", passo, &saida) != 0)
            ADD_FAILURE() << "openssl " << passo.join(' ').toStdString() << ": " << saida.toStdString();
    }
    return c;
}

bool xmlsecVerifica(const QByteArray &xml, QByteArray *saida, const QString &elemento)
{
    QTemporaryFile f(QDir::temp().filePath("nfe-XXXXXX.xml"));
    f.open();
    f.write(xml);
    f.flush();
    return executa("xmlsec1", {"--verify", "--trusted-pem", certificados().ca, "--id-attr:Id",
                               "http://www.portalfiscal.inf.br/nfe:" + elemento, f.fileName()},
                   saida) == 0;
}

ConfiguracaoNFe configuracaoTeste(Modelo modelo)
{
    ConfiguracaoNFe c;
    c.modelo = modelo;
    c.ambiente = Ambiente::Homologacao;
    c.uf = "SP";
    c.idCsc = "000001";
    c.csc = "0123456789ABCDEF0123456789ABCDEF";
    c.certificado = certificados().pfx;
    c.senhaCertificado = QString::fromLatin1(SenhaPfx);
    c.pastaSchemas = QStringLiteral(TAVO_NFE_SCHEMAS);
    return c;
}

namespace {

Emitente emitente(int crt)
{
    Emitente e;
    e.CNPJ = CnpjEmitente;
    e.xNome = "PIZZARIA TESTE LTDA";
    e.xFant = "Pizzaria São João";
    e.enderEmit = {"Rua das Acácias", "120", "Sala 2", "Centro", 3550308, "São Paulo", "SP", "01001-000",
                   "(11) 3333-4444"};
    e.IE = "123.456.789.110";
    e.CRT = crt;
    return e;
}

Item item(int n, const char *codigo, const char *descricao, const char *qtd, const char *preco)
{
    Item it;
    it.nItem = n;
    Produto &p = it.prod;
    p.cProd = codigo;
    p.xProd = descricao;
    p.NCM = "21069090";
    p.CFOP = "5102";
    p.uCom = p.uTrib = "UN";
    p.qCom = p.qTrib = v(qtd);
    p.vUnCom = p.vUnTrib = v(preco);
    p.vProd = (p.qCom * p.vUnCom).rounded(2);
    it.vTotTrib = (p.vProd * v("0,1345")).rounded(2);
    return it;
}

void simples(Item &it, const char *csosn)
{
    it.icms.cst = csosn;
    it.pis = {"99", {}, {}, {}};
    it.cofins = {"99", {}, {}, {}};
}

void normal(Item &it, const char *cst, const char *aliquota)
{
    it.icms.cst = cst;
    Currency base = it.prod.vProd - it.prod.vDesc + it.prod.vOutro;
    if (!it.icms.pRedBC.isZero())
        base = (base - (base * it.icms.pRedBC / v("100"))).rounded(2);
    it.icms.vBC = base;
    it.icms.pICMS = v(aliquota);
    it.icms.vICMS = (base * it.icms.pICMS / v("100")).rounded(2);
    const Currency basePis = it.prod.vProd - it.prod.vDesc;
    it.pis = {"01", basePis, v("0,65"), (basePis * v("0,0065")).rounded(2)};
    it.cofins = {"01", basePis, v("3,00"), (basePis * v("0,03")).rounded(2)};
}

void identificacao(NotaFiscal &n, Modelo modelo, int numero)
{
    n.ide.cUF = 35;
    n.ide.mod = modelo;
    n.ide.serie = 1;
    n.ide.nNF = numero;
    n.ide.dhEmi = momento(20, 15);
    n.ide.cMunFG = 3550308;
    n.ide.tpImp = modelo == Modelo::NFCe ? 4 : 1;
    n.ide.indFinal = 1;
    n.ide.indPres = modelo == Modelo::NFCe ? 4 : 1;
    n.ide.indIntermed = 0;
    n.ide.verProc = "Tavo Delivery 2.0";
}

// Change: what was paid beyond vNF.
void troco(NotaFiscal &n)
{
    Currency pago;
    for (const Pagamento &p : n.pag)
        pago += p.vPag;
    if (pago > n.total.vNF)
        n.vTroco = pago - n.total.vNF;
}

} // namespace

NotaFiscal nota(Caso caso)
{
    NotaFiscal n;
    switch (caso) {
    case Caso::NFCeSimplesSemDestinatario:
    case Caso::NFCeContingenciaOffline: {
        identificacao(n, Modelo::NFCe, 1234);
        n.emitente = emitente(1);
        n.det << item(1, "101", "PIZZA BROTO MUÇARELA", "2,000", "7,50") << item(2, "205", "LASANHA À BOLONHESA", "1,000", "32,00");
        simples(n.det[0], "102");
        simples(n.det[1], "102");
        n.det[1].prod.CEST = "1706200";
        n.total = somaItens(n.det);
        n.pag << Pagamento{0, "01", {}, v("50,00"), {}};
        n.transp.modFrete = 9;
        n.infAdic.infCpl = "Pedido 8812\r\nEntregar no portão lateral";
        if (caso == Caso::NFCeContingenciaOffline) {
            n.ide.tpEmis = TipoEmissao::ContingenciaOffline;
            n.ide.dhCont = momento(20, 10);
            n.ide.xJust = "Problema de conexão Internet";
        }
        break;
    }
    case Caso::NFCeNormalCpfDescontoTaxa: {
        identificacao(n, Modelo::NFCe, 1235);
        n.emitente = emitente(3);
        n.det << item(1, "301", "PIZZA GRANDE CALABRESA", "1,000", "59,90")
              << item(2, "410", "REFRIGERANTE 2L", "2,000", "12,00")
              << item(3, "330", "PIZZA DOCE BANANA & CANELA", "1,000", "45,50");
        n.det[0].prod.vDesc = v("5,00");
        // The delivery fee of 8,00 as other expenses, spread over the items.
        n.det[0].prod.vOutro = v("4,00");
        n.det[1].prod.vOutro = v("2,00");
        n.det[2].prod.vOutro = v("2,00");
        normal(n.det[0], "00", "18,00");
        n.det[1].icms.cst = "60";
        n.det[1].pis = {"04", {}, {}, {}};
        n.det[1].cofins = {"04", {}, {}, {}};
        n.det[2].icms.pRedBC = v("33,33");
        normal(n.det[2], "20", "18,00");
        n.infAdic.infAdFisco = "Credito presumido na base de calculo do icms 77,5% de acordo com a resolução nº004 de 17 de janeiro de 2017";
        n.dest = Destinatario{};
        n.dest->CPF = "123.456.789-09";
        n.dest->xNome = "MARIA DA SILVA";
        n.dest->enderDest = Endereco{"Av. Paulista", "1000", "Ap 12", "Bela Vista", 3550308, "São Paulo", "SP", "01310100", "11 98765-4321"};
        n.total = somaItens(n.det);
        n.pag << Pagamento{0, "03", {}, v("100,00"), Cartao{2, {}, {}, {}}} << Pagamento{0, "01", {}, v("40,00"), {}};
        n.transp.modFrete = 9;
        break;
    }
    case Caso::NFCeSimplesCnpjAcrescimo: {
        identificacao(n, Modelo::NFCe, 1236);
        n.emitente = emitente(1);
        n.det << item(1, "501", "ESFIHA DE CARNE", "6,000", "4,25") << item(2, "410", "REFRIGERANTE 2L", "1,000", "12,00")
              << item(3, "777", "MOLHO ESPECIAL 0,250KG", "0,250", "18,90");
        n.det[0].prod.vOutro = v("3,50");
        simples(n.det[0], "101");
        n.det[0].icms.pCredSN = v("2,5623");
        n.det[0].icms.vCredICMSSN = ((n.det[0].prod.vProd * n.det[0].icms.pCredSN) / v("100")).rounded(2);
        simples(n.det[1], "500");
        simples(n.det[2], "900");
        n.dest = Destinatario{};
        n.dest->CNPJ = "11.222.333/0001-81";
        n.dest->xNome = "ESCRITORIO CONTABIL LTDA";
        n.total = somaItens(n.det);
        n.pag << Pagamento{0, "17", {}, v("20,00"), {}} << Pagamento{{}, "99", "VALE FUNCIONARIO", n.total.vNF - v("20,00"), {}};
        n.transp.modFrete = 9;
        break;
    }
    case Caso::NfeNormalCnpj: {
        identificacao(n, Modelo::NFe, 88);
        n.ide.indFinal = 0;
        n.ide.dhSaiEnt = momento(20, 30);
        n.emitente = emitente(3);
        n.det << item(1, "900", "MASSA PRÉ-ASSADA 35CM CX 10", "12,000", "42,00");
        normal(n.det[0], "00", "12,00");
        n.dest = Destinatario{};
        n.dest->CNPJ = "11222333000181";
        n.dest->xNome = "RESTAURANTE BOM SABOR LTDA";
        n.dest->enderDest = Endereco{"Rua XV de Novembro", "55", {}, "Centro", 4106902, "Curitiba", "PR", "80020310", {}};
        n.dest->indIEDest = 1;
        n.dest->IE = "9012345678";
        n.ide.idDest = 2;
        n.det[0].prod.CFOP = "6102";
        n.total = somaItens(n.det);
        n.pag << Pagamento{1, "15", {}, n.total.vNF, {}};
        n.transp.modFrete = 0;
        n.transp.transporta = Transportadora{CnpjEmitente, {}, "PIZZARIA TESTE LTDA", {}, {}, {}, {}};
        n.infRespTec = RespTecnico{"98765432000198", "Suporte Tavo", "suporte@tavo.example", "(11) 4000-1234"};
        break;
    }
    }
    troco(n);
    return n;
}

QString nomeCaso(Caso caso)
{
    switch (caso) {
    case Caso::NFCeSimplesSemDestinatario: return "NFCeSimplesSemDestinatario";
    case Caso::NFCeNormalCpfDescontoTaxa: return "NFCeNormalCpfDescontoTaxa";
    case Caso::NFCeSimplesCnpjAcrescimo: return "NFCeSimplesCnpjAcrescimo";
    case Caso::NFCeContingenciaOffline: return "NFCeContingenciaOffline";
    case Caso::NfeNormalCnpj: return "NfeNormalCnpj";
    }
    return {};
}

QString valorXml(const QByteArray &xml, const QString &nome)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
    return {};
}

int contaXml(const QByteArray &xml, const QString &nome)
{
    QXmlStreamReader r(xml);
    int n = 0;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
            ++n;
    return n;
}

} // namespace tavo::nfe::teste
