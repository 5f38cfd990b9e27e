#pragma once

#include "DataModule.h"
#include "EmailFiscal.h"
#include "boleto/BoletoEngine.h"
#include "db/Query.h"

#include <QString>

#include <memory>

namespace tavo {

// Bank slips: the slip engine configured from the company's collection settings, the
// remittances (batches of new slips for the bank) with their slips, the receivables they come
// from, the slips made and printed, and the slips sent by e-mail. No screen of this program
// issues slips: the module stands ready, for the back office's data.
class TdtmCBR : public TDataModule
{
    Q_OBJECT

public:
    explicit TdtmCBR(QObject *parent = nullptr);
    ~TdtmCBR() override;

    boleto::BoletoEngine &ACBrBoleto1() { return *m_boleto; }
    void setBoleto(std::unique_ptr<boleto::BoletoEngine> boleto) { m_boleto = std::move(boleto); }
    void setCriaMailer(CriadorMailer cria) { m_criaMailer = std::move(cria); }

    // Configures the engine for the company. Throws boleto::ErroBoleto: "Configuração da
    // cobrança não foi efetuada, favor corrigir." without a CBR_CONFIG row, an issuer document
    // that is no CPF nor CNPJ, a return or remittance folder that does not exist (the return
    // folder first); the engine then keeps the settings it had.
    void ConfigurarBoleta();
    // Configures the engine and makes the slips of the current remittance's receivables of
    // TIPO 'B' (qryREMESSA_TITULOS, in its order), or of the company's receivables given by
    // key (in the order given), with their customers as payers; they become the engine's
    // prepared slips. Throws boleto::ErroBoleto when a receivable cannot be a slip (no slip
    // number, a kind the program does not cover, a setting outside the bank's rule, a key
    // that is not the company's receivable), and then none is prepared: slips made before never
    // stand for these.
    void PrepararBoletos();
    void PrepararBoletos(const QList<int> &codigos);
    // Mails the prepared slips, as one PDF in order, to `email` (the company's address when
    // empty), in lower case, with the subject "Boleto -" and `Cliente`, from the settings'
    // account. Nothing when the company has no e-mail; boleto::ErroBoleto when no slip is
    // prepared: the message never goes without the slips it announces.
    void EnviarEmal(const QString &email, const QString &Cliente);

    // The company's collection settings with the company's data (EMP_*).
    db::Query qryCBR_CONFIG;
    // The company's remittances; each new one gets its defaults and, when posted, its key.
    db::Query tabCBR_REMESSA;
    // The slips of the current remittance: its receivables of TIPO 'B' with the customer.
    db::Query qryREMESSA_TITULOS;
    // Every receivable of the current remittance with the customer.
    db::Query qryCBR_TITULOS_SEL;
    // One receivable of the company (parameter CODIGO), with calc_VlrTotal.
    db::Query tabCBR_TITULOS;
    // The company's customers.
    db::Query qryPESSOAS;

    // The events hung on the datasets, public for the tests.
    void tabCBR_REMESSANewRecord(db::Query &DataSet);
    void tabCBR_REMESSABeforePost(db::Query &DataSet);
    void tabCBR_TITULOSCalcFields(db::Query &DataSet);

private:
    void abreTitulosDaRemessa();

    std::unique_ptr<boleto::BoletoEngine> m_boleto;
    CriadorMailer m_criaMailer;
};

} // namespace tavo
