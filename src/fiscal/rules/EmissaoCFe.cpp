#include "EmissaoCFe.h"

#include "Abort.h"
#include "Dados.h"
#include "ErroNFCe.h"
#include "Mensagem.h"
#include "VendaFiscal.h"
#include "constantes/SituacaoNFCe.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "sat/ErroSat.h"
#include "sat/SatEngine.h"
#include "sys/Clock.h"

namespace tavo {

namespace {

struct Recibo
{
    std::optional<SituacaoNFCe> situacao;
    int venda = 0;
    int numero = 0;
};

Recibo leRecibo(db::Connection &conn, int nfce)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT SITUACAO, FK_VENDA, NUMERO FROM NFCE_MASTER WHERE CODIGO = :C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(nfce);
    q.open();
    if (q.isEmpty())
        throw ErroNFCe(QStringLiteral("Cupom fiscal %1 não encontrado.").arg(nfce));
    const auto inteiro = [&q](const char *c) {
        const db::Field &f = q.fieldByName(QLatin1String(c));
        return f.isNull() ? 0 : int(f.asInteger());
    };
    return {SituacaoNFCeDe(q.fieldByName(QStringLiteral("SITUACAO")).asString().trimmed()), inteiro("FK_VENDA"),
            inteiro("NUMERO")};
}

QString jaEmitido(int numero)
{
    return QStringLiteral("O cupom fiscal %1 desta venda já foi emitido e não será enviado de novo.").arg(numero);
}

} // namespace

TEmissaoCFe::TEmissaoCFe(TDados &dados, sat::SatEngine &motor, IExtratoCFe &extrato)
    : m_dados(dados), m_motor(motor), m_extrato(extrato)
{
}

QString TEmissaoCFe::MsgErroEnvio() { return QStringLiteral("Ocorreu o seguinte erro ao tentar enviar o CF-e:"); }

bool TEmissaoCFe::EmitirCFe(int nfce)
{
    const Recibo recibo = leRecibo(m_dados.Conexao, nfce);
    if (recibo.situacao == SituacaoNFCe::Autorizada)
        throw ErroNFCe(jaEmitido(recibo.numero));
    PreparaSat();
    const TCFeMontado cfe = MontarCFe(m_dados.Conexao, {nfce, m_dados.idCaixa, m_motor.configuracao().identificacao});
    const sat::RespostaSat aceita = EnviarCFe(cfe);
    GravarCFe(nfce, aceita);
    // Recorded and committed: a printer that fails now loses nothing, and the extract can be
    // printed again from the stored XML.
    try {
        m_extrato.ImprimirExtrato(aceita.xml);
    } catch (const std::exception &e) {
        ExibirErro(QStringLiteral("O CF-e %1 foi emitido e gravado, mas o extrato não foi impresso:\n%2")
                       .arg(aceita.numeroCFe)
                       .arg(QString::fromUtf8(e.what())));
    }
    return true;
}

void TEmissaoCFe::PreparaSat()
{
    try {
        m_motor.desinicializar();
        m_motor.inicializar();
        sat::RespostaSat r = m_motor.consultarSat();
        if (r.codigoRetorno != sat::kSatEmOperacao)
            r = m_motor.consultarSat();
        if (r.codigoRetorno != sat::kSatEmOperacao)
            throw ErroNFCe(QString::fromUtf8(r.texto));
    } catch (const sat::ErroSat &e) {
        throw ErroNFCe(e.mensagem());
    }
}

sat::RespostaSat TEmissaoCFe::EnviarCFe(const TCFeMontado &cfe)
{
    sat::RespostaSat r;
    const QByteArray anterior = m_motor.ultimaResposta().texto;
    try {
        sat::ConfiguracaoSat c = m_motor.configuracao();
        c.identificacao = cfe.identificacao;
        m_motor.configura(c);
        r = m_motor.enviarVenda(cfe.cupom);
    } catch (const sat::ErroSat &e) {
        // The sale's own answer, when one was read; the status query's would mislead.
        const sat::RespostaSat &ultima = m_motor.ultimaResposta();
        QString msg = MsgErroEnvio() + QLatin1Char('\n') + e.mensagem();
        if (ultima.texto != anterior)
            msg += QStringLiteral("\n\n") + sat::textoDoErro(ultima);
        throw ErroNFCe(msg);
    }
    if (r.codigoRetorno != sat::kVendaAceita)
        throw ErroNFCe(sat::textoDoErro(r));
    return r;
}

void TEmissaoCFe::GravarCFe(int nfce, const sat::RespostaSat &aceita)
{
    db::Connection &conn = m_dados.Conexao;
    // The device's timestamp; an answer without one takes this computer's clock.
    const QDateTime quando = aceita.dataHora.isValid() ? aceita.dataHora : Clock::now();
    try {
        db::inTransaction(conn, [&] {
            const Recibo recibo = leRecibo(conn, nfce);
            db::Query q(conn);
            q.setSql(QStringLiteral(
                "UPDATE NFCE_MASTER SET PROTOCOLO = '', XML = :XML, CHAVE = :CHAVE, SAT_NUMERO_CFE = :NCFE, "
                "SAT_NUMERO_SERIE = :SERIE, MODELO = '59', FLAG = 'N', ABERTO = 'N', SITUACAO = :AUTORIZADA, "
                "DATA_EMISSAO = :DATA, DATA_SAIDA = :DATA, HORA_EMISSAO = :HORA, HORA_SAIDA = :HORA, "
                "FK_VENDA = :VENDA WHERE CODIGO = :C AND SITUACAO IS DISTINCT FROM :AUTORIZADA"));
            q.paramByName(QStringLiteral("XML")).setAsString(QString::fromUtf8(aceita.xml));
            q.paramByName(QStringLiteral("CHAVE")).setAsString(aceita.chave);
            q.paramByName(QStringLiteral("NCFE")).setAsInteger(aceita.numeroCFe);
            q.paramByName(QStringLiteral("SERIE")).setAsString(aceita.numeroSerie);
            q.paramByName(QStringLiteral("DATA")).setValue(quando.date());
            q.paramByName(QStringLiteral("HORA")).setValue(quando.time());
            q.paramByName(QStringLiteral("VENDA")).setAsInteger(recibo.venda);
            q.paramByName(QStringLiteral("C")).setAsInteger(nfce);
            q.paramByName(QStringLiteral("AUTORIZADA")).setAsString(Texto(SituacaoNFCe::Autorizada));
            if (q.execSql() == 0)
                throw ErroNFCe(jaEmitido(recibo.numero));
            AtualizarVenda(conn, recibo.venda, m_dados.Lote, recibo.numero);
            LimparPagamentosZerados(conn, recibo.venda);
        });
    } catch (const db::DbError &e) {
        // The device holds the receipt: its key lets it be found and recorded by hand.
        throw ErroNFCe(QStringLiteral("O SAT emitiu o CF-e de chave %1, mas ele não pôde ser gravado:\n%2")
                           .arg(aceita.chave, TextoDoErro(e)));
    }
}

} // namespace tavo
