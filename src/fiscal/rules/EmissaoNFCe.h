#pragma once

#include "PassosNFCe.h"

#include <QString>

#include <functional>
#include <optional>

namespace tavo {

class TDados;

// The emission of one paid sale's fiscal receipt (F6 of the NFC-e window): a cash terminal
// only; the settings' version and kind of receipt checked; the engine or device configured;
// then, with F6 disabled, the fiscal stock gate, the numbering, the lines check and the
// build-and-send step of the kind. A stop once F6 is disabled commits what the finished steps
// wrote and enables F6 again; a step that throws leaves nothing it had not committed (rolled
// back) and also enables F6 again, the exception passed on to be shown.
class TEmissaoNFCe
{
public:
    TEmissaoNFCe(TDados &dados, IPassosNFCe &passos);

    enum class Resultado { Emitida, Parada };

    // F6 enabled or not, while the steps run.
    std::function<void(bool)> habilitaEmissao;
    // Lets the window paint before a long step.
    std::function<void()> repinta;

    // "ON" once an emission has started (the document build reads it).
    QString TipoEmissao;

    Resultado Emite(int venda, const TDestinatarioNFCe &destinatario, const TPagamentoNFCe &pagamento);
    // The sale's TOTAL, as the window's heading shows it.
    Currency TotalDaVenda(int venda);

    static QString MsgNaoECaixa();
    static QString MsgVersao();
    static QString MsgAplicativo(const QString &tipo);
    static QString MsgSemEstoque();
    static QString MsgSemItens();

private:
    struct Parametros
    {
        int versao = 0;
        QString tipoAplicativo;                     // as stored, for the message
        std::optional<AplicativoFiscal> aplicativo;  // none for a text that names no kind
        bool estoqueFiscal = false;
    };
    Parametros leParametros(int venda);
    void configura(AplicativoFiscal aplicativo);
    Resultado corre(const Parametros &p, int venda, const TDestinatarioNFCe &destinatario,
                    const TPagamentoNFCe &pagamento);
    bool estoqueFiscalFalta(int venda);
    void reabreNota(int venda, int nfce);
    void habilita(bool sim);
    void aviso(const QString &texto);

    TDados &m_dados;
    IPassosNFCe &m_passos;
};

} // namespace tavo
