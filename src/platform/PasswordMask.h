#pragma once

#include <QString>

// Keeps a password out of a text shown to the user (a driver's message, an
// echoed connection string) where it stands as a value: after "=", inside
// quotes or braces, or as a word of its own. Its letters inside other words
// stay, so a short password does not turn "/tmp" into "/tm***".
namespace PasswordMask {

QString masked(const QString& text, const QString& password, const QString& mask = QStringLiteral("***"));

// The values of the password keys ("PWD", any key holding "Password") of an
// ODBC connection string, or of a text holding one, masked.
QString withoutPasswordValues(const QString& text, const QString& mask = QStringLiteral("***"));

} // namespace PasswordMask
