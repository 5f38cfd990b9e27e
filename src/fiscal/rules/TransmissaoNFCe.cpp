#include "TransmissaoNFCe.h"

#include "TransmissaoNFCeDetalhe.h"

#include "DMEstoque.h"
#include "Dados.h"
#include "Mensagem.h"
#include "NumeracaoNFCe.h"
#include "VendaFiscal.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "dfe/PastaArquivos.h"
#include "dialog/DialogSeam.h"
#include "nfe/AssinaturaXml.h"
#include "nfe/ErroNFe.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <initializer_list>
#include <utility>

namespace tavo {

using nfe::RetornoServico;

namespace transmissao {

using Parametros = std::initializer_list<std::pair<const char *, db::Value>>;

std::uint64_t executa(db::Connection &c, const QString &sql, Parametros parametros)
{
    db::Query q(c);
    q.setSql(sql);
    for (const auto &[nome, valor] : parametros)
        q.paramByName(QLatin1String(nome)).setValue(valor);
    return q.execSql();
}

bool autorizado(int cStat) { return cStat == 100 || cStat == 150; }

bool falaDeDuplicidade(const QString &texto) { return texto.toUpper().contains(QLatin1String("DUPLICIDADE")); }

// The stored XML is text; the document's bytes are its UTF-8.
db::Value textoXml(const QByteArray &xml) { return QString::fromUtf8(xml); }

// The processed document (nfeProc: the signed document and the authority's protocol). The
// engine gives it after an authorisation; an answer that carries only protNFe (a consult) is
// joined to the signed bytes here, which stay exactly as signed.
QByteArray processado(const QByteArray &assinado, const RetornoServico &r)
{
    if (!r.xmlProcessado.isEmpty())
        return r.xmlProcessado;
    const qsizetype ini = r.xmlRetorno.indexOf("<protNFe");
    const qsizetype fim = r.xmlRetorno.lastIndexOf("</protNFe>");
    if (ini < 0 || fim < ini)
        return assinado;
    QByteArray nfe = assinado;
    if (nfe.startsWith("<?xml"))
        nfe = nfe.mid(nfe.indexOf("?>") + 2).trimmed();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")
        + nfe + r.xmlRetorno.mid(ini, fim + 10 - ini) + QByteArrayLiteral("</nfeProc>");
}

QString texto(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The key a 539 names ("[chNFe:…]"): the document the authority holds under this number.
QString chaveNomeada(const RetornoServico &r)
{
    static const QRegularExpression re(QStringLiteral("chNFe\\s*:\\s*(\\d{44})"));
    return re.match(r.xMotivo).captured(1);
}

// The authority's digest of the document it authorised is the stored document's, or it names
// no digest at all.
bool digestConfere(const QByteArray &assinado, const RetornoServico &r)
{
    return r.digVal.isEmpty() || r.digVal == nfe::digestValue(assinado);
}

// A refusal by status: the authority answered and holds nothing of the document.
bool recusadaPelaSefaz(const RetornoServico &r)
{
    return r.cStat > 0 && desfechoDoRetorno(r) == DesfechoNFCe::NaoEnviada;
}

// The number itself is voided at the authority (206 already voided, 563 voiding asked).
bool numeroInutilizado(const RetornoServico &r) { return r.cStat == 206 || r.cStat == 563; }

bool eventoRegistrado(const RetornoServico &r) { return r.cStat == 135 || r.cStat == 136 || r.cStat == 155; }

} // namespace transmissao

using namespace transmissao;

namespace {

// The state an answer recorded by grava leaves the receipt in.
SituacaoNFCe situacaoGravada(DesfechoNFCe d)
{
    switch (d) {
    case DesfechoNFCe::Autorizada: return SituacaoNFCe::Autorizada;
    case DesfechoNFCe::Cancelada: return SituacaoNFCe::Cancelada;
    case DesfechoNFCe::Denegada: return SituacaoNFCe::Denegada;
    default: return SituacaoNFCe::Rejeitada;
    }
}

} // namespace

// ---- offline receipts waiting ----------------------------------------------------------------

ContingenciaPendente LerContingenciaPendente(db::Connection &conn, int empresa, const QDateTime &agora)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT NUMERO, DATA_EMISSAO, HORA_EMISSAO FROM NFCE_MASTER WHERE FKEMPRESA = :EMPRESA "
                            "AND SITUACAO = :ABERTA AND CHAR_LENGTH(CHAVE) = 44 AND SUBSTRING(CHAVE FROM 35 FOR 1) = '9' "
                            "ORDER BY DATA_EMISSAO, HORA_EMISSAO, CODIGO"));
    q.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa);
    q.paramByName(QStringLiteral("ABERTA")).setAsString(Texto(SituacaoNFCe::Aberta));
    q.open();
    ContingenciaPendente p;
    for (q.first(); !q.eof(); q.next()) {
        const db::Field &data = q.fieldByName(QStringLiteral("DATA_EMISSAO"));
        const db::Field &hora = q.fieldByName(QStringLiteral("HORA_EMISSAO"));
        const QDateTime emissao(data.isNull() ? agora.date() : data.asDate(), hora.isNull() ? QTime(0, 0) : hora.asTime());
        if (p.quantidade++ == 0)
            p.maisAntiga = emissao;
        if (emissao.secsTo(agora) >= ContingenciaPendente::HorasAviso * 3600)
            p.vencendo << QStringLiteral("NFC-e %1 emitida em %2")
                              .arg(q.fieldByName(QStringLiteral("NUMERO")).asInteger())
                              .arg(emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }
    return p;
}

