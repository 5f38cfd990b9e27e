#include "EfeitosPagamentoTela.h"

#include "Dados.h"
#include "DmNFe.h"
#include "FormGerarNFCe.h"
#include "FormPix.h"
#include "FormSupervisor.h"
#include "ImpressaoPedido.h"
#include "ModulosFiscais.h"
#include "ui/Dialogs.h"

namespace tavo {

TEfeitosPagamentoTela::TEfeitosPagamentoTela(QWidget *janela) : m_janela(janela) {}

bool TEfeitosPagamentoTela::supervisorAutoriza(const QString &titulo)
{
    return SupervisorAutoriza(true, titulo, m_janela);
}

bool TEfeitosPagamentoTela::cobraPix(const TConfiguraPix &pix, int venda, Currency valor, QString &payload)
{
    return CobraPix(m_janela, pix, venda, valor, payload);
}

std::optional<TConfiguraPix> TEfeitosPagamentoTela::pixAtivo()
{
    return ConfiguraPixAtivo();
}

bool TEfeitosPagamentoTela::impressoraBobina()
{
    if (!dmNFe)
        return false;
    dmNFe->ImpressoraBobina(QStringLiteral("NFCe"));
    return dmNFe->ImpressoraAtiva();
}

void TEfeitosPagamentoTela::abreGaveta()
{
    if (dmNFe)
        dmNFe->AbrirGaveta(1);
}

void TEfeitosPagamentoTela::imprimePedido(int venda, int vias)
{
    TImpressaoPedido().ImprimePedido(venda, vias);
}

void TEfeitosPagamentoTela::janelaNFCe(const TPagamentoNFCe &pagamento)
{
    if (!Dados)
        return;
    TFormGerarNFCe janela(*Dados, pagamento, nullptr, m_janela);
    janela.setWindowTitle(QStringLiteral("Pagamento - Venda N°:") + QStringLiteral("%1").arg(pagamento.venda, 6, 10, QLatin1Char('0')));
    janela.vPessoa = pagamento.nome;
    ui::execModal(janela);
}

void TEfeitosPagamentoTela::enviaMensagem(const QString &texto, const QString &nome, const QString &telefone)
{
    if (Dados)
        Dados->InsereMensagemZap(texto, nome, telefone, QString(), QString());
}

} // namespace tavo
