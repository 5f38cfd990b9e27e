// The board's order print (Alt+F4, the card's print icon, "REIMPRIMIR PEDIDO").

#include "FormPrincipal.h"

#include "ImpressaoPedido.h"
#include "ImpressoraTerminal.h"
#include "Mensagem.h"
#include "sys/Clock.h"

namespace tavo {

void TFormPrincipal::Action_ImprimirPedidoExecute()
{
    SkSvgLogoClick();
    if (!Pedido.Carregado())
        return;
    db::Query &venda = Pedido.qryVenda;
    if (venda.fieldByName(QStringLiteral("ID_CLIENTE")).asInteger() == 0) {
        ExibirMensagem(QStringLiteral("AVISO"),
                       QStringLiteral("ESTÁ VENDA NÃO PODE SER IMPRESA EM SELECIONAR UM CLIENTE!"),
                       ArquivoIcone(QStringLiteral("aviso.png")), QStringLiteral("AVISO"));
        return;
    }
    if (!Pedido.qryItem.isActive() || Pedido.qryItem.isEmpty())
        return;
    if (venda.isEditing())
        venda.post();
    if (!ExibirMensagem(QStringLiteral("ATENÇÃO"), QStringLiteral("TEM CERTEZA DE QUE DESEJA IMPRIMIR O PEDIDO?"),
                        ArquivoIcone(QStringLiteral("pergunta.png")), QStringLiteral("QUESTAO")))
        return;
    const int vias = ViasDoPedido(sControlarVias, ImpressoraTerminal::Le().nvias, Clock::time());
    if (vias <= 0) {
        ExibirAviso(MsgSemViasDoPedido());
        return;
    }
    try {
        TImpressaoPedido(SinkPedido).ImprimePedido(Pedido.Codigo(), vias);
    } catch (const ErroImpressora &e) {
        ExibirErro(QString::fromUtf8(e.what()));
    }
}

} // namespace tavo
