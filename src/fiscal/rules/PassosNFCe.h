#pragma once

#include "DestinatarioNFCe.h"
#include "PagamentoNFCe.h"
#include "constantes/AplicativoFiscal.h"
#include "db/Currency.h"

#include <QString>

namespace tavo {

// What the build-and-send steps get of one emission.
struct TEmissaoPedida
{
    int venda = 0;          // VENDAS_MASTER.CODIGO
    int nfce = 0;           // NFCE_MASTER.CODIGO of the sale
    int numero = 0;         // its NUMERO
    AplicativoFiscal aplicativo = AplicativoFiscal::NFCe;
    QString tipoEmissao;    // "ON" for an online emission
    TDestinatarioNFCe destinatario;
    TPagamentoNFCe pagamento;
};

// The steps of a fiscal receipt that live in their own modules: the NFC-e window and the
// reprint drive them in order and never look inside. Each step throws, with the message the
// attendant reads, when it cannot do its part; the driver then stops with F6 enabled again.
class IPassosNFCe
{
public:
    virtual ~IPassosNFCe() = default;
    // The fiscal engine set up for an NFC-e on this terminal, the A4 printout when `a4` (the
    // terminal's TIPOIMPRESSORA '1'), else the roll printer.
    virtual void configuraNFe(bool a4) = 0;
    // The SAT or MF-e device set up.
    virtual void configuraSat() = 0;
    // How many of the sale's lines lack fiscal stock (0: none).
    virtual int verificaEstoqueFiscal(int venda) = 0;
    // The review of those lines; a correction sets Dados.vMudouEstoque.
    virtual void mostraEstoqueFiscal(int venda) = 0;
    // The sale's NFCE_MASTER row made or brought up to date, with its lines; its CODIGO.
    virtual int numeraNFCe(int venda) = 0;
    // The NFC-e built and sent (model 65), or the SAT/MF-e receipt (model 59): true when the
    // emission has ended and the window closes; false when the step told the attendant why
    // not and the sale can be tried again.
    virtual bool emiteNFCe(const TEmissaoPedida &emissao) = 0;
    virtual bool emiteCFe(const TEmissaoPedida &emissao) = 0;
    // A stored receipt printed again: its XML, SITUACAO, the kind ("NFCe") and the federal,
    // municipal and state tax totals.
    virtual void imprimeNFe(const QString &xml, const QString &situacao, const QString &modelo,
                            Currency federal, Currency municipal, Currency estadual) = 0;
};

// Until a module is in the program, its step stops the emission saying so.
class TPassosNFCeAusentes : public IPassosNFCe
{
public:
    void configuraNFe(bool a4) override;
    void configuraSat() override;
    int verificaEstoqueFiscal(int venda) override;
    void mostraEstoqueFiscal(int venda) override;
    int numeraNFCe(int venda) override;
    bool emiteNFCe(const TEmissaoPedida &emissao) override;
    bool emiteCFe(const TEmissaoPedida &emissao) override;
    void imprimeNFe(const QString &xml, const QString &situacao, const QString &modelo, Currency federal,
                    Currency municipal, Currency estadual) override;

    // "<what> AINDA NÃO ESTÁ DISPONÍVEL NESTA VERSÃO."
    static QString MsgAusente(const QString &oque);
};

// The steps the program uses: the ones installed at start, else TPassosNFCeAusentes.
IPassosNFCe &passosNFCe();
// Installs the program's steps (not owned); nullptr goes back to the absent ones.
void instalaPassosNFCe(IPassosNFCe *passos);

} // namespace tavo
