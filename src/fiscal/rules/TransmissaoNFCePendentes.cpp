// Sending the receipts that wait, when the authority answers again: the offline receipts, then
// the attempts left without an answer, settled by the consult of their key.

#include "TransmissaoNFCe.h"

#include "TransmissaoNFCeDetalhe.h"

#include "Dados.h"
#include "Mensagem.h"
#include "db/Query.h"
#include "dialog/DialogSeam.h"
#include "nfe/ErroNFe.h"
#include "sys/Clock.h"

namespace tavo {

using nfe::RetornoServico;
using namespace transmissao;

// ---- later transmission ---------------------------------------------------------------------

QList<int> TransmissaoNFCe::codigosEm(int empresa, const QString &sql)
{
    db::Query q(conexao());
    q.setSql(sql);
    q.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa);
    q.open();
    QList<int> codigos;
    for (q.first(); !q.eof(); q.next())
        codigos << int(q.fieldByName(QStringLiteral("CODIGO")).asInteger());
    return codigos;
}

ResumoPendentes TransmissaoNFCe::TransmitirPendentes(int empresa)
{
    ResumoPendentes r;
    // The offline receipts first: a cancellation by substitution names an authorised one.
    const QList<int> offline = codigosEm(empresa, QStringLiteral(
        "SELECT CODIGO FROM NFCE_MASTER WHERE FKEMPRESA = :EMPRESA AND CHAR_LENGTH(CHAVE) = 44 "
        "AND SITUACAO = 'O' AND SUBSTRING(CHAVE FROM 35 FOR 1) = '9' ORDER BY CODIGO"));
    for (qsizetype i = 0; i < offline.size(); ++i) {
        if (!enviaPendente(offline[i], r)) {
            // Still no answer: the rest wait for the next time.
            r.semConexao = true;
            r.pendentes += int(offline.size() - i);
            return r;
        }
    }
    const QList<int> tentativas = codigosEm(empresa, QStringLiteral(
        "SELECT CODIGO FROM NFCE_MASTER WHERE FKEMPRESA = :EMPRESA AND CHAR_LENGTH(CHAVE) = 44 AND SITUACAO = 'P' "
        "ORDER BY CODIGO"));
    for (qsizetype i = 0; i < tentativas.size(); ++i) {
        const bool respondeu = comLinhaTomada(tentativas[i], SituacaoNFCe::TentativaPendente,
                                              [&](const Nota &n) { return resolveTentativa(n, r); });
        if (!respondeu) {
            r.semConexao = true;
            r.pendentes += int(tentativas.size() - i);
            return r;
        }
    }
    return r;
}

bool TransmissaoNFCe::tomaLinha(int codigo, SituacaoNFCe situacao)
{
    try {
        return executa(conexao(), QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = SITUACAO WHERE CODIGO = :CODIGO "
                                                 "AND SITUACAO = :SITUACAO"),
                       {{"CODIGO", std::int64_t(codigo)}, {"SITUACAO", Texto(situacao)}})
            > 0;
    } catch (const db::DbError &e) {
        // Held by another terminal, or changed by it while this one waited: it is that one's.
        if (e.kind() == db::DbError::Kind::LockConflict)
            return false;
        throw;
    }
}

bool TransmissaoNFCe::comLinhaTomada(int codigo, SituacaoNFCe situacao, const std::function<bool(const Nota &)> &trata)
{
    return db::inTransaction(conexao(), [&] { return !tomaLinha(codigo, situacao) || trata(leNota(codigo)); });
}

