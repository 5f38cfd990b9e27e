#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Windows-1252, the code page of the original's files and passwords, without relying on ICU.
namespace tavo::cp1252 {

QString decode(QByteArrayView bytes);
// Empty when the text holds a character Windows-1252 cannot (never a silent "?").
std::optional<QByteArray> encode(QStringView text);

} // namespace tavo::cp1252
