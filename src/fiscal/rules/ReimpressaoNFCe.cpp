#include "ReimpressaoNFCe.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tavo {

namespace {

// Only a receipt with fiscal value prints again: authorised, or issued offline (its key's
// tpEmis 9) with its document; a normal one refused or never sent has none. Both statements
// carry that condition, written whole.
const QString kLista = QStringLiteral(
    "select m.CODIGO, m.NUMERO, m.DATA_EMISSAO, p.RAZAO, m.TOTAL from NFCE_MASTER m "
    "left join PESSOA p on p.CODIGO = m.ID_CLIENTE "
    "where m.DATA_EMISSAO between :INICIO and :FIM "
    "and (m.SITUACAO = 'T' or (m.SITUACAO = 'O' and m.XML is not null and char_length(m.CHAVE) = 44 "
    "and substring(m.CHAVE from 35 for 1) = '9')) "
    "order by m.NUMERO desc, m.CODIGO desc");
const QString kNota = QStringLiteral(
    "select m.XML, m.SITUACAO, m.TRIB_FED, m.TRIB_IMP, m.TRIB_MUN, m.TRIB_EST from NFCE_MASTER m "
    "where m.CODIGO = :CODIGO "
    "and (m.SITUACAO = 'T' or (m.SITUACAO = 'O' and m.XML is not null and char_length(m.CHAVE) = 44 "
    "and substring(m.CHAVE from 35 for 1) = '9'))");

} // namespace

TReimpressaoNFCe::TReimpressaoNFCe(db::Connection &conexao, IPassosNFCe &passos)
    : qryVenda(conexao), m_conexao(conexao), m_passos(passos)
{
    qryVenda.setSql(kLista);
}

QString TReimpressaoNFCe::MsgDataInvalida(const QString &qual, const QString &texto)
{
    return QStringLiteral("A DATA %1 \"%2\" NÃO É VÁLIDA. INFORME DIA, MÊS E ANO (DD/MM/AAAA).").arg(qual, texto);
}

QString TReimpressaoNFCe::MsgPeriodo()
{
    return QStringLiteral("A DATA INICIAL É POSTERIOR À DATA FINAL.");
}

QString TReimpressaoNFCe::MsgSemNumero()
{
    return QStringLiteral("Informe o número da NFC-e");
}

QString TReimpressaoNFCe::MsgNaoEncontrada()
{
    return QStringLiteral("NFC-e não encontrado!");
}

std::optional<QDate> TReimpressaoNFCe::LeData(const QString &texto)
{
    static const QRegularExpression formato(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = formato.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QString> TReimpressaoNFCe::Filtra(const QString &inicio, const QString &fim)
{
    const auto de = LeData(inicio);
    if (!de)
        return MsgDataInvalida(QStringLiteral("INICIAL"), inicio);
    const auto ate = LeData(fim);
    if (!ate)
        return MsgDataInvalida(QStringLiteral("FINAL"), fim);
    if (*de > *ate)
        return MsgPeriodo();
    qryVenda.close();
    qryVenda.paramByName(QStringLiteral("INICIO")).setAsDate(*de);
    qryVenda.paramByName(QStringLiteral("FIM")).setAsDate(*ate);
    qryVenda.open();
    return std::nullopt;
}

void TReimpressaoNFCe::Imprime(int codigo, int numero)
{
    if (numero == 0)
        throw std::runtime_error(MsgSemNumero().toStdString());
    db::Query q(m_conexao);
    q.setSql(kNota);
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.open();
    if (q.isEmpty())
        throw std::runtime_error(MsgNaoEncontrada().toStdString());
    const auto valor = [&q](const char *coluna) { return q.fieldByName(QLatin1String(coluna)).asCurrency(); };
    // The federal total as the first printout shows it: national and imported shares.
    m_passos.imprimeNFe(db::textOf(q, "XML"), db::textOf(q, "SITUACAO"), QStringLiteral("NFCe"),
                        valor("TRIB_FED") + valor("TRIB_IMP"), valor("TRIB_MUN"), valor("TRIB_EST"));
}

} // namespace tavo