QString ContingenciaPendente::painel(const QDateTime &agora) const
{
    if (quantidade == 0)
        return {};
    const qint64 minutos = qMax<qint64>(0, maisAntiga.secsTo(agora) / 60);
    return QStringLiteral("CONTINGÊNCIA: %1 NFC-e\nMAIS ANTIGA: %2h%3")
        .arg(quantidade)
        .arg(minutos / 60)
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString ContingenciaPendente::aviso() const
{
    if (vencendo.isEmpty())
        return {};
    return QStringLiteral("NFC-e emitidas em contingência há mais de %1 horas aguardam a transmissão à SEFAZ. "
                          "Transmita-as antes de vencer o prazo:\n")
               .arg(HorasAviso)
        + vencendo.join(QLatin1Char('\n'));
}

void AvisarPrazoContingencia(db::Connection &conn, int empresa)
{
    const QString aviso = LerContingenciaPendente(conn, empresa, Clock::now()).aviso();
    if (!aviso.isEmpty())
        ExibirAviso(aviso);
}

// ---- routing --------------------------------------------------------------------------------

bool falhaDeConexao(const RetornoServico &r)
{
    if (r.cStat > 0)
        return false;
    switch (r.erroRede) {
    case nfe::ErroRede::NomeNaoResolvido:
    case nfe::ErroRede::TempoEsgotado:
    case nfe::ErroRede::ConexaoRecusada:
    case nfe::ErroRede::TempoSocketEsgotado:
        return true;
    case nfe::ErroRede::Nenhum:
    case nfe::ErroRede::Outro:
        break;
    }
    // The network errors as the older transports wrote them.
    const QString t = (r.mensagemRede + QLatin1Char(' ') + r.xMotivo).toUpper();
    for (const char *marca : {"12007", "12002", "12029", "10060", "TIMED OUT"})
        if (t.contains(QLatin1String(marca)))
            return true;
    return false;
}

DesfechoNFCe desfechoDoRetorno(const RetornoServico &r)
{
    switch (r.cStat) {
    case 100:
    case 150:
        return DesfechoNFCe::Autorizada;
    case 101:
        return DesfechoNFCe::Cancelada;
    case 110:
    case 301:
    case 302:
    case 303:
        return DesfechoNFCe::Denegada;
    case 204:
    case 539:
        return DesfechoNFCe::Duplicidade;
    case 206:
    case 563:
        return DesfechoNFCe::Rejeitada;
    default:
        break;
    }
    if (falaDeDuplicidade(r.xMotivo))
        return DesfechoNFCe::Duplicidade;
    if (falhaDeConexao(r))
        return DesfechoNFCe::Contingencia;
    return DesfechoNFCe::NaoEnviada;
}

// ---- the receipt's row ----------------------------------------------------------------------

TransmissaoNFCe::TransmissaoNFCe(TDados &dados, nfe::NfeEngine &motor, TDMEstoque &estoque, ISaidaNFCe &saida)
    : m_dados(dados), m_motor(motor), m_estoque(estoque), m_saida(saida)
{
}

db::Connection &TransmissaoNFCe::conexao() { return m_dados.Conexao; }

QString TransmissaoNFCe::MsgSemConexao() { return QStringLiteral("Falha na conexão com o servidor SEFAZ!"); }

QString TransmissaoNFCe::MsgConexao() { return MsgSemConexao() + QStringLiteral("\r\nNFCe será emitido em contingência!"); }

QString TransmissaoNFCe::MsgRetorno(int cStat, const QString &xMotivo)
{
    return QStringLiteral("Retorno:") + QString::number(cStat) + QStringLiteral(" - ") + xMotivo;
}

QString TransmissaoNFCe::JustificativaContingencia() { return QStringLiteral("Problema de conexão Internet"); }

QString TransmissaoNFCe::ObservacaoContingencia()
{
    return QStringLiteral("NFCe EMITIDA EM MODO DE CONTINGÊNCIA - MOTIVO:SEM INTERNET");
}

TransmissaoNFCe::Nota TransmissaoNFCe::leNota(int codigo)
{
    db::Query q(conexao());
    q.setSql(QStringLiteral(
        "SELECT M.NUMERO, M.SERIE, M.FK_VENDA, M.FKEMPRESA, M.SITUACAO, M.CHAVE, M.XML, M.OBSERVACOES, M.DATA_EMISSAO, "
        "M.HORA_EMISSAO, M.TRIB_FED, M.TRIB_IMP, M.TRIB_MUN, M.TRIB_EST, E.EXIBE_ESTOQUE_FISCAL, E.CNPJ, "
        "P.PATHNFE, P.SEPARARPORCNPJ, P.PASTAMENSAL FROM NFCE_MASTER M "
        "LEFT JOIN EMPRESA E ON E.CODIGO = M.FKEMPRESA "
        "LEFT JOIN VENDAS_PARAMETROS P ON P.EMPRESA = M.FKEMPRESA WHERE M.CODIGO = :CODIGO"));
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.open();
    if (q.isEmpty())
        throw std::runtime_error(QStringLiteral("NFC-e não encontrada (código %1)!").arg(codigo).toStdString());
    const auto f = [&q](const char *nome) -> db::Field & { return q.fieldByName(QLatin1String(nome)); };
    Nota n;
    n.codigo = codigo;
    n.numero = int(f("NUMERO").asInteger());
    n.serie = f("SERIE").asString().trimmed().toInt();
    n.venda = int(f("FK_VENDA").asInteger());
    n.empresa = int(f("FKEMPRESA").asInteger());
    n.situacao = SituacaoNFCeDe(f("SITUACAO").asString().trimmed());
    n.chave = f("CHAVE").asString().trimmed();
    n.xml = f("XML").asString().toUtf8();
    n.observacoes = f("OBSERVACOES").asString().trimmed();
    if (!f("DATA_EMISSAO").isNull())
        n.emissao = QDateTime(f("DATA_EMISSAO").asDate(), f("HORA_EMISSAO").isNull() ? QTime(0, 0) : f("HORA_EMISSAO").asTime());
    n.tribFed = f("TRIB_FED").asCurrency() + f("TRIB_IMP").asCurrency();
    n.tribMun = f("TRIB_MUN").asCurrency();
    n.tribEst = f("TRIB_EST").asCurrency();
    n.estoqueFiscal = f("EXIBE_ESTOQUE_FISCAL").asString().trimmed();
    n.cnpj = f("CNPJ").asString();
    n.pastaNfe = f("PATHNFE").asString().trimmed();
    n.separacao.porCnpj = f("SEPARARPORCNPJ").asString().trimmed() != QLatin1String("N");
    n.separacao.porMes = f("PASTAMENSAL").asString().trimmed() != QLatin1String("N");
    return n;
}

TransmissaoNFCe::Terminal TransmissaoNFCe::leTerminal()
{
    db::Query q(conexao());
    q.setSql(QStringLiteral("SELECT USAGAVETA, IMPRIME FROM VENDAS_TERMINAIS WHERE NOME = :NOME"));
    q.paramByName(QStringLiteral("NOME")).setAsString(m_dados.nometerminal);
    q.open();
    Terminal t;
    if (!q.isEmpty()) {
        t.usaGaveta = q.fieldByName(QStringLiteral("USAGAVETA")).asString().trimmed() == QLatin1String("S");
        t.imprime = q.fieldByName(QStringLiteral("IMPRIME")).asString().trimmed() == QLatin1String("S");
    }
    return t;
}

// ---- emission -------------------------------------------------------------------------------

ResultadoNFCe TransmissaoNFCe::TransmitirNFCe(int codigo, nfe::NotaFiscal &nota)
{
    const Nota n = leNota(codigo);
    if (auto r = recusa(n))
        return *r;
    if (n.contingencia())
        return corrigeContingencia(n, nota);
    // An attempt left without an answer may be at the authority: its very bytes go again, so
    // that a duplicity names this document and its digest is the one stored.
    if (n.chave.size() == 44 && !n.xml.isEmpty())
        return envia(n, nota, {n.xml, n.chave, nfe::digestValue(n.xml), {}, {}});
    // Another try after a refusal keeps the key of the first.
    if (nota.ide.cNF.isEmpty() && n.chave.size() == 44)
        nota.ide.cNF = n.chave.mid(35, 8);
    nfe::DocumentoAssinado documento;
    try {
        documento = m_motor.gera(nota);
    } catch (const nfe::ErroNFe &e) {
        ExibirErro(e.mensagem());
        return {DesfechoNFCe::NaoEnviada, 0, {}, e.mensagem()};
    }
    return envia(n, nota, documento);
}

ResultadoNFCe TransmissaoNFCe::TransmitirNFCe(int codigo, nfe::NotaFiscal &nota, const nfe::DocumentoAssinado &documento)
{
    const Nota n = leNota(codigo);
    if (auto r = recusa(n))
        return *r;
    return envia(n, nota, documento);
}

std::optional<ResultadoNFCe> TransmissaoNFCe::recusa(const Nota &n)
{
    // A receipt already answered, or issued offline and waiting, is never issued again under
    // its number: that would be a second document for one sale. An offline one the authority
    // refused has no document left (see enviaPendente): it is corrected and sent again.
    QString msg;
    if (n.transmitida() || n.situacao == SituacaoNFCe::TentativaPendente || n.situacao == SituacaoNFCe::Inutilizada)
        msg = QStringLiteral("Esta NFC-e já foi transmitida (situação %1).").arg(Texto(*n.situacao));
    else if (n.contingencia() && !n.xml.isEmpty())
        msg = QStringLiteral("Esta NFC-e foi emitida em contingência e aguarda a transmissão das pendentes.");
    if (msg.isEmpty())
        return std::nullopt;
    ExibirAviso(msg);
    return ResultadoNFCe{DesfechoNFCe::NaoEnviada, 0, {}, msg};
}

ResultadoNFCe TransmissaoNFCe::envia(const Nota &n, nfe::NotaFiscal &nota, const nfe::DocumentoAssinado &documento)
{
    if (n.xml.isEmpty())
        db::inTransaction(conexao(), [&] {
            executa(conexao(), QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = :CHAVE, XML = :XML WHERE CODIGO = :CODIGO"),
                    {{"CHAVE", documento.chave}, {"XML", textoXml(documento.xml)}, {"CODIGO", std::int64_t(n.codigo)}});
        });

    // Only the call is guarded: what follows an answer never falls into its routing.
    RetornoServico envio;
    try {
        envio = m_motor.enviar(documento, 1);
    } catch (const nfe::ErroNFe &e) {
        ExibirErro(e.mensagem());
        return {DesfechoNFCe::NaoEnviada, 0, {}, e.mensagem()};
    }
    const Desfecho d = decide(documento, envio);
    switch (d.tipo) {
    case DesfechoNFCe::Contingencia:
        // Only a cash terminal issues offline receipts; elsewhere the sale waits for another try.
        if (!m_dados.TerminalCaixa) {
            ExibirAviso(MsgSemConexao());
            return {DesfechoNFCe::NaoEnviada, 0, {}, MsgSemConexao()};
        }
        ExibirAviso(MsgConexao());
        // A number that may have reached the authority is never reused offline: the attempt
        // waits for the consult under its number, the offline receipt takes the next one.
        if (podeTerChegado(n, envio))
            return emiteContingencia(separaTentativa(comDocumento(n, documento), SituacaoNFCe::TentativaPendente, nota), nota);
        return emiteContingencia(n, nota);
    case DesfechoNFCe::NaoEnviada: {
        // A refused document is no one's: the corrected one goes under the same key.
        if (recusadaPelaSefaz(envio))
            esqueceDocumento(n);
        const QString msg = d.texto.isEmpty() ? MsgRetorno(d.cStat, d.xMotivo) : d.texto;
        ExibirAviso(msg);
        return {d.tipo, d.cStat, d.xMotivo, msg};
    }
    case DesfechoNFCe::Rejeitada:
        if (numeroInutilizado(envio) && !m_renumerou)
            return renumera(comDocumento(n, documento), nota, d);
        if (numeroInutilizado(envio)) {
            // A second voided number in a row is no chance: the attendant is told.
            const QString msg = MsgRetorno(d.cStat, d.xMotivo);
            ExibirAviso(msg);
            return {DesfechoNFCe::NaoEnviada, d.cStat, d.xMotivo, msg};
        }
        break;
    default:
        break;
    }

    grava(n, d, Clock::now(), true);
    QString msg;
    if (d.tipo == DesfechoNFCe::Autorizada) {
        salvaXml(n, d.xml, d.chave);
        entrega(n, SituacaoNFCe::Autorizada, d.xml, leTerminal().imprime, true);
    } else {
        msg = d.texto.isEmpty() ? MsgRetorno(d.cStat, d.xMotivo) : d.texto;
        ExibirAviso(msg);
    }
    envioPendentes(n.empresa);
    return {d.tipo, d.cStat, d.xMotivo, msg};
}

TransmissaoNFCe::Nota TransmissaoNFCe::comDocumento(const Nota &n, const nfe::DocumentoAssinado &documento)
{
    Nota r = n;
    r.chave = documento.chave;
    r.xml = documento.xml;
    return r;
}

bool TransmissaoNFCe::podeTerChegado(const Nota &n, const RetornoServico &envio)
{
    // An earlier attempt left its document stored; this one reached the service unless the
    // connection itself never came up.
    if (!n.xml.isEmpty())
        return true;
    switch (envio.erroRede) {
    case nfe::ErroRede::NomeNaoResolvido:
    case nfe::ErroRede::TempoEsgotado:
    case nfe::ErroRede::ConexaoRecusada:
        return false;
    default:
        return true;
    }
}

TransmissaoNFCe::Nota TransmissaoNFCe::separaTentativa(const Nota &n, SituacaoNFCe situacao, nfe::NotaFiscal &nota)
{
    const TNFCeNumerada nova = db::inTransaction(conexao(), [&] {
        const TNFCeNumerada r = RenumerarNFCe(conexao(), n.codigo);
        db::Query q(conexao());
        q.setSql(QStringLiteral(
            "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, CHAVE, XML, CNF, SITUACAO, FLAG, ABERTO, "
            "FKEMPRESA, FK_VENDA, ID_CLIENTE, CPF_NOTA, DATA_EMISSAO, HORA_EMISSAO, DATA_SAIDA, HORA_SAIDA) "
            "SELECT :NOVO, :NUMERO, SERIE, MODELO, :CHAVE, :XML, :CNF, :SITUACAO, 'N', 'N', FKEMPRESA, FK_VENDA, "
            "ID_CLIENTE, CPF_NOTA, :DATA, :HORA, :DATA, :HORA FROM NFCE_MASTER WHERE CODIGO = :CODIGO"));
        const QDateTime agora = Clock::now();
        q.paramByName(QStringLiteral("NUMERO")).setAsInteger(n.numero);
        q.paramByName(QStringLiteral("CHAVE")).setAsString(n.chave);
        q.paramByName(QStringLiteral("XML")).setValue(textoXml(n.xml));
        q.paramByName(QStringLiteral("CNF")).setAsString(QString::number(n.chave.mid(35, 8).toUInt()));
        q.paramByName(QStringLiteral("SITUACAO")).setAsString(Texto(situacao));
        q.paramByName(QStringLiteral("DATA")).setValue(agora.date());
        q.paramByName(QStringLiteral("HORA")).setValue(agora.time());
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(n.codigo);
        db::insertWithNextKey(conexao(), QStringLiteral("NFCE_MASTER"), QStringLiteral("CODIGO"), [&](std::int64_t chave) {
            q.paramByName(QStringLiteral("NOVO")).setAsInteger(chave);
            q.execSql();
        });
        executa(conexao(), QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = NULL, XML = NULL, PROTOCOLO = NULL WHERE CODIGO = :CODIGO"),
                {{"CODIGO", std::int64_t(n.codigo)}});
        return r;
    });
    Nota r = n;
    r.numero = nova.numero;
    r.chave.clear();
    r.xml.clear();
    nota.ide.nNF = nova.numero;
    nota.ide.cNF = nova.cnf.rightJustified(8, QLatin1Char('0'));
    nota.chave.clear();
    return r;
}

ResultadoNFCe TransmissaoNFCe::renumera(const Nota &n, nfe::NotaFiscal &nota, const Desfecho &d)
{
    // The number is dead, not the sale: the voided number stays recorded, the sale takes the
    // next one and is sent again at once.
    const Nota nova = separaTentativa(n, SituacaoNFCe::Inutilizada, nota);
    m_renumerou = true;
    ExibirAviso(MsgRetorno(d.cStat, d.xMotivo)
                + QStringLiteral("\nO número %1 está inutilizado na SEFAZ: a NFC-e segue com o número %2.")
                      .arg(n.numero)
                      .arg(nova.numero));
    const ResultadoNFCe r = TransmitirNFCe(n.codigo, nota);
    m_renumerou = false;
    return r;
}

void TransmissaoNFCe::esqueceDocumento(const Nota &n)
{
    db::inTransaction(conexao(), [&] {
        executa(conexao(), QStringLiteral("UPDATE NFCE_MASTER SET XML = NULL WHERE CODIGO = :CODIGO AND SITUACAO = :ABERTA"),
                {{"CODIGO", std::int64_t(n.codigo)}, {"ABERTA", Texto(SituacaoNFCe::Aberta)}});
    });
}

TransmissaoNFCe::Desfecho TransmissaoNFCe::decide(const nfe::DocumentoAssinado &documento, const RetornoServico &envio)
{
    Desfecho d{desfechoDoRetorno(envio), envio.cStat, envio.xMotivo, {}, documento.chave, envio.protocolo, {}};
    if (d.tipo == DesfechoNFCe::NaoEnviada && envio.cStat == 0)
        d.texto = QStringLiteral("Falha na comunicação com o servidor SEFAZ: %1")
                      .arg(envio.mensagemRede.isEmpty() ? envio.xMotivo : envio.mensagemRede);
    RetornoServico decisivo = envio;
    if (d.tipo == DesfechoNFCe::Duplicidade) {
        // The authority already holds a document of this number: its own record of the key
        // it names (a 539 names the other key) decides.
        const QString nomeada = chaveNomeada(envio);
        const QString consultada = nomeada.isEmpty() ? documento.chave : nomeada;
        try {
            decisivo = m_motor.consultar(consultada);
        } catch (const nfe::ErroNFe &e) {
            d.tipo = DesfechoNFCe::NaoEnviada;
            d.texto = e.mensagem();
            return d;
        }
        if (decisivo.cStat == 0) {
            d.tipo = DesfechoNFCe::NaoEnviada;
            d.texto = QStringLiteral("Não foi possível consultar a NFC-e na SEFAZ: %1")
                          .arg(decisivo.mensagemRede.isEmpty() ? decisivo.xMotivo : decisivo.mensagemRede);
            return d;
        }
        if (consultada != documento.chave) {
            // Another document holds the number: this one is refused, whatever that one is.
            d.tipo = DesfechoNFCe::Rejeitada;
            d.texto = MsgRetorno(envio.cStat, envio.xMotivo)
                + QStringLiteral("\nO número pertence à NFC-e de chave %1 (%2).").arg(consultada, MsgRetorno(decisivo.cStat, decisivo.xMotivo));
            return d;
        }
        d.tipo = autorizado(decisivo.cStat) ? DesfechoNFCe::Autorizada : DesfechoNFCe::Rejeitada;
        d.cStat = decisivo.cStat;
        d.xMotivo = decisivo.xMotivo;
        d.protocolo = decisivo.protocolo;
    }
    if (d.tipo == DesfechoNFCe::Autorizada && !digestConfere(documento.xml, decisivo)) {
        // Not the document stored: recording it authorised would keep a document the
        // authority does not have.
        d.tipo = DesfechoNFCe::NaoEnviada;
        d.texto = QStringLiteral("A NFC-e %1 autorizada na SEFAZ não é o documento gravado (digVal %2): "
                                 "consulte o suporte antes de emitir de novo.")
                      .arg(documento.chave, decisivo.digVal);
        return d;
    }
    if (d.tipo == DesfechoNFCe::Autorizada || d.tipo == DesfechoNFCe::Cancelada)
        d.xml = processado(documento.xml, decisivo);
    return d;
}

bool TransmissaoNFCe::grava(const Nota &n, const Desfecho &d, const QDateTime &quando, bool comVenda)
{
    QString sql;
    switch (d.tipo) {
    case DesfechoNFCe::Autorizada:
        sql = QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = :CHAVE, PROTOCOLO = :PROTOCOLO, XML = :XML, FLAG = 'N', "
                             "ABERTO = 'N', SITUACAO = :SITUACAO, DATA_EMISSAO = :DATA, DATA_SAIDA = :DATA, "
                             "HORA_EMISSAO = :HORA, HORA_SAIDA = :HORA WHERE CODIGO = :CODIGO");
        break;
    case DesfechoNFCe::Cancelada:
        sql = QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = :CHAVE, PROTOCOLO = :PROTOCOLO, XML = :XML, FLAG = 'N', "
                             "ABERTO = 'N', SITUACAO = :SITUACAO WHERE CODIGO = :CODIGO");
        break;
    default:
        sql = QStringLiteral("UPDATE NFCE_MASTER SET FLAG = 'N', ABERTO = 'N', SITUACAO = :SITUACAO, "
                             "DATA_EMISSAO = :DATA, DATA_SAIDA = :DATA, HORA_EMISSAO = :HORA, HORA_SAIDA = :HORA "
                             "WHERE CODIGO = :CODIGO");
        break;
    }
    // An authorised receipt is final: no later answer writes over it.
    sql += QStringLiteral(" AND SITUACAO IS DISTINCT FROM :AUTORIZADA");

    return db::inRetriedTransaction(conexao(), [&] {
        db::Query q(conexao());
        q.setSql(sql);
        const auto poe = [&q](const char *nome, db::Value v) {
            if (db::Param *p = q.findParam(QLatin1String(nome)))
                p->setValue(std::move(v));
        };
        poe("CHAVE", d.chave);
        poe("PROTOCOLO", d.protocolo);
        poe("XML", textoXml(d.xml));
        poe("SITUACAO", Texto(situacaoGravada(d.tipo)));
        poe("AUTORIZADA", Texto(SituacaoNFCe::Autorizada));
        poe("DATA", quando.date());
        poe("HORA", quando.time());
        poe("CODIGO", std::int64_t(n.codigo));
        if (q.execSql() == 0)
            return false;
        if (d.tipo == DesfechoNFCe::Autorizada)
            m_estoque.AtualizaEstoqueFiscal(QStringLiteral("NFCE"), n.codigo, QStringLiteral("S"), n.estoqueFiscal);
        if (comVenda)
            atualizaVenda(n);
        limpaPagamentosZerados(n.venda);
        return true;
    });
}

