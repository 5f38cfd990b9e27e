#pragma once

#include <QObject>

namespace tavo {

// A long-lived module of the program: created once at start-up, in a fixed order, after the
// main data module; its creation handler runs as it is created.
class TDataModule : public QObject
{
    Q_OBJECT

public:
    explicit TDataModule(const QString &name, QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(name);
    }
    virtual void DataModuleCreate() {}
};

} // namespace tavo
