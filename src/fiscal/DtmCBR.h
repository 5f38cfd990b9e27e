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
// from, and the slips sent by e-mail. No screen of this program issues slips yet: the module
// stands ready, for the back office's data.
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
    // Mails the slips to `email` (the company's address when empty), in lower case, with the
    // subject "Boleto -" and `Cliente`, from the settings' account. Nothing when the company
    // has no e-mail. The engine prints no slips yet, so the message goes without them.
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
