#include "RegrasNFCe.h"

#include "dfe/Gtin.h"

#include <QRegularExpression>
#include <QSet>

namespace tavo {

namespace {

const QString SemGtin = QStringLiteral("SEM GTIN");

// The sale CFOPs the authority takes on an NFC-e: of the goods themselves, and of goods whose
// ICMS was withheld before (substitution).
const QSet<QString> CfopVenda = {"5101", "5102", "5103", "5104", "5115"};
const QSet<QString> CfopSubstituicao = {"5405", "5656", "5667"};

QString digitos(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit() && c.unicode() < 128)
            d += c;
    return d;
}

// The CFOPs a code allows; null for a code the model refuses.
const QSet<QString> *cfopsDoCodigo(const QString &codigo)
{
    static const QSet<QString> venda = {"00", "20", "40", "41", "90", "102", "103", "300", "400", "900"};
    static const QSet<QString> substituicao = {"60", "500"};
    if (venda.contains(codigo))
        return &CfopVenda;
    if (substituicao.contains(codigo))
        return &CfopSubstituicao;
    return nullptr;
}

QString lista(const QSet<QString> &cfops)
{
    QStringList l(cfops.begin(), cfops.end());
    l.sort();
    return l.join(QStringLiteral(", "));
}

} // namespace

QString cstIcmsDoDocumento(const QString &gravado)
{
    const QString c = gravado.trimmed();
    return c.size() == 3 ? c.mid(1) : c;
}

QString csosnDoDocumento(const QString &gravado)
{
    static const QSet<QString> csosn = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    const QString c = gravado.trimmed();
    return csosn.contains(c) ? c : QStringLiteral("102");
}

bool icmsTemBase(const QString &cstOuCsosn)
{
    static const QSet<QString> com = {"00", "10", "20", "51", "70", "90"};
    return com.contains(cstOuCsosn);
}

bool pisCofinsTemBase(const QString &cst)
{
    const int n = cst.trimmed().toInt();
    return n == 1 || n == 2 || (n >= 49 && n <= 99);
}

QString cestDoDocumento(const QString &gravado)
{
    return digitos(gravado);
}

bool icmsDeSubstituicao(const QString &cstOuCsosn)
{
    static const QSet<QString> st = {"10", "30", "60", "70", "201", "202", "203", "500"};
    return st.contains(cstOuCsosn);
}

QString gtinDoDocumento(const QString &codBarra, bool informarGtin)
{
    const QString c = codBarra.trimmed();
    if (!informarGtin || c.isEmpty() || c == SemGtin || c == QLatin1String("777"))
        return SemGtin;
    static const QRegularExpression numerico(QStringLiteral("^\\d{1,14}$"));
    if (!numerico.match(c).hasMatch() || c.toLongLong() == 0)
        return SemGtin;
    return QString::number(c.toLongLong()).rightJustified(13, QLatin1Char('0'));
}

QString recusaNaNFCe(const TLinhaFiscal &l)
{
    const QString codigo = l.simples ? csosnDoDocumento(l.csosn) : cstIcmsDoDocumento(l.cst);
    const QString nome = l.simples ? QStringLiteral("CSOSN") : QStringLiteral("CST de ICMS");
    const QSet<QString> *cfops = cfopsDoCodigo(codigo);
    if (!cfops)
        return QStringLiteral("Produto %1: %2 %3 não é aceito na NFC-e. Corrija o cadastro do produto.")
            .arg(l.produto, nome, codigo);
    const QString cfop = digitos(l.cfop);
    if (!cfops->contains(cfop))
        return QStringLiteral("Produto %1: o CFOP \"%2\" não é aceito na NFC-e com o %3 %4 (aceitos: %5). "
                              "Corrija o cadastro do produto.")
            .arg(l.produto, l.cfop.trimmed(), nome, codigo, lista(*cfops));
    if (l.gtin != SemGtin) {
        const QString problema = dfe::validaGtin(l.gtin);
        if (!problema.isEmpty())
            return QStringLiteral("Produto %1: GTIN inválido: %2 Corrija o código de barras do produto.")
                .arg(l.produto, problema);
    }
    if (icmsDeSubstituicao(codigo) && cestDoDocumento(l.cest).size() != 7)
        return QStringLiteral("Produto %1: o %2 %3 é de substituição tributária e a NFC-e exige o CEST do produto "
                              "(7 dígitos; informado: \"%4\"). Corrija o cadastro do produto.")
            .arg(l.produto, nome, codigo, l.cest.trimmed());
    return {};
}

} // namespace tavo
