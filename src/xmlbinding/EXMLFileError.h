#pragma once

#include <QString>

#include <stdexcept>

// Raised when an XML file of the install folder (or one the user picked)
// cannot be read: missing, unreadable, not well-formed or of another kind
// (wrong root element). The message names the file.
class EXMLFileError : public std::runtime_error
{
public:
    EXMLFileError(const QString& FileName, const QString& Message);
    QString FileName() const { return FFileName; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    QString FFileName;
};
