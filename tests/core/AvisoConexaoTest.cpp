// The notice shown while a lost connection is made again.

#include "ModuloTest.h"

#include "AvisoConexao.h"
#include "db/DbError.h"

#include <QApplication>
#include <QLabel>

using namespace tavo;
using tavo::test::DbTest;

// While a lost connection is made again the user sees why the program waits; the notice goes
// away when the connection is back.
class AvisoReconexaoTest : public DbTest
{
protected:
    // Records each time the notice is shown, with its text at that moment.
    struct Vigia : QObject
    {
        QStringList mostrados;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("AvisoConexao"))
                mostrados << static_cast<QLabel *>(o)->text();
            return false;
        }
    };
};

TEST_F(AvisoReconexaoTest, NoticeShowsWhileReconnectingAndClosesWhenBack)
{
    db::ConnectionParams p = database->params();
    p.reconnectAttempts = 2;
    conn.open(p);
    instalaAvisoReconexao(conn);
    Vigia vigia;
    qApp->installEventFilter(&vigia);
    cutConnection();
    EXPECT_THROW(coluna(QStringLiteral("select count(*) from EMPRESA")), db::DbError);
    EXPECT_TRUE(vigia.mostrados.isEmpty());
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from EMPRESA")), QStringList{QStringLiteral("0")});
    qApp->removeEventFilter(&vigia);
    EXPECT_EQ(vigia.mostrados, QStringList{QStringLiteral("A conexão com o banco de dados foi perdida.\n"
                                                          "Reconectando (tentativa 1 de 2)...")});
    QWidget *aviso = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AvisoConexao"))
            aviso = w;
    ASSERT_NE(aviso, nullptr);
    EXPECT_FALSE(aviso->isVisible());
    conn.setReconnectObserver({});
}
