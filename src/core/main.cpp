#include "db/Connection.h"
#include "db/DbError.h"
#include "ini/IniFile.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>

namespace {

// Config.ini [BD] as the program has always read it.
tavo::db::ConnectionParams connectionFromIni(const tavo::IniFile &ini)
{
    tavo::db::ConnectionParams p;
    const QString type = ini.readString(QStringLiteral("BD"), QStringLiteral("TIPO CONEXAO"), QStringLiteral("Local"));
    p.local = type == QLatin1String("Local");
    if (!p.local)
        p.server = ini.readString(QStringLiteral("BD"), QStringLiteral("SERVIDOR"), QStringLiteral("localhost"));
    p.database = ini.readString(QStringLiteral("BD"), QStringLiteral("CONEXAO"));
    p.port = ini.readInteger(QStringLiteral("BD"), QStringLiteral("PORTA"), 3050);
    p.user = ini.readString(QStringLiteral("BD"), QStringLiteral("USUARIO"), QStringLiteral("SYSDBA"));
    p.password = ini.readString(QStringLiteral("BD"), QStringLiteral("SENHA"), QStringLiteral("pardowine"));
    return p;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVO DELIVERY"));

    const tavo::IniFile ini(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Config.ini")));
    tavo::db::Connection conn;
    QString status;
    try {
        const tavo::db::ConnectionParams params = connectionFromIni(ini);
        if (params.database.isEmpty()) {
            status = QStringLiteral("Config.ini sem banco de dados configurado.");
        } else {
            conn.open(params);
            status = QStringLiteral("Conectado a %1").arg(params.connectionString());
        }
    } catch (const tavo::db::DbError &e) {
        tavo::ui::showMessage(QStringLiteral("TAVO DELIVERY"), e.message(), tavo::ui::MessageIcon::Error);
        return 0;
    }

    QMainWindow window;
    window.setObjectName(QStringLiteral("FormPrincipal"));
    window.setWindowTitle(QStringLiteral("TAVO DELIVERY"));
    window.setCentralWidget(new QLabel(status, &window));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