bool TransmissaoNFCe::enviaPendente(int codigo, ResumoPendentes &r)
{
    // What records the answer, kept once the authority answered: when a row of another sale
    // (a product's fiscal stock) turns the recording down, only the recording runs again, with
    // the receipt's row taken again; the receipt is not sent a second time.
    std::function<void()> registra;
    try {
        return comLinhaTomada(codigo, SituacaoNFCe::Aberta, [&](const Nota &n) {
            if (!n.contingencia() || n.xml.isEmpty())
                return true;
            const bool respondeu = enviaPendente(n, r, registra);
            if (registra)
                registra();
            return respondeu;
        });
    } catch (const db::DbError &e) {
        if (e.kind() != db::DbError::Kind::LockConflict || !registra)
            throw;
    }
    db::inRetriedTransaction(conexao(), [&] {
        if (tomaLinha(codigo, SituacaoNFCe::Aberta))
            registra();
    });
    return true;
}

bool TransmissaoNFCe::enviaPendente(const Nota &n, ResumoPendentes &r, std::function<void()> &registra)
{
    const nfe::DocumentoAssinado doc{n.xml, n.chave, {}, {}, {}};
    const QString nome = QStringLiteral("NFC-e %1: ").arg(n.numero);
    RetornoServico envio;
    try {
        envio = m_motor.enviar(doc, 1);
    } catch (const nfe::ErroNFe &e) {
        ++r.pendentes;
        r.problemas << nome + e.mensagem();
        return true;
    }
    const Desfecho d = decide(doc, envio);
    if (d.tipo == DesfechoNFCe::Contingencia)
        return false;
    if (d.tipo == DesfechoNFCe::NaoEnviada) {
        ++r.pendentes;
        QString problema = nome + (d.texto.isEmpty() ? MsgRetorno(d.cStat, d.xMotivo) : d.texto);
        if (recusadaPelaSefaz(envio)) {
            // Refused: corrected, it goes again under its number (F6 of its sale) within the deadline.
            registra = [this, n] { esqueceDocumento(n); };
            problema += QStringLiteral("\nCorrija e transmita de novo pela NFC-e da venda %1 (F6).").arg(n.venda);
        }
        r.problemas << problema;
        return true;
    }
    ++r.enviadas;
    if (d.tipo == DesfechoNFCe::Autorizada)
        ++r.autorizadas;
    else
        r.problemas << nome + (d.texto.isEmpty() ? MsgRetorno(d.cStat, d.xMotivo) : d.texto);
    registra = [this, n, d] {
        // The receipt keeps the day and time it was issued; the sale was finished then.
        grava(n, d, n.emissao.isValid() ? n.emissao : Clock::now(), false);
        if (d.tipo == DesfechoNFCe::Autorizada)
            conexao().afterCommit([this, n, d] { salvaXml(n, d.xml, d.chave); });
    };
    return true;
}

QString TransmissaoNFCe::JustificativaSubstituicao()
{
    return QStringLiteral("Venda acobertada pela NFC-e emitida em contingencia");
}

QString TransmissaoNFCe::JustificativaInutilizacao()
{
    return QStringLiteral("Numero sem autorizacao: venda acobertada por NFC-e de contingencia");
}

bool TransmissaoNFCe::resolveTentativa(const Nota &n, ResumoPendentes &r)
{
    const QString nome = QStringLiteral("NFC-e %1 (tentativa sem resposta): ").arg(n.numero);
    try {
        const RetornoServico consulta = m_motor.consultar(n.chave);
        if (consulta.cStat == 0)
            return false;
        if (consulta.cStat == 101) {
            marcaTentativa(n, SituacaoNFCe::Cancelada, {}, {});
            ++r.resolvidas;
        } else if (autorizado(consulta.cStat)) {
            if (!digestConfere(n.xml, consulta)) {
                r.problemas << nome + QStringLiteral("a NFC-e autorizada na SEFAZ não é o documento gravado.");
                return true;
            }
            const QByteArray proc = processado(n.xml, consulta);
            marcaTentativa(n, SituacaoNFCe::TentativaPendente, consulta.protocolo, proc);
            return cancelaTentativa(n, consulta.protocolo, proc, r);
        } else if (consulta.cStat == 217) {
            return inutilizaTentativa(n, r);
        } else {
            r.problemas << nome + MsgRetorno(consulta.cStat, consulta.xMotivo);
        }
    } catch (const nfe::ErroNFe &e) {
        r.problemas << nome + e.mensagem();
    }
    return true;
}

