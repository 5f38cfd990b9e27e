#include "SessaoDemo.h"

#include "DemoDatabase.h"
#include "ModuloTest.h"
#include "ViewMensagem.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tavo::test {

PastaPrograma::PastaPrograma()
{
    const QDir construido(QCoreApplication::applicationDirPath());
    for (const char *sub : {"Icones", "db", "Report", "Relatorio"})
        QFile::link(construido.filePath(QLatin1String(sub)), QDir(m_pasta.path()).filePath(QLatin1String(sub)));
}

SessaoDemo::SessaoDemo(const QString &programa)
{
    db::ConnectionParams params;
    params.database = QDir(m_banco.path()).filePath(QStringLiteral("DEMO.FDB"));
    core::createDatabase(params, programa, true);
    m_dados = moduloNoBanco(programa, params);
    TDados &d = *m_dados;
    instalaViewMensagem();
    db::Query q(d.Conexao);
    q.setSql(QStringLiteral("update CONTAS set SITUACAO = 'A', ID_USUARIO = 5, DATA_ABERTURA = CURRENT_DATE, "
                            "LOTE = 1 where CODIGO = 3"));
    q.execSql();
    d.Conexao.commit();
    d.qryEmpresa.open();
    d.qryParametro.open();
    d.idUsuario = 5;
    d.vUsuario = QStringLiteral("JULIANA SOUZA LIMA");
    d.vNomeTela = QStringLiteral("Liberado");
}

SessaoDemo::~SessaoDemo() = default;

} // namespace tavo::test
