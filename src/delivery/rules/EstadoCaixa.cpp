#include "EstadoCaixa.h"

#include "Dados.h"
#include "constantes/SituacaoCaixa.h"

namespace tavo {

bool TEstadoCaixa::PesquisaTerminal(TDados &dados)
{
    db::Query &t = dados.qryTerminal;
    const QString nome = dados.Getcomputer();
    t.close();
    t.paramByName(QStringLiteral("nome")).setAsString(nome);
    t.open();
    const bool achou = t.locate(QStringLiteral("NOME"), nome);
    dados.TerminalCaixa = achou && db::textOf(t, "EH_CAIXA") == QLatin1String("S");
    return achou;
}

void TEstadoCaixa::SemCaixa(TDados &dados)
{
    dados.idCaixa = 0;
    dados.Lote = 0;
}

void TEstadoCaixa::ConfereCaixa(TDados &dados)
{
    db::Query &q = dados.qryConsulta;
    q.close();
    // Today is the database server's day, as the opening stamps it, not this computer's.
    q.setSql(QStringLiteral(
        "select CODIGO, DATA_ABERTURA, LOTE, SITUACAO, "
        "case when DATA_ABERTURA < CURRENT_DATE then 'S' else 'N' end as VENCIDO "
        "from contas where id_usuario = :id AND SITUACAO = 'A'"));
    q.paramByName(QStringLiteral("id")).setAsInteger(dados.idUsuario);
    q.open();
    Caixa_Aberto = SituacaoCaixaDe(db::textOf(q, "SITUACAO")) == SituacaoCaixa::Aberto;
    if (!Caixa_Aberto) {
        Tag = 1;
        SemCaixa(dados);
        return;
    }
    dados.idCaixa = int(q.fieldByName(QStringLiteral("CODIGO")).asInteger());
    dados.Lote = int(q.fieldByName(QStringLiteral("LOTE")).asInteger());
    Tag = 2;
    CaixaVencido = db::textOf(q, "VENCIDO") == QLatin1String("S");
}

bool TEstadoCaixa::VendaLiberada(bool terminalCaixa) const
{
    if (!TerminalCadastrado)
        return false;
    return !terminalCaixa || (Tag == 2 && Caixa_Aberto && !CaixaVencido);
}

QString TEstadoCaixa::MotivoDaRecusa() const
{
    if (!TerminalCadastrado)
        return QStringLiteral("Terminal não cadastrado!");
    if (CaixaVencido)
        return QStringLiteral(
            "CAIXA NÃO É DE HOJE! VOCÊ PRESISA FECHAR O CAIXA E ABRIR NOVAMENTE PARA PODER VENDER!");
    return QStringLiteral("CAIXA FECHADO! ABRA O CAIXA (F2) PARA PODER VENDER!");
}

} // namespace tavo
