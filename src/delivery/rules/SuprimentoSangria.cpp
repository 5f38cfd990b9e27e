#include "SuprimentoSangria.h"

#include "Abort.h"
#include "Dados.h"
#include "ModulosDelivery.h"
#include "escpos/EscPos.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"
#include "sys/Cp1252.h"

#include <QDir>

namespace tavo {

namespace {

const QString kPlanos = QStringLiteral("SELECT * FROM PLANO ORDER BY DESCRICAO");

// Only cash is in the drawer: the till's own movements (FKVENDA 0), the instalments received in
// cash, and the cash payments of the orders received in the batch.
const QString kSaldo = QStringLiteral(
    "SELECT "
    "COALESCE((SELECT SUM(COALESCE(M.ENTRADA, 0) - COALESCE(M.SAIDA, 0)) FROM CONTAS_MOVIMENTO M "
    "WHERE M.LOTE = :LOTE AND M.ID_USUARIO = :USUARIO AND M.FKVENDA = 0), 0) "
    "+ COALESCE((SELECT SUM(R.VALOR_RECEBIDO) FROM CRRECEBIMENTO R "
    "JOIN FORMA_PAGAMENTO F ON F.CODIGO = R.FK_FORMA_PGTO "
    "WHERE R.FKUSUARIO = :USUARIO AND R.ID_SUBCAIXA = :LOTE AND F.TIPO = 'D'), 0) "
    "+ COALESCE((SELECT SUM(P.VALOR) FROM "
    "(SELECT DISTINCT M.FKVENDA FROM CONTAS_MOVIMENTO M "
    "WHERE M.LOTE = :LOTE AND M.ID_USUARIO = :USUARIO AND M.FKVENDA > 0) V "
    "JOIN VENDAS_FPG P ON P.VENDAS_MASTER = V.FKVENDA "
    "JOIN FORMA_PAGAMENTO F ON F.CODIGO = P.ID_FORMA "
    "WHERE P.VALOR > 0 AND F.TIPO = 'D'), 0) "
    "FROM RDB$DATABASE");

// "0.00": decimal comma, no grouping.
QString semMilhar(Currency valor)
{
    return valor.format(2).remove(QLatin1Char('.'));
}

// The text in Windows-1252, a character it cannot hold as "?".
QByteArray emCp1252(const QString &texto)
{
    if (const std::optional<QByteArray> b = cp1252::encode(texto))
        return *b;
    QByteArray bytes;
    for (const QChar c : texto) {
        const std::optional<QByteArray> b = cp1252::encode(QStringView(&c, 1));
        bytes += b ? *b : QByteArray("?");
    }
    return bytes;
}

} // namespace

TSuprimentoSangria::TSuprimentoSangria(TDados &dados, const QString &vTipo, TDMImpressao *impressora)
    : qryPlano(dados.Conexao), m_dados(dados), m_impressora(impressora), m_sangria(vTipo == QLatin1String("1"))
{
    qryPlano.setSql(kPlanos);
}

QString TSuprimentoSangria::Titulo() const
{
    return m_sangria ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO");
}

QString TSuprimentoSangria::HistoricoInicial() const
{
    return m_sangria ? QString() : QStringLiteral("SUPRIMENTO DE CAIXA");
}

void TSuprimentoSangria::AbrePlanos()
{
    qryPlano.close();
    qryPlano.open();
}

Currency TSuprimentoSangria::SaldoCaixa()
{
    db::Query q(m_dados.Conexao);
    q.setSql(kSaldo);
    q.paramByName(QStringLiteral("LOTE")).setAsInteger(m_dados.Lote);
    q.paramByName(QStringLiteral("USUARIO")).setAsInteger(m_dados.idUsuario);
    q.open();
    return q.field(0).asCurrency();
}

std::optional<TSuprimentoSangria::Recusa> TSuprimentoSangria::Grava(const QString &historico, Currency valor,
                                                                     int plano, int destino)
{
    const QString texto = historico.trimmed().toUpper();
    if (texto.isEmpty())
        return Recusa{MsgHistorico(), Campo::Historico};
    if (texto.size() > TamanhoHistorico)
        return Recusa{QStringLiteral("O HISTÓRICO tem no máximo %1 caracteres!").arg(TamanhoHistorico),
                      Campo::Historico};
    try {
        if (plano <= 0)
            return Recusa{MsgPlano(), Campo::Plano};
        if (!m_dados.BuscaPlanoConta(plano))
            return Recusa{MsgPlanoNaoEncontrado(), Campo::Plano};
        if (valor <= Currency())
            return Recusa{MsgValor(), Campo::Valor};
        if (m_sangria) {
            const Currency saldo = SaldoCaixa();
            if (saldo < valor)
                return Recusa{MsgSaldoInsuficiente(saldo), Campo::Valor};
        }

        TMovimentoCaixa m;
        m.conta = m_dados.idCaixa;
        m.lote = m_dados.Lote;
        m.usuario = m_dados.idUsuario;
        m.hora = Clock::time();
        m.historico = texto;
        (m_sangria ? m.saida : m.entrada) = valor;
        const TEmpresaCaixa empresa = LeEmpresaCaixa(m_dados);
        int codigo = 0;
        db::inTransaction(m_dados.Conexao, [&] {
            m.data = DataDoServidor(m_dados.Conexao);
            codigo = LancaMovimentoCaixa(m_dados, m);
            TLancamentoCaixaGeral l;
            l.emissao = m.data;
            l.hora = m.hora;
            l.doc = (m_sangria ? QStringLiteral("RET.") : QStringLiteral("SUP.")) + QString::number(codigo);
            l.historico = texto;
            // Money withdrawn to the general cash comes into it; money taken away, or supplied
            // to the till, leaves it.
            (m_sangria && destino == CaixaGeral ? l.entrada : l.saida) = valor;
            l.plano = plano;
            l.usuario = m_dados.idUsuario;
            LancaCaixaGeral(m_dados, empresa, l);
        });
        m_movimento = m;
        m_codigo = codigo;
    } catch (const std::exception &e) {
        return Recusa{TextoDoErro(e), Campo::Nenhum};
    }
    return std::nullopt;
}

QStringList TSuprimentoSangria::Comprovante() const
{
    db::Query &e = m_dados.qryEmpresa;
    // Every text from the database or a person goes among the tags as text only.
    auto empresa = [&e](const char *coluna) { return escpos::semTags(db::textOf(e, coluna).trimmed()); };
    auto dado = [&e](const char *coluna) { return escpos::semTags(db::textOf(e, coluna)); };
    bool ok = false;
    int colunas = db::textOf(m_dados.qryTerminal, "COLUNAS").trimmed().toInt(&ok);
    if (!ok || colunas <= 0)
        colunas = 42;
    const QString titulo = Titulo().left(colunas);
    const int livre = colunas - int(titulo.size());
    const int esquerda = livre / 2;
    const QString centrado = QString(esquerda, QLatin1Char('*')) + titulo + QString(livre - esquerda, QLatin1Char('*'));
    const QDateTime agora = Clock::now();
    const QString linhaSimples = QStringLiteral("</linha_simples>");

    QStringList l;
    l << QStringLiteral("<n>") + dado("FANTASIA") + QStringLiteral("</n>");
    l << dado("ENDERECO") + QLatin1Char(',') + dado("NUMERO");
    l << empresa("BAIRRO") + QStringLiteral(" - ") + empresa("CIDADE") + QLatin1Char('-') + empresa("UF");
    l << QStringLiteral("Fone: ") + empresa("FONE");
    l << linhaSimples;
    l << QStringLiteral("<n>") + centrado + QStringLiteral("</n>");
    l << linhaSimples;
    l << QStringLiteral("Data....:") + m_movimento.data.toString(QStringLiteral("dd/MM/yyyy"));
    l << QStringLiteral("Hora....:") + agora.time().toString(QStringLiteral("HH:mm:ss"));
    l << QStringLiteral("Usuario.:") + escpos::semTags(m_dados.vUsuario);
    l << QStringLiteral("Caixa...:") + escpos::semTags(m_dados.vConta);
    l << linhaSimples;
    if (m_movimento.entrada > Currency()) {
        l << QStringLiteral("<n>SUPRIMENTO DE DINHEIRO NO CAIXA</n>");
        l << QStringLiteral("Valor R$:") + m_movimento.entrada.format(2);
    }
    if (m_movimento.saida > Currency()) {
        l << QStringLiteral("<n>Ref.....:") + escpos::semTags(m_movimento.historico.left(36)) + QStringLiteral("</n>");
        l << QStringLiteral("Valor R$:") + m_movimento.saida.format(2);
    }
    l << linhaSimples;
    l << QStringLiteral("Declaro ter recebido o valor acima, ");
    l << QStringLiteral("<ce> Assinatura </CE>");
    l << QStringLiteral("</linha_dupla>");
    l << QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    l << QStringLiteral("</corte>");
    return l;
}

void TSuprimentoSangria::ImprimeComprovante()
{
    const QStringList linhas = Comprovante();
    const QString texto = linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QString arquivo = QDir(m_dados.programDir()).filePath(QStringLiteral("Suprimento.txt"));
    QString erro;
    if (!gravaArquivoPrivado(arquivo, emCp1252(texto), Sigilo::Grupo, &erro))
        throw ErroImpressora(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, erro));
    TDMImpressao *impressora = m_impressora ? m_impressora : DMImpressao;
    if (!impressora)
        throw ImpressoraNaoConfigurada();
    impressora->ConfiguraImpressora(QString());
    impressora->ImprimeLogo();
    impressora->ImprimeTexto(linhas.join(QLatin1Char('\n')));
}

QString TSuprimentoSangria::MsgHistorico()
{
    return QStringLiteral("Informe o HISTÓRICO!");
}

QString TSuprimentoSangria::MsgPlano()
{
    return QStringLiteral("Selecione Tipo de Conta!");
}

QString TSuprimentoSangria::MsgValor()
{
    return QStringLiteral("Informe o VALOR!");
}

QString TSuprimentoSangria::MsgSaldoInsuficiente(Currency saldo)
{
    return QStringLiteral("Saldo do caixa insuficiente!\nSaldo:") + semMilhar(saldo);
}

QString TSuprimentoSangria::MsgImprimir()
{
    return QStringLiteral("Deseja imprimir comprovante?");
}

QString TSuprimentoSangria::MsgNaoImpresso()
{
    return QStringLiteral("O comprovante não foi impresso; o lançamento está gravado.");
}

} // namespace tavo
