#pragma once

#include "kwd/SchemaSource.h"

// The model's schema source as the program uses it: every read runs on a
// thread of its own with its own connection (a fresh inner source made
// there), behind the wait window (DatabaseWait), and hands back plain data. A
// read the user cancelled fails with cancelled() true, and its late result is
// dropped.
class TBackgroundSchemaSource : public TSchemaSource
{
public:
    explicit TBackgroundSchemaSource(TSchemaSourceFactory inner) : m_inner(std::move(inner)) {}

    // A factory of background sources around the given one.
    static TSchemaSourceFactory factory(TSchemaSourceFactory inner);
    // The program's: databases read through Qt SQL, in the background.
    static TSchemaSourceFactory forDatabases();

    bool readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override;
    bool readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override;
    bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object,
                    QString& error) override;
    bool readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                   QString& error) override;
    bool listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error) override;
    bool cancelled() const override { return m_cancelled; }

    static const char* const CancelledText;

private:
    // Runs read on a fresh inner source in the background; its result (of
    // type Result) reaches `result` only when it ended.
    template <class Result, class Read>
    bool inBackground(Result& result, QString& error, Read read);

    TSchemaSourceFactory m_inner;
    bool m_cancelled = false;
};
