#include "sat/RespostaSat.h"

#include "nfe/ChaveAcesso.h"
#include "nfe/LeitorNFe.h"
#include "nfe/XmlNFe.h"
#include "sat/ErroSat.h"

namespace tavo::sat {

namespace {

bool numero(const QString &texto, int &valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    return ok;
}

[[noreturn]] void invalida(const QByteArray &texto)
{
    throw ErroSat(QStringLiteral("Resposta do SAT inválida: \"%1\"").arg(QString::fromUtf8(texto.left(200))));
}

} // namespace

RespostaSat leRespostaSat(const QByteArray &texto, FuncaoSat funcao)
{
    RespostaSat r;
    r.texto = texto;
    r.campos = QString::fromUtf8(texto).split(QLatin1Char('|'));
    const QStringList &c = r.campos;
    if (c.size() < 3 || !numero(c[0], r.sessao) || !numero(c[1], r.codigoRetorno))
        invalida(texto);

    const bool venda = funcao == FuncaoSat::EnviarDadosVenda || funcao == FuncaoSat::CancelarUltimaVenda;
    const qsizetype m = venda ? 3 : 2;   // the message's place
    if (venda && !c[2].trimmed().isEmpty() && !numero(c[2], r.codigoErro))
        invalida(texto);
    r.mensagem = c.value(m);
    r.codigoSefaz = c.value(m + 1);
    r.mensagemSefaz = c.value(m + 2);

    const int aceito = funcao == FuncaoSat::EnviarDadosVenda ? kVendaAceita : kCancelamentoAceito;
    if (!venda || r.codigoRetorno != aceito)
        return r;

    // The accepted CF-e: base64 XML, timestamp, key, total, buyer, QR code signature.
    if (c.size() < 12)
        invalida(texto);
    const auto xml = QByteArray::fromBase64Encoding(c[6].trimmed().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!xml)
        invalida(texto);
    r.xml = *xml;
    r.dataHora = QDateTime::fromString(c[7].trimmed(), QStringLiteral("yyyyMMddHHmmss"));
    QString chave = c[8].trimmed();
    if (chave.startsWith(QLatin1String("CFe")))
        chave = chave.mid(3);
    if (!r.dataHora.isValid() || !nfe::chaveValida(chave))
        invalida(texto);
    r.chave = chave;
    r.numeroSerie = chave.mid(22, 9);
    r.numeroCFe = chave.mid(31, 6).toInt();
    const std::optional<Currency> total = nfe::decimalDoLeiaute(c[9]);
    if (!total)
        invalida(texto);
    r.valorTotal = *total;
    r.cpfCnpj = c[10].trimmed();
    r.assinaturaQrCode = c[11].trimmed();
    return r;
}

QString textoDoErro(const RespostaSat &resposta)
{
    return QStringLiteral("%1 - %2")
        .arg(resposta.codigoErro != 0 ? resposta.codigoErro : resposta.codigoRetorno)
        .arg(resposta.mensagem);
}

QString versaoDadosDoAjuste(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Currency> v = nfe::decimalDoLeiaute(t);
    if (!v || *v <= Currency())
        return QStringLiteral("0.07");
    return nfe::decimal(*v, 2);
}

} // namespace tavo::sat
