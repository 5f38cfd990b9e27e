#pragma once

#include "DataModule.h"

namespace tavo {

// Modules of the fiscal side, created at start-up in their place of the order.

// Fiscal-bookkeeping staging.
class TDadosSped : public TDataModule
{
    Q_OBJECT
public:
    explicit TDadosSped(QObject *parent = nullptr) : TDataModule(QStringLiteral("DadosSped"), parent) {}
};

// Bank slips.
class TdtmCBR : public TDataModule
{
    Q_OBJECT
public:
    explicit TdtmCBR(QObject *parent = nullptr) : TDataModule(QStringLiteral("dtmCBR"), parent) {}
};

// NF-e and NFC-e, and the cash drawer.
class TdmNFe : public TDataModule
{
    Q_OBJECT
public:
    explicit TdmNFe(QObject *parent = nullptr) : TDataModule(QStringLiteral("dmNFe"), parent) {}
};

// SAT and MF-e.
class TDMSat : public TDataModule
{
    Q_OBJECT
public:
    explicit TDMSat(QObject *parent = nullptr) : TDataModule(QStringLiteral("DMSat"), parent) {}
};

// Cargo manifest.
class TDmMDFe : public TDataModule
{
    Q_OBJECT
public:
    explicit TDmMDFe(QObject *parent = nullptr) : TDataModule(QStringLiteral("DmMDFe"), parent) {}
};

// Transport document.
class TdmCTe : public TDataModule
{
    Q_OBJECT
public:
    explicit TdmCTe(QObject *parent = nullptr) : TDataModule(QStringLiteral("dmCTe"), parent) {}
};

// Stock movements.
class TDMEstoque : public TDataModule
{
    Q_OBJECT
public:
    explicit TDMEstoque(QObject *parent = nullptr) : TDataModule(QStringLiteral("DMEstoque"), parent) {}
};

extern TDadosSped *DadosSped;
extern TdtmCBR *dtmCBR;
extern TdmNFe *dmNFe;
extern TDMSat *DMSat;
extern TDmMDFe *DmMDFe;
extern TdmCTe *dmCTe;
extern TDMEstoque *DMEstoque;

} // namespace tavo
