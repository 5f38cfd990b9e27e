#pragma once

#include "Abort.h"
#include "dialog/DialogSeam.h"

#include <QObject>

#include <exception>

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

// Creates a module in its place of the order. A creation handler that fails is reported and
// start-up goes on with the next module; the global still points at a usable object.
template <class Module>
void criaModulo(Module *&global, QObject *owner)
{
    global = new Module(owner);
    try {
        global->DataModuleCreate();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
    }
}

} // namespace tavo
