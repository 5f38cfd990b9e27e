#pragma once

// The fixture of the emission's flow tests: the NFC-e chain on a fresh module's database and
// the NFC-e window opened on one of its sales as the payment screen opens it.

#include "FluxoNFCe.h"

#include "FormGerarNFCe.h"
#include "ModuloTest.h"
#include "ui/FakeDialogs.h"

#include <memory>

namespace tavo::test {

class EmissaoNaJanela : public ModuloTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The NFC-e window of the sale, F6 pressed; whether it closed itself.
    bool emite(int venda = 1);
    // The first column of the first row of `sql`.
    QString campo(const QString &sql) { return coluna(sql).value(0); }
    // What the dialogs said since the last emite().
    QString mensagens() const { return dialogos.texts().join(u'\n'); }

    std::unique_ptr<FluxoNFCe> fluxo;
    std::unique_ptr<TFormGerarNFCe> janela;
    ui::FakeDialogs dialogos;
};

} // namespace tavo::test
