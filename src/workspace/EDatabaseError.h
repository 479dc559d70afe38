#pragma once

#include <QString>
#include <stdexcept>

// A database the program itself talks to (not the project model) refused a
// connection or a statement. The message is the driver's text, or ours where
// the driver gives none; it never holds a password.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The text to show for a failure: a database error's own message, else the
// exception's text.
QString ErrorMessageOf(const std::exception& e);
