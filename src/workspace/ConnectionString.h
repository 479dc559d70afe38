#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A connection string read as its "key=value" pairs, separated by ";". Keys
// compare without regard to case and keep their own spelling; a value
// enclosed in braces or quotes may hold ";" (doubled closing characters
// inside stand for one). The Database page and the connection dialog read
// and rewrite connection strings through this one class.
class ConnectionString
{
public:
    struct Pair
    {
        QString key;      // trimmed, as written
        QString value;    // without enclosing braces or quotes
        QString raw;      // the value text as written
    };

    explicit ConnectionString(const QString& text);

    const QList<Pair>& pairs() const { return m_pairs; }
    // The value of the first pair with this key; empty when there is none.
    QString value(const QString& key) const;
    bool hasKey(const QString& key) const { return indexOf(key) >= 0; }
    int indexOf(const QString& key) const;
    // The first pair in text order whose key is one of keys; -1 when none.
    int firstOf(const QStringList& keys) const;

    // Convenience forms over a text.
    static QString Value(const QString& text, const QString& key);
    // True when any of the keys that the connection dialog's fields cannot
    // hold carries a value.
    static bool HasExtraKeys(const QString& text);
    // The database a connection string names: the value of the first of
    // "Data Source", "Initial Catalog" or "Database" in the text; empty when
    // it names none (never the whole text, which may hold a password).
    static QString DatabaseName(const QString& text);
    // The text with the values of its password keys emptied, for lists that
    // are kept on disk.
    static QString WithoutPasswords(const QString& text);
    static bool IsPasswordKey(const QString& key);

private:
    QList<Pair> m_pairs;
};
