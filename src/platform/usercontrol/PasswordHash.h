#pragma once

#include <QString>

namespace tavo::usercontrol {

// Passwords are kept as a salted, slow one-way hash: "pbkdf2-sha256$iterations$salt$hash"
// (salt and hash in Base64). The password's bytes are its Windows-1252 form, the form the
// program's passwords have always had. A password is checked against one stored row, never
// searched for.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);

// The one rule for every place a password is set or typed: upper case, at most 10
// characters, nothing Windows-1252 cannot hold. Empty when the password is acceptable,
// else the message to show.
QString passwordProblem(const QString &password);

} // namespace tavo::usercontrol
