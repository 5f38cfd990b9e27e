#pragma once

// The windows that show the company: the module on a test database with the company row
// written as asked, and the scripted dialogs that run each window.

#include "ModuloTest.h"

#include "Dados.h"
#include "db/Query.h"
#include "ui/FakeDialogs.h"

namespace tavo::test {

class Janelas : public ModuloTest
{
protected:
    void empresa(const QString &fantasia, const QString &razao, const QString &cnpj)
    {
        sql(QStringLiteral("delete from EMPRESA"));
        db::Query q(conn);
        q.setSql(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ) values (1, :F, :R, :C)"));
        if (fantasia.isNull())
            q.paramByName(QStringLiteral("F")).clear();
        else
            q.paramByName(QStringLiteral("F")).setAsString(fantasia);
        q.paramByName(QStringLiteral("R")).setAsString(razao);
        q.paramByName(QStringLiteral("C")).setAsString(cnpj);
        q.execSql();
        conn.commit();
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }

    ui::FakeDialogs dialogs;
};

} // namespace tavo::test
