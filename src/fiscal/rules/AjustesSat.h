#pragma once

#include "escpos/EscPos.h"
#include "sat/SatEngine.h"

#include <QString>

#include <optional>

namespace tavo {

// What ConfiguraSAT made of the settings rows besides the engine's own settings.
struct AjustesSat
{
    sat::ConfiguracaoSat motor;
    QString pastaCFe;                 // CFe beside the program
    QString logImpressora;            // CFe/Log/POSPRINTER_<yyyymmdd>.TXT
    QString logDispositivo = QStringLiteral("ACBRLOG.TXT");   // the working folder's
    bool identificacaoTeste = false;  // the all-ones test identification was put in
    QString arquivoSchema;            // PASTA_CFE_SCHEMA
    // MFE_INPUT / MFE_OUTPUT, whatever the model: the payment validator's folders.
    sat::ConfiguracaoIntegrador validador;
};

// The device's extract as the terminal prints it, in plain settings the printout reads: the
// roll through the ESC/POS printer, or the named printer when TIPOIMPRESSORA is '1'.
struct AjustesExtratoSat
{
    bool bobina = true;               // false: the printer named in `impressora`
    escpos::Configuracao escpos;      // code page 860, QR module 4, spacing and lines of the row
    QString porta;                    // the roll's port, as the transports take it
    int baud = 0;
    double margemDireita = 0, margemEsquerda = 0, margemInferior = 0, margemSuperior = 0;
    QString impressora;               // the named printer (PORTA) for the A4 extract
    QString arquivoLog;               // the roll printer's log

    // Both printouts
    QString textoSistema;             // config.EMPRESA
    QString logomarca;                // empty: no logo
    QString site;
    QString email;
    bool imprimeDescontoItem = false;
    bool imprimeCodigoBarras = true;
    // The A4 extract's fixed layout
    int espacoFinal = 50;
    int logoLargura = 100;
    int logoAltura = 70;
};

// The layout version of the sale data from CFE_VERSAO: a decimal with either "," or "." as its
// separator, whatever the machine's locale, written as the layout writes it ("0.08"); "0.07"
// when empty, not a number or not positive.
QString VersaoDadosCFe(const QString &texto);

// The issuer's regime from EMPRESA.CRT: 1 or 2 Simples Nacional, 3 normal; nothing for any
// other value (the caller keeps the regime it had).
std::optional<sat::RegimeTributario> RegimeDoCrt(const QString &crt);

// The all-ones identification of a test device goes out only in homologation (AMBIENTE not 0),
// for a SAT application (AplicativoFiscal::Sat) with a test device (MODELO_SAT_DLL beginning
// with "S"): a real device whose model text starts with "S" never gets it in production.
bool UsaIdentificacaoTeste(bool homologacao, const QString &tipoAplicativo, const QString &modeloSatDll);

// The all-ones CNPJs and IE of a SAT emulator's test identification.
void AplicaIdentificacaoTeste(sat::IdentificacaoCFe &identificacao);

} // namespace tavo