void TransmissaoNFCe::atualizaVenda(const Nota &n)
{
    AtualizarVenda(conexao(), n.venda, m_dados.Lote, n.numero);
}

void TransmissaoNFCe::limpaPagamentosZerados(int venda)
{
    LimparPagamentosZerados(conexao(), venda);
}

// ---- contingency ----------------------------------------------------------------------------

void TransmissaoNFCe::preparaOffline(const Nota &n, nfe::NotaFiscal &nota, const QDateTime &quando, const QString &cnf)
{
    nota.ide.tpEmis = nfe::TipoEmissao::ContingenciaOffline;
    nota.ide.dhEmi = quando;
    nota.ide.dhCont = quando;
    nota.ide.xJust = JustificativaContingencia();
    nota.ide.cNF = cnf;
    nota.chave.clear();
    nota.infAdic.infCpl = n.observacoes.isEmpty() ? ObservacaoContingencia()
                                                  : ObservacaoContingencia() + QLatin1Char('\n') + n.observacoes;
}

ResultadoNFCe TransmissaoNFCe::emiteContingencia(const Nota &n, nfe::NotaFiscal &nota)
{
    // The offline document: its own key (tpEmis 9 and a new cNF), signed again, its QR code.
    const QDateTime agora = Clock::now();
    preparaOffline(n, nota, agora, {});

    QElapsedTimer relogio;
    relogio.start();
    nfe::DocumentoAssinado doc;
    QStringList erros;
    try {
        doc = m_motor.gera(nota);
        erros = m_motor.valida(doc.xml);
    } catch (const nfe::ErroNFe &e) {
        erros << e.mensagem();
    }
    if (!erros.isEmpty()) {
        // Nothing recorded: a document never printed must never be sent later.
        const QString msg = QStringLiteral("Erros encontrados\r") + erros.join(QLatin1Char('\n'))
            + QStringLiteral("\r\r\n\rTempo: ") + QTime(0, 0).addMSecs(int(relogio.elapsed())).toString(QStringLiteral("hh:mm:ss:zzz"));
        ExibirErro(msg);
        return {DesfechoNFCe::NaoEnviada, 0, {}, msg};
    }

    const bool gravou = db::inTransaction(conexao(), [&] {
        const auto linhas = executa(
            conexao(),
            QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = :CHAVE, XML = :XML, CNF = :CNF, FLAG = 'N', ABERTO = 'N', "
                           "SITUACAO = :ABERTA, DATA_EMISSAO = :DATA, DATA_SAIDA = :DATA, HORA_EMISSAO = :HORA, "
                           "HORA_SAIDA = :HORA WHERE CODIGO = :CODIGO AND SITUACAO IS DISTINCT FROM :AUTORIZADA"),
            {{"CHAVE", doc.chave}, {"XML", textoXml(doc.xml)}, {"CNF", nota.ide.cNF}, {"DATA", agora.date()},
             {"HORA", agora.time()}, {"CODIGO", std::int64_t(n.codigo)}, {"ABERTA", Texto(SituacaoNFCe::Aberta)},
             {"AUTORIZADA", Texto(SituacaoNFCe::Autorizada)}});
        if (linhas == 0)
            return false;
        atualizaVenda(n);
        limpaPagamentosZerados(n.venda);
        return true;
    });
    // Another terminal had it authorised meanwhile: no offline receipt for it.
    if (!gravou) {
        const QString msg = QStringLiteral("Esta NFC-e já foi autorizada.");
        ExibirAviso(msg);
        return {DesfechoNFCe::NaoEnviada, 0, {}, msg};
    }
    entrega(n, SituacaoNFCe::Aberta, doc.xml, false, false);
    return {DesfechoNFCe::Contingencia, 0, {}, MsgConexao()};
}

