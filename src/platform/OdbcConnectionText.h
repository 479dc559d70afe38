#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An ODBC connection string read the way the driver manager reads it, and
// the way a driver that looks for its keys without regard to braces (the
// SQLite driver's) reads it. The driver manager skips blanks and ";" before
// a key, takes the key up to "=", and the value either inside braces ("}}"
// standing for "}") or up to the next ";" with its blanks: "DRIVER= x " names
// the driver " x ".
class OdbcConnectionText
{
public:
    struct Attribute
    {
        QString key;       // trimmed, as written
        QString value;     // as the driver manager hands it on
        QString written;   // "key=value" as it stands in the text
        bool braced = false;
    };

    explicit OdbcConnectionText(const QString& text);

    const QList<Attribute>& attributes() const { return m_attributes; }
    // Every "key=value" piece between semicolons, braces or not, trimmed.
    const QStringList& piecesIgnoringBraces() const { return m_pieces; }

    // Whether a value can only be written enclosed in braces: it would end
    // its pair early, open an enclosure, or lose its blanks without them.
    static bool needsBraces(const QString& value);
    // The trimmed key of a "key=value" piece; empty when it has no "=".
    static QString keyOf(const QString& piece);

private:
    QList<Attribute> m_attributes;
    QStringList m_pieces;
};
