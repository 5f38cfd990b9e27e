#include "EmpresaFiscal.h"

#include "Dados.h"

namespace tavo {

namespace {

db::Query &empresa()
{
    db::Query &e = Dados->qryEmpresa;
    if (!e.isActive())
        e.open();
    return e;
}

} // namespace

qint64 CodigoDaEmpresa()
{
    db::Query &e = empresa();
    return e.isEmpty() ? 0 : e.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

QString CampoDaEmpresa(const char *coluna)
{
    db::Query &e = empresa();
    if (e.isEmpty())
        return {};
    db::Field *f = e.findField(QLatin1String(coluna));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

bool AbreAjustesDaEmpresa()
{
    db::Query &c = Dados->qryConfig;
    if (!c.isEditing()) {
        c.close();
        c.paramByName(QStringLiteral("ID")).setAsInteger(CodigoDaEmpresa());
        c.open();
    }
    return !c.isEmpty();
}

QString SemAjustesFiscais()
{
    return QStringLiteral("Configure os parâmetros para emissão do NFe/NFCe!");
}

QString NaRetaguarda(const QString &colunas)
{
    return QStringLiteral("Defina na retaguarda, nos parâmetros fiscais da empresa (VENDAS_PARAMETROS: %1).").arg(colunas);
}

} // namespace tavo
