// The translation table and the windows' registry as the data module keeps them; walking a
// window's components to read or write its texts is the windows' part (Traducao.cpp).

#include "Dados.h"

namespace tavo {

void TDados::preparaTraducao()
{
    // By key, so that of two rows for one component the newer is read last and wins.
    qryTradutor.setSql(QStringLiteral(
        "select * from TRADUTOR where TELA = :tela and CODIGO_IDIOMA = :codigo order by CODIGO"));
    qryTradutor.setUpdateTable(QStringLiteral("TRADUTOR"));
    qryTradutor.setNumberedKey(QStringLiteral("CODIGO"));
    qryIdiomas.setSql(QStringLiteral("select * from IDIOMAS order by DESCRICAO"));
    qryIdiomas.setUpdateTable(QStringLiteral("IDIOMAS"));
    qryTelas.setSql(QStringLiteral("select * from TELAS"));
    qryTelas.setUpdateTable(QStringLiteral("TELAS"));
}

bool TDados::traducaoLigada()
{
    return qryEmpresa.isActive() && !qryEmpresa.isEmpty()
           && qryEmpresa.fieldByName(QStringLiteral("MULTI_IDIOMA")).asString() == QLatin1String("S");
}

// Nothing chooses a language yet: the current row of the language list, 0 while it is closed.
int TDados::idiomaAtual()
{
    if (!qryIdiomas.isActive() || qryIdiomas.isEmpty())
        return 0;
    return int(qryIdiomas.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

void TDados::RegistraTraducao(const QString &Tela, const QString &Objeto, const QString &Texto)
{
    // A name wider than the column could neither be stored nor ever match.
    if (Objeto.size() > LarguraTradutor || qryTradutor.locate(QStringLiteral("OBJETO"), Objeto))
        return;
    if (Texto.trimmed().isEmpty())
        return;
    qryTradutor.append();  // the key is numbered when the row is written
    qryTradutor.fieldByName(QStringLiteral("CODIGO_IDIOMA")).setAsInteger(idiomaAtual());
    qryTradutor.fieldByName(QStringLiteral("TELA")).setAsString(Tela);
    qryTradutor.fieldByName(QStringLiteral("OBJETO")).setAsString(Objeto);
    // The design text is only a reference for the translator: a long one is cut.
    qryTradutor.fieldByName(QStringLiteral("TEXTO_PT_BR")).setAsString(Texto.left(LarguraTradutor));
    qryTradutor.post();
    Conexao.commit();
}

void TDados::Habilitacoes(const QString &, const QString &aform)
{
    UpdateTela(aform);
}

void TDados::UpdateTela(const QString &aform)
{
    // The registry is shared with the back office: its rows with an empty key are not ours.
    if (aMenu.trimmed().isEmpty())
        return;
    // A short transaction of its own: committing the registry must not commit the work the
    // session has pending, and a failure rolls back only this update.
    try {
        Conexao.inSeparateTransaction([&] {
            db::Query q(Conexao);
            q.setSql(QStringLiteral("update TELAS set GRUPO = :grupo where TELA = :tela"));
            q.paramByName(QStringLiteral("grupo")).setAsString(aform);
            q.paramByName(QStringLiteral("tela")).setAsString(aMenu);
            q.execSql();
        });
    } catch (const std::exception &) {
        // The registry is a convenience of the rights window; a failure is not the user's.
    }
}

} // namespace tavo
