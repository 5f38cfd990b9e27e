// The utility object: the GUID.

#include "Util.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tavo;

TEST(Guid, UpperCaseWithBracesAndNewEachTime)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = ObjUtil->GetGUID();
    const QString second = ObjUtil->GetGUID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}
