/*
 * Converts text, settings, paths and files through free functions that keep nothing between calls
 * but constant patterns and key prefixes. IsInteger, LeadingInteger and TrueFalseToBool all go
 * through TryParseInteger, so they share one syntax and one 32-bit range. Input that does not fit
 * gives false, zero or an empty text rather than an error, except that LoadUTF8File throws when it
 * cannot open its file.
 */
#include "app/MainHelpers.h"

#include "platform/OdbcDataSources.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryFile>

#include <cmath>

EFOpenError::EFOpenError(const QString& fileName)
    : std::runtime_error(QStringLiteral("Cannot open file \"%1\".").arg(fileName).toStdString()),
      m_fileName(fileName)
{
}

namespace {
// Skips spaces only; a leading tab stays and makes the number patterns below fail.
QString skipLeadingBlanks(const QString& s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}
}

void ReadLocalMachineString(const QString& Key, const QString& Name, QString& Value)
{
    // unixODBC keeps what Windows keeps under these registry keys in ini
    // files, read afresh each time (the driver manager caches their paths).
    static const QString DataSources = QStringLiteral("SOFTWARE\\ODBC\\ODBC.INI\\");
    static const QString Drivers = QStringLiteral("SOFTWARE\\ODBC\\ODBCINST.INI\\");
    Value.clear();
    QString key = Key;
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // What follows the prefix is the ini section: "Software/ODBC/ODBCINST.INI/FreeTDS" reads
    // section "FreeTDS".
    if (key.startsWith(Drivers, Qt::CaseInsensitive)) {
        Value = OdbcDataSources::iniValue(OdbcDataSources::driversIniFile(), key.mid(Drivers.size()), Name);
    } else if (key.startsWith(DataSources, Qt::CaseInsensitive)) {
        const QString section = key.mid(DataSources.size());
        // The user's file wins over the system one; an entry that is empty there counts as
        // missing.
        Value = OdbcDataSources::iniValue(OdbcDataSources::userIniFile(), section, Name);
        if (Value.isEmpty())
            Value = OdbcDataSources::iniValue(OdbcDataSources::systemIniFile(), section, Name);
    }
}

bool HasToolbarLayout()
{
    return SettingsStore().sectionExists(QStringLiteral("Menu"));
}

int IdentityInt(int Value)
{
    return Value;
}

void BoolToTrueFalse(bool B, QString& S)
{
    S = B ? QStringLiteral("True") : QStringLiteral("False");
}

QString TrueFalseText(bool B)
{
    QString text;
    BoolToTrueFalse(B, text);
    return text;
}

// The text itself is compared with "0", so "00" gives true here although SettingAsBool reads it as
// off.
bool TrueFalseToBool(const QString& S)
{
    if (S.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (!IsInteger(S))
        return false;
    return S != QLatin1String("0");
}

bool SettingAsBool(const QVariant& Value)
{
    // A Boolean variant turns into "true" or "false" here and an unassigned one into an empty
    // text, which is off.
    const QString text = Value.toString().trimmed();
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Value is written only on success, so a caller's default survives a failed parse.
bool TryParseInteger(const QString& S, int& Value)
{
    // Group 2 is set for hexadecimal only, with its digits in group 3; decimal digits land in
    // group 4. "-$10" gives -16.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(?:(\\$|0[xX])([0-9A-Fa-f]+)|([0-9]+))$"));
    const QRegularExpressionMatch match = pattern.match(skipLeadingBlanks(S));
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const bool hex = !match.captured(2).isEmpty();
    qulonglong magnitude = hex ? match.captured(3).toULongLong(&ok, 16) : match.captured(4).toULongLong(&ok, 10);
    if (!ok)
        return false;
    const bool negative = match.captured(1) == QLatin1String("-");
    const qlonglong value = negative ? -qlonglong(magnitude) : qlonglong(magnitude);
    // The magnitude is tested as well because a huge one can wrap into range: 18446744073709551615
    // becomes -1 as a signed number.
    if (magnitude > 2147483648ULL || value < INT32_MIN || value > INT32_MAX)
        return false;
    Value = int(value);
    return true;
}

bool IsInteger(const QString& S)
{
    int ignored = 0;
    return TryParseInteger(S, ignored);
}

bool IsFloat(const QString& S)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return pattern.match(skipLeadingBlanks(S)).hasMatch();
}

// Tries ever longer prefixes and keeps the last that parses: "12px" gives 12. The first failure
// ends the search, so "-5" gives 0, as "-" alone is no number.
int LeadingInteger(const QString& S)
{
    int result = 0;
    for (int n = 1; n <= S.size(); ++n) {
        int value = 0;
        if (!TryParseInteger(S.left(n), value))
            break;
        result = value;
    }
    return result;
}

void GetLongPath(const QString& Path, QString& LongPath)
{
    // Paths on this system have no short aliases: an existing file's path is
    // already its long form; only make it absolute and clean.
    const QFileInfo info(Path);
    if (Path.contains(QLatin1String("\\\\")) || Path.contains(QLatin1Char('*')) || Path.contains(QLatin1Char('?'))
        || !info.exists() || info.isDir()) {
        LongPath = Path;
        return;
    }
    LongPath = QDir::cleanPath(info.absoluteFilePath());
}

void GetTempFile(const QString& Prefix, QString& FileName)
{
    QTemporaryFile file(QDir::tempPath() + QLatin1Char('/') + Prefix.left(3) + QStringLiteral("XXXXXX.tmp"));
    // The file has to outlive this local object, whose destructor would otherwise delete it.
    file.setAutoRemove(false);
    FileName = file.open() ? file.fileName() : QString();
}

void LoadUTF8File(const QString& FileName, QString& Text)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(FileName);
    const QByteArray bytes = file.readAll();
    QString decoded = QString::fromUtf8(bytes);
    // A byte-order mark stays in the text as its first character.
    if (bytes.startsWith("\xEF\xBB\xBF") && !decoded.startsWith(QChar(0xFEFF)))
        decoded.prepend(QChar(0xFEFF));
    // All breaks become a single LF first; expanding directly would turn an existing CR LF into CR
    // CR LF.
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    decoded.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    Text = decoded;
}

int ScaleDpi(int Value, double pixelsPerInch)
{
    // Rounds to the nearest pixel, halves away from zero: 10 at 120 dpi is 12.5 and gives 13.
    return int(std::lround(Value * pixelsPerInch / 96.0));
}

int ScaleDpi(int Value)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return ScaleDpi(Value, screen ? screen->logicalDotsPerInch() : 96.0);
}