bool TransmissaoNFCe::cancelaTentativa(const Nota &n, const QString &protocolo, const QByteArray &proc, ResumoPendentes &r)
{
    const QString nome = QStringLiteral("NFC-e %1 (tentativa sem resposta): ").arg(n.numero);
    // The sale's document is its own receipt (the offline one, or a normal one when the
    // offline document was never issued): once that is authorised, this one goes.
    db::Query q(conexao());
    q.setSql(QStringLiteral("SELECT FIRST 1 CHAVE FROM NFCE_MASTER WHERE FK_VENDA = :VENDA AND SITUACAO = :AUTORIZADA "
                            "AND CODIGO <> :CODIGO AND CHAR_LENGTH(CHAVE) = 44 ORDER BY CODIGO"));
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(n.venda);
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(n.codigo);
    q.paramByName(QStringLiteral("AUTORIZADA")).setAsString(Texto(SituacaoNFCe::Autorizada));
    q.open();
    if (q.isEmpty()) {
        r.problemas << nome + QStringLiteral("autorizada; aguarda a autorização da NFC-e da venda %1 "
                                             "para ser cancelada.").arg(n.venda);
        return true;
    }
    const QString substituta = q.fieldByName(QStringLiteral("CHAVE")).asString().trimmed();
    // The cancellation by substitution (of an offline substitute) where the state offers it,
    // else the ordinary one.
    RetornoServico evento;
    if (substituta.at(34) == QLatin1Char('9')) {
        evento = m_motor.cancelarPorSubstituicao(n.chave, protocolo, JustificativaSubstituicao(), substituta, 1);
        if (evento.cStat == 0)
            return false;
    }
    if (!eventoRegistrado(evento) && !jaCancelada(n, evento)) {
        const RetornoServico substituicao = evento;
        evento = m_motor.cancelar(n.chave, protocolo, JustificativaSubstituicao(), 1);
        if (evento.cStat == 0)
            return false;
        if (!eventoRegistrado(evento) && !jaCancelada(n, evento)) {
            r.problemas << nome + (substituicao.cStat ? MsgRetorno(substituicao.cStat, substituicao.xMotivo) + QStringLiteral("; ") : QString())
                    + MsgRetorno(evento.cStat, evento.xMotivo);
            return true;
        }
    }
    marcaTentativa(n, SituacaoNFCe::Cancelada, protocolo, proc, JustificativaSubstituicao());
    if (!evento.xmlProcessado.isEmpty())
        conexao().afterCommit([this, n, xml = evento.xmlProcessado] {
            salvaXml(n, xml, n.chave, QStringLiteral("-procEventoNFe.xml"));
        });
    ++r.resolvidas;
    return true;
}

bool TransmissaoNFCe::jaCancelada(const Nota &n, RetornoServico &evento)
{
    // 573: the event is there already; 218: the document is cancelled already. Another
    // terminal, or an earlier try whose answer was lost, cancelled it: the consult of the key
    // confirms it, and then the attempt is settled as cancelled, with the event the consult
    // carries.
    if (evento.cStat != 573 && evento.cStat != 218)
        return false;
    const RetornoServico consulta = m_motor.consultar(n.chave);
    if (consulta.cStat != 101 && consulta.cStat != 151 && consulta.cStat != 155)
        return false;
    evento = consulta;
    const qsizetype ini = consulta.xmlRetorno.indexOf("<procEventoNFe");
    const qsizetype fim = consulta.xmlRetorno.indexOf("</procEventoNFe>", ini);
    evento.xmlProcessado = ini < 0 || fim < 0 ? QByteArray() : consulta.xmlRetorno.mid(ini, fim + 16 - ini);
    return true;
}

