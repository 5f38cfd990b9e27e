#pragma once

#include <QString>

#include <ostream>

// Readable failure messages for the texts compared in these tests.
#ifndef TAVO_PRINTTO_QSTRING
#define TAVO_PRINTTO_QSTRING
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
#endif
