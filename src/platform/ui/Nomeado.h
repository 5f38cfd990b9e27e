#pragma once

#include <QObject>
#include <QString>

namespace tavo::ui {

// A new widget (or action) with its component name: translation and rights find it by it.
template <typename W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace tavo::ui