ResultadoNFCe TransmissaoNFCe::corrigeContingencia(const Nota &n, nfe::NotaFiscal &nota)
{
    // The offline receipt the authority refused, made again from the corrected data under its
    // key and number (the same cNF, issued when it was) and sent.
    preparaOffline(n, nota, n.emissao.isValid() ? n.emissao : Clock::now(), n.chave.mid(35, 8));
    nfe::DocumentoAssinado doc;
    try {
        doc = m_motor.gera(nota);
    } catch (const nfe::ErroNFe &e) {
        ExibirErro(e.mensagem());
        return {DesfechoNFCe::NaoEnviada, 0, {}, e.mensagem()};
    }
    if (doc.chave != n.chave) {
        const QString msg = QStringLiteral("A NFC-e corrigida teria outra chave (%1, não %2): confira a data e o "
                                           "emitente da NFC-e emitida em contingência.").arg(doc.chave, n.chave);
        ExibirErro(msg);
        return {DesfechoNFCe::NaoEnviada, 0, {}, msg};
    }
    db::inTransaction(conexao(), [&] {
        executa(conexao(), QStringLiteral("UPDATE NFCE_MASTER SET XML = :XML WHERE CODIGO = :CODIGO"),
                {{"XML", textoXml(doc.xml)}, {"CODIGO", std::int64_t(n.codigo)}});
    });
    ResumoPendentes r;
    if (!enviaPendente(n.codigo, r)) {
        ExibirAviso(MsgSemConexao() + QStringLiteral("\nA NFC-e corrigida aguarda a transmissão das pendentes."));
        return {DesfechoNFCe::Contingencia, 0, {}, MsgSemConexao()};
    }
    const Nota depois = leNota(n.codigo);
    const QString msg = r.autorizadas > 0 ? QStringLiteral("NFC-e %1 autorizada.").arg(n.numero) : r.problemas.join(QLatin1Char('\n'));
    ExibirAviso(msg);
    if (depois.situacao == SituacaoNFCe::Autorizada)
        return {DesfechoNFCe::Autorizada, 0, {}, msg};
    return {depois.situacao == SituacaoNFCe::Aberta ? DesfechoNFCe::NaoEnviada : DesfechoNFCe::Rejeitada, 0, {}, msg};
}

