#pragma once

#include "DataModule.h"
#include "ImpressoraTerminal.h"
#include "escpos/EscPos.h"

#include <QString>

namespace tavo {

// Tagged text receipts on this computer's ESC/POS printer, as its VENDAS_TERMINAIS row sets it
// (TIPOIMPRESSORA '2' only). Writers call ConfiguraImpressora(""), ImprimeLogo(), ImprimeTexto().
class TDMImpressao : public TDataModule
{
    Q_OBJECT

public:
    explicit TDMImpressao(QObject *parent = nullptr);

    // Reads this computer's row (NOME = Dados->nometerminal) and configures and activates the
    // printer; `tipo`, when not empty, is the port in place of the row's PORTA. A row whose
    // TIPOIMPRESSORA is not '2' (or no row) leaves the printer as it was and disables printing.
    void ConfiguraImpressora(const QString &tipo = {});
    // The company logo (VENDAS_PARAMETROS.LOGOMARCA) centred, when the terminal prints text
    // receipts and the file exists; a missing file prints nothing.
    void ImprimeLogo();
    // Prints the tagged text in one go. Throws ImpressoraNaoConfigurada when the module is
    // disabled or the printer inactive (nothing is sent), ErroImpressora when the printer
    // cannot be reached.
    void ImprimeTexto(const QString &linhas);

    // Kitchen tickets of order `idVenda`: for each line (in ITEM order), as many tickets as its
    // whole quantity, each with the company, the ticket number (the line's code), the order's
    // date, the time, the seller and the product. Each ticket is also written to ticket.txt in
    // the program folder (Windows-1252); the printer takes them when it is active. Throws
    // ErroImpressora when the file cannot be written or the printer cannot be reached.
    void Imprime_Ticket(int idVenda);

    bool Habilitado() const { return m_habilitado; }
    bool Ativa() const { return m_ativa; }
    const escpos::Configuracao &Configuracao() const { return m_config; }
    const QString &Porta() const { return m_porta; }
    int Baud() const { return m_baud; }
    int EspacoEntreLinhas() const { return m_espacoEntreLinhas; }

    // The printer cuts after each receipt by itself; when off, a partial cut goes before the text.
    bool CortaPapel = true;

private:
    void envia(const QByteArray &dados) const;

    bool m_habilitado = false;
    bool m_ativa = false;
    escpos::Configuracao m_config;
    QString m_porta;
    int m_baud = 0;
    int m_espacoEntreLinhas = 0;
};

} // namespace tavo
