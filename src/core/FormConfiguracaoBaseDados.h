#pragma once

#include <QDialog>

namespace tavo {
} // namespace tavo
