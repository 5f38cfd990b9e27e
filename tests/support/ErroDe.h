#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace tavo::test {

// The text of what `f` throws; "<sem erro>" when it throws nothing.
inline QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<sem erro>");
}

} // namespace tavo::test
