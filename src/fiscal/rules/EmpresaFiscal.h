#pragma once

#include <QString>

namespace tavo {

// The session company's rows as the fiscal modules read them.

// EMPRESA.CODIGO of Dados.qryEmpresa (opened when closed); 0 when there is no row.
qint64 CodigoDaEmpresa();
// A column of the company's row, trimmed; "" when there is no row, no such column or a null.
QString CampoDaEmpresa(const char *coluna);
// Dados.qryConfig reopened on the company's VENDAS_PARAMETROS row (a row being edited, by the
// settings window, is left as it is); false when the company has none.
bool AbreAjustesDaEmpresa();
// What the fiscal modules say when the company has no settings row.
QString SemAjustesFiscais();
// Where a fiscal setting is set, for the messages that ask for it: only the back office writes
// the company's VENDAS_PARAMETROS row; `colunas` names the columns that hold the setting.
QString NaRetaguarda(const QString &colunas);

} // namespace tavo
