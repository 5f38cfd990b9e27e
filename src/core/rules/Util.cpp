#include "Util.h"

#include <QUuid>

namespace tavo {

namespace {
TUtil theUtil;
} // namespace

TUtil *ObjUtil = &theUtil;

QString TUtil::GetGUID() const
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

} // namespace tavo
