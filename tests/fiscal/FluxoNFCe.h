#pragma once

// The NFC-e chain as the program runs it, on a module's database and against the fake tax
// authority: the real fiscal steps installed, the fiscal module with the real engine pointed at
// the fake, the stock module, this computer a cash terminal whose roll printer writes into a
// capture file, and paid sales made to order. For the emission's tests, the payment screen's
// F4 and the pictures.

#include "NFCeFixture.h"

#include "DMEstoque.h"
#include "DmNFe.h"
#include "NfeEngineOnFakeSefaz.h"
#include "PagamentoNFCe.h"
#include "PassosNFCePrograma.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace tavo {
class TDados;
class TDMSat;
}

namespace tavo::test {

// Installs itself as the program's fiscal module, stock module and fiscal steps, and takes
// them out again when it dies. `dados` is the installed main module on a fresh database.
class FluxoNFCe
{
public:
    // `passos`: the program's steps (TPassosNFCePrograma, with the fiscal stock review's
    // window), or the rules' alone for a program without windows (TPassosNFCeRegras).
    FluxoNFCe(TDados &dados, std::unique_ptr<IPassosNFCe> passos);
    ~FluxoNFCe();
    FluxoNFCe(const FluxoNFCe &) = delete;
    FluxoNFCe &operator=(const FluxoNFCe &) = delete;

    // Order `codigo` of company 1 for customer 7 with its lines, open for payment (the payment
    // screen's state).
    void pedido(int codigo, const QList<nfce::Linha> &linhas);
    // The same order paid in cash with `troco` of change.
    void venda(int codigo, const QList<nfce::Linha> &linhas, const char *troco = "0");
    // The company 1 on a SAT device in homologation (activation code, signature, layout 0,08,
    // the device's folders in `pasta`), this computer's device the emulator and its till 3;
    // `dm` installed as the program's SAT module until this dies.
    void comSat(TDMSat &dm);

    // The payment as the payment screen hands it to the NFC-e window.
    TPagamentoNFCe pagamento(int venda);

    // The bytes the roll printer received so far (drawer pulses and receipts).
    QByteArray impresso() const;
    void limpaImpresso() const;

    // Every file and folder the flow wrote under `pasta`, with its mode ("pdf/x.pdf 640"), the
    // roll printer's capture file included; not the integrator's own folders.
    QStringList arquivosGravados() const;
    // Those whose mode is not the program's rule: folders 750, files 640, the MF-e requests 600.
    QStringList foraDaRegra() const;

    // The signature of a signed document, checked by xmlsec1 against the certificate's
    // authority; the tool's output in *saida.
    static bool assinaturaConfere(const QByteArray &xml, QByteArray *saida = nullptr);

    static constexpr int Lote = 12;

    TDados &dados;
    FakeSefaz sefaz;
    QTemporaryDir pasta;
    TdmNFe nfe;
    TDMEstoque estoque;
    std::unique_ptr<IPassosNFCe> passos;

private:
    QString m_captura;
};

} // namespace tavo::test
