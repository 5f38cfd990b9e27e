#pragma once

#include <QString>

namespace tavo::db {

// LIKE patterns built from what the user typed: "%" and "_" in his text are his own
// characters, never wildcards. A statement compares with the pattern followed by
// LikeEscape, e.g. "NOME LIKE :PADRAO" + LikeEscape.
inline constexpr QLatin1String LikeEscape(" ESCAPE '\\'");

// The text with "%", "_" and the escape character itself escaped; at most twice as long.
QString likeLiteral(const QString &text);
// "%" + likeLiteral(text) + "%": the rows whose value contains the text.
QString likeContains(const QString &text);

} // namespace tavo::db
