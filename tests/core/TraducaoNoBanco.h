#pragma once

// The translation table and the screen registry on a test database: the company's
// translation flag, rows of TRADUTOR, and TRADUTOR and TELAS as another terminal reads them.

#include "ModuloTest.h"

#include "Dados.h"
#include "db/Query.h"

#include <vector>

namespace tavo::test {

using db::Query;

inline QString s(const char *t)
{
    return QString::fromUtf8(t);
}

struct Linha
{
    const char *tela;
    const char *objeto;
    const char *traduzido;
    int idioma = 0;
};

class TraducaoNoBanco : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        empresa("S");
    }

    // The company row with its flag (nullptr: NULL), read again by the module.
    void empresa(const char *multiIdioma)
    {
        sql(s("delete from EMPRESA"));
        Query q(conn);
        q.setSql(s("insert into EMPRESA (CODIGO, FANTASIA, MULTI_IDIOMA) values (1, 'LOJA', :m)"));
        if (multiIdioma)
            q.paramByName(s("m")).setAsString(s(multiIdioma));
        else
            q.paramByName(s("m")).clear();
        q.execSql();
        conn.commit();
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }

    void traducoes(const std::vector<Linha> &linhas)
    {
        sql(s("delete from TRADUTOR"));
        Query q(conn);
        q.setSql(s("insert into TRADUTOR (CODIGO, CODIGO_IDIOMA, TELA, OBJETO, TEXTO_TRADUZIDO) "
                   "values (:c, :i, :t, :o, :x)"));
        int codigo = 0;
        for (const Linha &l : linhas) {
            q.paramByName(s("c")).setAsInteger(++codigo);
            q.paramByName(s("i")).setAsInteger(l.idioma);
            q.paramByName(s("t")).setAsString(s(l.tela));
            q.paramByName(s("o")).setAsString(s(l.objeto));
            q.paramByName(s("x")).setAsString(s(l.traduzido));
            q.execSql();
        }
        conn.commit();
    }

    // TRADUTOR as another terminal sees it: "OBJETO=TEXTO_PT_BR|TEXTO_TRADUZIDO" by key.
    QStringList registrados()
    {
        Query q(conn);
        q.setSql(s("select OBJETO, TEXTO_PT_BR, TEXTO_TRADUZIDO, TELA, CODIGO_IDIOMA from TRADUTOR order by CODIGO"));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            EXPECT_EQ(q.field(3).asString(), s("FormTeste"));
            EXPECT_EQ(q.field(4).asInteger(), 0);
            out << q.field(0).asString() + QLatin1Char('=') + q.field(1).asString() + QLatin1Char('|')
                       + q.field(2).asString();
        }
        return out;
    }

    QStringList grupos()
    {
        Query q(conn);
        q.setSql(s("select coalesce(GRUPO, '-') from TELAS order by CODIGO"));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
};

} // namespace tavo::test
