// The messaging gateway: the order message to the customer and the instance's state.

#include "Dados.h"
#include "Log.h"
#include "net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace tavo {

namespace {

struct ConfigWhats
{
    QString url;
    QString chave;
};

ConfigWhats lerConfig(db::Connection &conexao)
{
    db::Query q(conexao);
    q.setSql(QStringLiteral("select first 1 URL_API_EVOLUTION, APIKEY_EVOLUTION from config"));
    q.open();
    ConfigWhats c;
    if (!q.isEmpty()) {
        c.url = q.fieldByName(QStringLiteral("URL_API_EVOLUTION")).asString().trimmed();
        c.chave = q.fieldByName(QStringLiteral("APIKEY_EVOLUTION")).asString().trimmed();
    }
    q.close();
    return c;
}

// One JSON string literal, quotes included; non-ASCII stays UTF-8.
QByteArray jsonTexto(const QString &s)
{
    const QByteArray arr = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return arr.mid(1, arr.size() - 2);
}

// The settings keep a line break as the two characters backslash and n.
QString quebrasDeLinha(const QString &s)
{
    QString r = s;
    return r.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// Members in the gateway's documented order, hence built by hand from escaped values.
QByteArray corpoTexto(const QString &numero, const QString &texto)
{
    return "{\"number\":" + jsonTexto(numero) + ",\"text\":" + jsonTexto(texto) + '}';
}

QByteArray corpoDocumento(const QString &numero, const QString &texto)
{
    return "{\"number\":" + jsonTexto(numero) + ", \"mediatype\":\"document\", \"caption\":" + jsonTexto(texto)
        + ", \"media\":\"\", \"fileName\":\"Documento.pdf\"}";
}

void registra(const QString &texto)
{
    try {
        ObjLog->Logar(QStringLiteral("WHATSAPP: ") + texto);
    } catch (const std::exception &) {
        // Nowhere to write: the sale must still go on.
    }
}

// A column of the first row; "" when there is no row.
HttpHeaders cabecalhos(const ConfigWhats &c)
{
    return {{"apikey", c.chave.toUtf8()}, {"Accept", "application/json"}};
}

QString endereco(const ConfigWhats &c, const QString &recurso, const QString &instancia)
{
    return c.url + recurso + QString::fromLatin1(QUrl::toPercentEncoding(instancia));
}

QString descreve(const HttpResponse &r)
{
    return r.answered() ? QStringLiteral("status %1: %2").arg(r.status).arg(QString::fromUtf8(r.body.left(300)))
                        : r.error;
}

} // namespace

IHttpClient &TDados::clienteHttp()
{
    return ClienteHttp ? *ClienteHttp : defaultHttpClient();
}

QString TDados::NumeroWhats(const QString &sTelefone)
{
    QString digitos;
    for (const QChar c : sTelefone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    const qsizetype n = digitos.size();
    if ((n == 12 || n == 13) && digitos.startsWith(QStringLiteral("55")))
        return digitos;
    if (n == 10 || n == 11)
        return QStringLiteral("55") + digitos;
    return {};
}

bool TDados::InsereMensagemZap(const QString &sTextoPersonalizado, const QString &sNomeCliente,
                               const QString &sTelefone, const QString &sArquivo,
                               const QString &sCaminhoBase64)
{
    Q_UNUSED(sArquivo);
    try {
        const QString numero = NumeroWhats(sTelefone);
        if (numero.isEmpty()) {
            registra(QStringLiteral("telefone inválido para envio: \"%1\" (%2)").arg(sTelefone, sNomeCliente));
            return false;
        }
        const ConfigWhats cfg = lerConfig(Conexao);
        if (cfg.url.isEmpty()) {
            registra(QStringLiteral("gateway não configurado (URL_API_EVOLUTION vazio): nada enviado"));
            return false;
        }
        // The latest texts of the instance, as the settings window may just have changed them.
        QueryWhatsApp.close();
        QueryWhatsApp.open();
        const QString instancia = db::textOf(QueryWhatsApp, "NOME_INSTANCIA");
        const QString texto = quebrasDeLinha(QStringLiteral("Olá *") + sNomeCliente + QStringLiteral("!* ")
                                             + sTextoPersonalizado + QStringLiteral("\\n\\n")
                                             + db::textOf(QueryWhatsApp, "MENSAGEM_FINAL_DELIVERY"));
        const bool documento = !sCaminhoBase64.isEmpty();
        HttpHeaders h = cabecalhos(cfg);
        h.append(qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")));
        const HttpResponse r = clienteHttp().post(
            endereco(cfg, documento ? QStringLiteral("/message/sendMedia/") : QStringLiteral("/message/sendText/"), instancia),
            documento ? corpoDocumento(numero, texto) : corpoTexto(numero, texto), h);
        if (!r.success())
            registra(QStringLiteral("mensagem para %1 não enviada: %2").arg(numero, descreve(r)));
        return r.success();
    } catch (const std::exception &e) {
        registra(QStringLiteral("mensagem não enviada: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

namespace {

TDados::RespostaEstadoWhats leEstado(const HttpResponse &r)
{
    using E = TDados::EstadoWhats;
    if (!r.answered())
        return {E::Desconhecido, descreve(r), true};
    if (r.status == 404)
        return {E::Desconectado, {}};
    if (r.status != 200)
        return {E::Desconhecido, descreve(r)};
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &erro);
    const QJsonValue estado = doc.object().value(QStringLiteral("instance")).toObject().value(QStringLiteral("state"));
    if (erro.error != QJsonParseError::NoError || !doc.isObject() || !estado.isString())
        return {E::Desconhecido, QStringLiteral("resposta inválida do gateway: ") + descreve(r), true};
    return {estado.toString() == QStringLiteral("open") ? E::Conectado : E::Desconectado, {}};
}

} // namespace

QString TDados::SqlConfiguracaoWhats()
{
    return QStringLiteral("select first 1 * from CONFIGURACAO_WHATS order by CODIGO");
}

namespace {

// The state request of the first instance, or the answer when there is nothing to ask.
struct PedidoEstado
{
    std::optional<HttpRequest> requisicao;
    TDados::RespostaEstadoWhats semPedido;
};

PedidoEstado pedidoEstado(db::Connection &conexao)
{
    try {
        db::Query q(conexao);
        q.setSql(TDados::SqlConfiguracaoWhats());
        q.open();
        const QString instancia = db::textOf(q, "NOME_INSTANCIA");
        q.close();
        const ConfigWhats cfg = lerConfig(conexao);
        if (cfg.url.isEmpty())
            return {std::nullopt, {TDados::EstadoWhats::Desconhecido, QStringLiteral("gateway não configurado")}};
        return {HttpRequest{QByteArrayLiteral("GET"),
                            endereco(cfg, QStringLiteral("/instance/connectionState/"), instancia),
                            cabecalhos(cfg), {}},
                {}};
    } catch (const std::exception &e) {
        return {std::nullopt, {TDados::EstadoWhats::Desconhecido, QString::fromUtf8(e.what()), true}};
    }
}

} // namespace

TDados::RespostaEstadoWhats TDados::EstadoWhatsApp()
{
    const PedidoEstado p = pedidoEstado(Conexao);
    return p.requisicao ? leEstado(clienteHttp().send(*p.requisicao)) : p.semPedido;
}

void TDados::PedeEstadoWhatsApp(QObject *contexto, std::function<void(const RespostaEstadoWhats &)> resposta)
{
    const PedidoEstado p = pedidoEstado(Conexao);
    if (!p.requisicao) {
        resposta(p.semPedido);
        return;
    }
    clienteHttp().sendAsync(*p.requisicao, contexto,
                            [resposta = std::move(resposta)](const HttpResponse &r) { resposta(leEstado(r)); });
}

} // namespace tavo
