#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>

// Plain helpers of the main unit: no object, no state, no messages.

// Raised by LoadUTF8File when the file cannot be opened.
class EFOpenError : public std::runtime_error
{
public:
    explicit EFOpenError(const QString& fileName);
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// Machine-wide values. Keys below "SOFTWARE\ODBC\ODBC.INI\" and
// "SOFTWARE\ODBC\ODBCINST.INI\" are read from unixODBC's data-source and driver
// files; anything else has no machine-wide store here and reads as empty.
void ReadLocalMachineString(const QString& Key, const QString& Name, QString& Value);
// True once a tool-bar layout has been saved under the settings root + "Menu".
bool HasToolbarLayout();
int IdentityInt(int Value);
void BoolToTrueFalse(bool B, QString& S);
QString TrueFalseText(bool B);
bool TrueFalseToBool(const QString& S);
// A project setting read as a switch: "True" in any case, or a number that
// is on unless it is 0 ("00" too); anything else is off.
bool SettingAsBool(const QVariant& Value);
bool IsFloat(const QString& S);
bool IsInteger(const QString& S);
// Same test, handing back the value.
bool TryParseInteger(const QString& S, int& Value);
int LeadingInteger(const QString& S);
void GetLongPath(const QString& Path, QString& LongPath);
// A new, empty, private file in the user's temporary folder; empty on failure.
void GetTempFile(const QString& Prefix, QString& FileName);
// The whole file as UTF-8 with CR LF line breaks; throws EFOpenError.
void LoadUTF8File(const QString& FileName, QString& Text);
int ScaleDpi(int Value);
int ScaleDpi(int Value, double pixelsPerInch);
