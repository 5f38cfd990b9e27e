#pragma once

#include "DataModule.h"

namespace tavo {

// Modules of the delivery side, created at start-up in their place of the order.

// Company-registry lookup of the customer record.
class TDMRotinas : public TDataModule
{
    Q_OBJECT
public:
    explicit TDMRotinas(QObject *parent = nullptr) : TDataModule(QStringLiteral("DMRotinas"), parent) {}
};

// Receipt printer configuration and printing.
class TDMImpressao : public TDataModule
{
    Q_OBJECT
public:
    explicit TDMImpressao(QObject *parent = nullptr) : TDataModule(QStringLiteral("DMImpressao"), parent) {}
};

// Sale, customer and product queries that nothing in this program opens.
class TdmPDV : public TDataModule
{
    Q_OBJECT
public:
    explicit TdmPDV(QObject *parent = nullptr) : TDataModule(QStringLiteral("dmPDV"), parent) {}
};

extern TDMRotinas *DMRotinas;
extern TDMImpressao *DMImpressao;
extern TdmPDV *dmPDV;

} // namespace tavo
