#include "AberturaCaixa.h"

#include "Abort.h"
#include "Dados.h"
#include "MovimentoCaixa.h"
#include "constantes/SituacaoCaixa.h"
#include "db/KeyNumbering.h"
#include "sys/Clock.h"

#include <stdexcept>

namespace tavo {

namespace {

const QString kContas = QStringLiteral(
    "SELECT * FROM CONTAS WHERE TIPO = 'S' AND NOME_TERMINAL = :TERMINAL "
    "AND (SITUACAO IS NULL OR SITUACAO = 'F') AND ATIVO = 'S' ORDER BY DESCRICAO");
// Only a till still closed is opened: another terminal may have opened it since the list.
const QString kAbreConta = QStringLiteral(
    "UPDATE CONTAS SET DATA_ABERTURA = :HOJE, SITUACAO = :SITUACAO, LOTE = :LOTE, ID_USUARIO = :ID "
    "WHERE CODIGO = :COD AND (SITUACAO IS NULL OR SITUACAO = 'F')");
const QString kDescricao = QStringLiteral("SELECT DESCRICAO FROM CONTAS WHERE CODIGO = :COD");
const QString kGaveta = QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (:CODIGO, :LOTE, 0)");

// A refusal found inside the transaction: undoes it and is shown as it is.
struct Recusa : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

TAberturaCaixa::TAberturaCaixa(TDados &dados) : qryCaixa(dados.Conexao), m_dados(dados)
{
    qryCaixa.setSql(kContas);
}

void TAberturaCaixa::AbreContas()
{
    // This computer's terminal row, as the board found it; its name otherwise.
    QString terminal = db::textOf(m_dados.qryTerminal, "NOME");
    if (terminal.isEmpty())
        terminal = m_dados.nometerminal;
    qryCaixa.close();
    qryCaixa.paramByName(QStringLiteral("TERMINAL")).setAsString(terminal);
    qryCaixa.open();
}

bool TAberturaCaixa::Habilitada() const
{
    return m_dados.tela == QLatin1String("PDV");
}

std::optional<QString> TAberturaCaixa::AbreCaixa(int conta, Currency valor)
{
    if (conta <= 0)
        return MsgSelecioneCaixa();
    db::Connection &conexao = m_dados.Conexao;
    int lote = 0;
    try {
        const TEmpresaCaixa empresa = LeEmpresaCaixa(m_dados);
        const bool comTroco = valor > Currency();
        if (comTroco && (empresa.planoAbertura <= 0 || !m_dados.BuscaPlanoConta(empresa.planoAbertura)))
            throw Recusa(MsgPlanoNaoEncontrado().toStdString());
        db::inTransaction(conexao, [&] {
            const QDate hoje = DataDoServidor(conexao);
            const QTime agora = Clock::time();
            lote = int(db::nextGroupNumber(conexao, QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("LOTE")));
            db::Query q(conexao);
            q.setSql(kAbreConta);
            q.paramByName(QStringLiteral("HOJE")).setAsDate(hoje);
            q.paramByName(QStringLiteral("SITUACAO")).setAsString(Texto(SituacaoCaixa::Aberto));
            q.paramByName(QStringLiteral("LOTE")).setAsInteger(lote);
            q.paramByName(QStringLiteral("ID")).setAsInteger(m_dados.idUsuario);
            q.paramByName(QStringLiteral("COD")).setAsInteger(conta);
            if (q.execSql() != 1)
                throw Recusa(MsgCaixaJaAberto().toStdString());

            TMovimentoCaixa movimento;
            movimento.conta = conta;
            movimento.lote = lote;
            movimento.usuario = m_dados.idUsuario;
            movimento.data = hoje;
            movimento.hora = agora;
            movimento.historico = HistoricoAbertura();
            movimento.entrada = valor;
            LancaMovimentoCaixa(m_dados, movimento);

            if (comTroco) {
                db::Query d(conexao);
                d.setSql(kDescricao);
                d.paramByName(QStringLiteral("COD")).setAsInteger(conta);
                d.open();
                TLancamentoCaixaGeral l;
                l.emissao = hoje;
                l.hora = agora;
                l.doc = QStringLiteral("ABRE");
                l.historico = QStringLiteral("ABERTURA DE CAIXA -") + d.field(0).asString();
                l.saida = valor;  // the money leaves the general cash for the till
                l.plano = empresa.planoAbertura;
                l.usuario = m_dados.idUsuario;
                LancaCaixaGeral(m_dados, empresa, l);
            }

            // The batch's drawer counter, which the payments count up.
            db::Query g(conexao);
            g.setSql(kGaveta);
            g.paramByName(QStringLiteral("LOTE")).setAsInteger(lote);
            db::insertWithNextKey(conexao, QStringLiteral("GAVETA"), QStringLiteral("CODIGO"), [&](std::int64_t chave) {
                g.paramByName(QStringLiteral("CODIGO")).setAsInteger(chave);
                g.execSql();
            });
        });
    } catch (const Recusa &e) {
        return MsgErro() + QLatin1Char('\n') + QString::fromStdString(e.what());
    } catch (const db::DbError &e) {
        // Another terminal opening the same till holds its row until it commits.
        const QString motivo = e.kind() == db::DbError::Kind::LockConflict ? MsgCaixaJaAberto() : TextoDoErro(e);
        return MsgErro() + QLatin1Char('\n') + motivo;
    } catch (const std::exception &e) {
        return MsgErro() + QLatin1Char('\n') + TextoDoErro(e);
    }
    m_lote = lote;
    m_dados.Lote = lote;
    m_dados.idCaixa = conta;
    return std::nullopt;
}

QString TAberturaCaixa::MsgSelecioneCaixa()
{
    return QStringLiteral("Selecione caixa!");
}

QString TAberturaCaixa::MsgSemTroco()
{
    return QStringLiteral("Não é posivel abrir o caixa sem troco  inicial");
}

QString TAberturaCaixa::TituloSemTroco()
{
    return QStringLiteral("Vorne Zizovuza");
}

QString TAberturaCaixa::MsgErro()
{
    return QStringLiteral("Erro ao abrir caixa!");
}

QString TAberturaCaixa::MsgCaixaJaAberto()
{
    return QStringLiteral("Este caixa já foi aberto em outro terminal!");
}

QString TAberturaCaixa::HistoricoAbertura()
{
    return QStringLiteral("ABERTURA DE CAIXA ");
}

} // namespace tavo