// ---- after the commit -----------------------------------------------------------------------

void TransmissaoNFCe::entrega(const Nota &n, SituacaoNFCe situacao, const QByteArray &xml, bool pergunta,
                              bool contaGaveta)
{
    const Terminal t = leTerminal();
    if (t.usaGaveta) {
        try {
            m_saida.AbrirGaveta();
            if (contaGaveta)
                db::inTransaction(conexao(), [&] {
                    executa(conexao(),
                            QStringLiteral("UPDATE GAVETA SET QTD_ABERTO = COALESCE(QTD_ABERTO, 0) + 1 WHERE FLAG = :LOTE"),
                            {{"LOTE", std::int64_t(m_dados.Lote)}});
                });
        } catch (const std::exception &e) {
            ExibirErro(texto(e));
        }
    }
    if (pergunta && !ui::ask(QStringLiteral("Confirmação"), QStringLiteral("Deseja Imprimir NFC-e?")))
        return;
    try {
        m_saida.Imprimir({n.codigo, situacao, xml, n.tribFed, n.tribMun, n.tribEst});
    } catch (const std::exception &e) {
        ExibirErro(texto(e));
    }
}

void TransmissaoNFCe::salvaXml(const Nota &n, const QByteArray &xml, const QString &chave, const QString &sufixo)
{
    const QString base = n.pastaNfe.isEmpty() ? QDir(m_dados.programDir()).filePath(QStringLiteral("NFCe/enviadas"))
                                              : n.pastaNfe;
    const QDate dia = n.emissao.isValid() && n.contingencia() ? n.emissao.date() : Clock::today();
    const QString pasta = dfe::pastaArquivos(base, n.cnpj, dia, n.separacao);
    const bool gravou = gravaArquivoPrivado(QDir(pasta).filePath(chave + sufixo), xml);
    // The document is in the database already: a folder that cannot take it is only told.
    if (!gravou)
        ExibirErro(QStringLiteral("Não foi possível gravar o XML da NFC-e em %1.").arg(QDir::toNativeSeparators(pasta)));
}

} // namespace tavo
