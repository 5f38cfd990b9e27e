/*
 * Serves TDB::GetMaximo, the program's gapless-number lookup: it checks that table and column are
 * given and that `Dados` exists, trims and upper-cases the table, column and condition fields, and
 * asks db::nextNumber on Dados's connection. A database error is rethrown with this routine's
 * prefix, and a result beyond int is refused.
 */
#include "DB.h"

#include "Dados.h"
#include "db/KeyNumbering.h"

#include <limits>
#include <stdexcept>

namespace tavo {

namespace {

TDB theDB;

const QString ErroParametros = QStringLiteral("Erro com a função Máximo, paramentros informados.");

[[noreturn]] void recusa(const QString &mensagem)
{
    throw std::invalid_argument(mensagem.toStdString());
}

} // namespace

// Points at the file-local instance, so it lives for the whole run.
TDB *ObjDB = &theDB;

// The gapless number routine of the data layer, with this routine's messages.
int TDB::GetMaximo(const QString &vTabela, const QString &vCampo, const QList<Condicao> &vCondicao) const
{
    if (vTabela.trimmed().isEmpty() || vCampo.trimmed().isEmpty())
        recusa(ErroParametros);
    if (!Dados)
        throw std::logic_error("TDB::GetMaximo sem o módulo de dados");
    db::NumberGroup grupo;
    for (const Condicao &c : vCondicao)
        grupo.append({c.campo.trimmed().toUpper(), c.valor});
    const QString tabela = vTabela.trimmed().toUpper();
    const QString campo = vCampo.trimmed().toUpper();
    std::int64_t proximo = 0;
    try {
        proximo = db::nextNumber(Dados->Conexao, tabela, campo, grupo);
    } catch (const db::DbError &e) {
        // Kind, codes, SQL state and detail are copied over, so callers that classify by code
        // still can.
        throw db::DbError(QStringLiteral("Erro com a função Máximo, erro na execução :\n%1").arg(e.message()),
                          e.kind(), e.gdsCode(), e.sqlState(), e.detail(), e.gdsCodes());
    }
    // The number is 64-bit; it is refused here rather than cut down to int.
    if (proximo > std::numeric_limits<int>::max())
        throw std::overflow_error(QStringLiteral("Erro com a função Máximo, %1.%2 chegou ao maior valor possível.")
                                      .arg(tabela, campo)
                                      .toStdString());
    return int(proximo);
}

} // namespace tavo
