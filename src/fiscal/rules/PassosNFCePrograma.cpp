/*
 * Wires the emission steps to the program's global modules: TPassosNFCeRegras forwards them to the
 * NFe engine (dmNFe), the SAT module (DMSat), the fiscal stock check and the numbering, assembly
 * and transmission rules. emiteNFCe assembles the sale's already-numbered row, transmits it while
 * printing on the roll through the engine's reprint path, and then warns about the contingency
 * deadline. The CF-e path prints its extract with the SAT module's settings and turns danfe errors
 * into ErroImpressora.
 */
#include "PassosNFCePrograma.h"

#include "DMSat.h"
#include "EmissaoCFe.h"
#include "ImpressoraTerminal.h"
#include "Dados.h"
#include "EstoqueFiscal.h"
#include "ModulosFiscais.h"
#include "MontagemNFCe.h"
#include "NumeracaoNFCe.h"
#include "SaidaNFCe.h"
#include "TransmissaoNFCe.h"

#include "danfe/ImpressaoExtratoSat.h"

namespace tavo {

namespace {

TransmissaoNFCe transmissao(ISaidaNFCe &saida)
{
    // Built afresh for each use over the shared Dados, the engine's motor, DMEstoque and the given
    // output.
    return TransmissaoNFCe(*Dados, dmNFe->Motor(), *DMEstoque, saida);
}

SaidaNFCeBobina saidaDoModulo()
{
    // The receipt prints through the module's reprint path, so the first printout and a
    // reprint are the same.
    return SaidaNFCeBobina(*dmNFe, [](const NFCeParaImprimir &n) {
        dmNFe->ImprimirNFe(QString::fromUtf8(n.xml), Texto(n.situacao), QStringLiteral("NFCe"), n.tribFed,
                           n.tribMun, n.tribEst);
    });
}

// The CF-e extract on the printer the SAT module set up: the roll, or the named printer.
class ExtratoDoModulo : public IExtratoCFe
{
public:
    void ImprimirExtrato(const QByteArray &xml) override
    {
        const AjustesExtratoSat &a = DMSat->Extrato();
        danfe::ImpressaoExtratoSat impressao;
        try {
            // a.bobina picks the ESC/POS roll with its port and baud; otherwise the full layout
            // goes to the named printer.
            if (a.bobina) {
                danfe::AjustesBobina b;
                comuns(a, b);
                b.impressora = a.escpos;
                b.porta = a.porta;
                // A baud of 0 or less keeps AjustesBobina's own default.
                if (a.baud > 0)
                    b.baud = a.baud;
                impressao.imprimeBobina(xml, b);
            } else {
                danfe::AjustesDanfe d;
                comuns(a, d);
                impressao.imprime(xml, d, a.impressora);
            }
        } catch (const danfe::ErroDanfe &e) {
            // Rethrown with the same message, so callers handle one printer error type.
            throw ErroImpressora(e.mensagem());
        }
    }

private:
    // Fills the shared logo, system text and site fields; AjustesBobina is passed here as
    // AjustesDanfe, so it derives from it.
    static void comuns(const AjustesExtratoSat &a, danfe::AjustesDanfe &d)
    {
        d.logotipo = a.logomarca;
        d.sistema = a.textoSistema;
        d.site = a.site;
    }
};

} // namespace

void TPassosNFCeRegras::configuraNFe(bool a4)
{
    if (a4)
        dmNFe->ImpressoraA4NFCe();
    else
        dmNFe->ImpressoraBobina(QStringLiteral("NFCe"));
    dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
}

void TPassosNFCeRegras::configuraSat()
{
    DMSat->ConfiguraSAT();
}

int TPassosNFCeRegras::verificaEstoqueFiscal(int venda)
{
    return TEstoqueFiscal(*Dados).VerificarEstoqueFiscal(venda);
}

int TPassosNFCeRegras::numeraNFCe(int venda)
{
    db::Connection &conn = Dados->Conexao;
    // Reads this terminal's series and settings by Dados->nometerminal, then numbers; only the
    // row's CODIGO goes back to the driver.
    return NumerarNFCe(conn, TEntradaNumeracao::doTerminal(conn, venda, Dados->nometerminal)).codigo;
}

bool TPassosNFCeRegras::emiteNFCe(const TEmissaoPedida &emissao)
{
    TEntradaMontagem entrada;
    entrada.nfce = emissao.nfce;
    entrada.destinatario = emissao.destinatario;
    entrada.pagamento = emissao.pagamento;
    TNFCeMontada montada = MontarNFCe(Dados->Conexao, entrada);
    SaidaNFCeBobina saida = saidaDoModulo();
    // The contingency warning runs whether or not the emission ended, but is skipped if assembly
    // or transmission throws.
    const bool terminou = transmissao(saida).TransmitirNFCe(emissao.nfce, montada.nota).finalizou();
    AvisarPrazoContingencia(Dados->Conexao, int(dmNFe->codigoEmpresa()));
    return terminou;
}

void TransmitirNFCePendentes()
{
    // The engine is set up for NFC-e before the queued receipts of its company are sent, through
    // the same roll output a new emission uses.
    dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
    SaidaNFCeBobina saida = saidaDoModulo();
    transmissao(saida).TransmitirPendentesComAviso(int(dmNFe->codigoEmpresa()));
}

bool TPassosNFCeRegras::emiteCFe(const TEmissaoPedida &emissao)
{
    ExtratoDoModulo extrato;
    // Only the NFCE_MASTER code is passed on; the recipient and payment in emissao are not used on
    // this path.
    return TEmissaoCFe(*Dados, DMSat->Sat(), extrato).EmitirCFe(emissao.nfce);
}

void TPassosNFCeRegras::imprimeNFe(const QString &xml, const QString &situacao, const QString &modelo,
                                     Currency federal, Currency municipal, Currency estadual)
{
    // The same engine call the roll output makes for a first printout.
    dmNFe->ImprimirNFe(xml, situacao, modelo, federal, municipal, estadual);
}

} // namespace tavo