bool TransmissaoNFCe::inutilizaTentativa(const Nota &n, ResumoPendentes &r)
{
    const RetornoServico inut = m_motor.inutilizar(n.chave.mid(6, 14), 2000 + n.chave.mid(2, 2).toInt(), n.serie,
                                                   n.numero, n.numero, JustificativaInutilizacao());
    if (inut.cStat == 0)
        return false;
    // Voided now, or before (206, 256) or already asked (563).
    if (inut.cStat == 102 || inut.cStat == 206 || inut.cStat == 256 || inut.cStat == 563) {
        marcaTentativa(n, SituacaoNFCe::Inutilizada, inut.protocolo, {});
        if (!inut.xmlProcessado.isEmpty())
            conexao().afterCommit([this, n, xml = inut.xmlProcessado] {
                salvaXml(n, xml, n.chave, QStringLiteral("-procInutNFe.xml"));
            });
        ++r.resolvidas;
    } else {
        r.problemas << QStringLiteral("NFC-e %1 (tentativa sem resposta): ").arg(n.numero) + MsgRetorno(inut.cStat, inut.xMotivo);
    }
    return true;
}

void TransmissaoNFCe::marcaTentativa(const Nota &n, SituacaoNFCe situacao, const QString &protocolo,
                                     const QByteArray &xml, const QString &motivo)
{
    // Only what the answer brought is written; the rest stays as it was.
    QString sql = QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = :SITUACAO");
    if (!protocolo.isEmpty())
        sql += QStringLiteral(", PROTOCOLO = :PROTOCOLO");
    if (!xml.isEmpty())
        sql += QStringLiteral(", XML = :XML");
    if (!motivo.isEmpty())
        sql += QStringLiteral(", MOTIVOCANCELAMENTO = :MOTIVO");
    db::inRetriedTransaction(conexao(), [&] {
        db::Query q(conexao());
        q.setSql(sql + QStringLiteral(" WHERE CODIGO = :CODIGO AND SITUACAO = :PENDENTE"));
        const auto poe = [&q](const char *nome, db::Value v) {
            if (db::Param *p = q.findParam(QLatin1String(nome)))
                p->setValue(std::move(v));
        };
        poe("SITUACAO", Texto(situacao));
        poe("PENDENTE", Texto(SituacaoNFCe::TentativaPendente));
        poe("PROTOCOLO", protocolo);
        poe("XML", textoXml(xml));
        poe("MOTIVO", motivo);
        poe("CODIGO", std::int64_t(n.codigo));
        q.execSql();
    });
}

ResumoPendentes TransmissaoNFCe::TransmitirPendentesComAviso(int empresa)
{
    const ResumoPendentes r = TransmitirPendentes(empresa);
    QStringList linhas;
    if (r.enviadas == 0 && r.pendentes == 0 && r.resolvidas == 0)
        linhas << QStringLiteral("Nenhuma NFC-e emitida em contingência aguarda transmissão.");
    else
        linhas << QStringLiteral("NFC-e emitidas em contingência: %1 autorizada(s), %2 transmitida(s), %3 aguardando.")
                      .arg(r.autorizadas).arg(r.enviadas).arg(r.pendentes);
    if (r.resolvidas > 0)
        linhas << QStringLiteral("Tentativas sem resposta canceladas ou inutilizadas: %1.").arg(r.resolvidas);
    if (r.semConexao)
        linhas << MsgSemConexao();
    linhas << r.problemas;
    ExibirAviso(linhas.join(QLatin1Char('\n')));
    return r;
}

void TransmissaoNFCe::envioPendentes(int empresa)
{
    // The service has just answered: the receipts issued offline go now. Their news is told
    // only when one was not authorised; the emission itself is already done.
    try {
        const ResumoPendentes r = TransmitirPendentes(empresa);
        if (!r.problemas.isEmpty())
            ExibirAviso(QStringLiteral("NFC-e emitidas em contingência:\n") + r.problemas.join(QLatin1Char('\n')));
    } catch (const std::exception &e) {
        ExibirErro(texto(e));
    }
}

} // namespace tavo
