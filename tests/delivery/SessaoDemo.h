#pragma once

#include "Dados.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavo::test {

// A program folder of its own for a picture program, with the build's icons, report layouts and
// database scripts linked into it, so the settings it writes touch no real Config.ini.
class PastaPrograma
{
public:
    PastaPrograma();
    QString path() const { return m_pasta.path(); }

private:
    QTemporaryDir m_pasta;
};

// The demo database for the picture programs: created fresh in a folder of its own, the main
// data module on it (installed as Dados), the demo attendant logged in with the delivery till
// open today, as after the till opening.
class SessaoDemo
{
public:
    // programa: the program's folder (icons, database scripts, Config.ini).
    explicit SessaoDemo(const QString &programa);
    ~SessaoDemo();

    TDados &dados() { return *m_dados; }

private:
    QTemporaryDir m_banco;
    std::unique_ptr<TDados> m_dados;
};

} // namespace tavo::test
