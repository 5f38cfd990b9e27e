#pragma once

#include <QString>

namespace tavo {

class TUtil
{
public:
    // Upper case with braces: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    QString GetGUID() const;
};

// Alive for the whole run.
extern TUtil *ObjUtil;

} // namespace tavo
