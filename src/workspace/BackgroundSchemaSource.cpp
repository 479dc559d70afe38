/*
 * Wraps another schema source so that each read runs in the background while the user can cancel
 * it. The five read methods only pack their arguments into a function and leave the rest to
 * inBackground. That makes an inner source, waits through DatabaseWait and hands the result over
 * if the read succeeded. The worker and the caller share just one outcome object, so a read that
 * goes on after a cancel cannot touch the caller's variables.
 */
#include "workspace/BackgroundSchemaSource.h"

#include "kwd/SqlSchemaSource.h"
#include "workspace/DatabaseWait.h"

#include <memory>

const char* const TBackgroundSchemaSource::CancelledText = "Cancelled by the user.";

TSchemaSourceFactory TBackgroundSchemaSource::factory(TSchemaSourceFactory inner)
{
    // Each call makes a new source, so a cancel in one does not show in another's cancelled().
    return [inner] { return std::make_unique<TBackgroundSchemaSource>(inner); };
}

TSchemaSourceFactory TBackgroundSchemaSource::forDatabases()
{
    return factory([] { return std::make_unique<TSqlSchemaSource>(); });
}

template <class Result, class Read>
bool TBackgroundSchemaSource::inBackground(Result& result, QString& error, Read read)
{
    struct Outcome
    {
        Result result{};
        QString error;
        bool ok = false;
    };
    // Held by shared pointer because a cancelled read may still be running when this method
    // returns; the last holder frees it. The read starts from an empty Result, not from what the
    // caller passed in.
    auto outcome = std::make_shared<Outcome>();
    // A local copy lets the work run without this object, which may be gone before a late read
    // ends.
    const TSchemaSourceFactory inner = m_inner;
    const bool ended = DatabaseWait::run([outcome, inner, read] {
        // The source is made inside the work, since a Qt SQL connection may only be used in the
        // thread that created it.
        const std::unique_ptr<TSchemaSource> source = inner ? inner() : nullptr;
        if (!source) {
            outcome->error = QStringLiteral("No database access is available.");
            return;
        }
        outcome->ok = read(*source, outcome->result, outcome->error);
    });
    if (!ended) {
        // The flag is not reset by later reads, so cancelled() stays true for the rest of this
        // source's life.
        m_cancelled = true;
        error = QString::fromLatin1(CancelledText);
        return false;
    }
    // The caller's error text is replaced on success too. If the read fails with "x", error
    // becomes "x", result keeps its old value and cancelled() does not change.
    error = outcome->error;
    if (outcome->ok)
        result = std::move(outcome->result);
    return outcome->ok;
}

bool TBackgroundSchemaSource::readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error)
{
    // The connection is captured by value, as are the name and the SQL text below, because a
    // reference could dangle once a cancelled call has returned.
    return inBackground(schema, error, [connection](TSchemaSource& source, TSchemaInfo& out, QString& text) {
        return source.readSchema(connection, out, text);
    });
}

bool TBackgroundSchemaSource::readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema,
                                              QString& error)
{
    return inBackground(schema, error, [connection](TSchemaSource& source, TSchemaInfo& out, QString& text) {
        return source.readObjectNames(connection, out, text);
    });
}

bool TBackgroundSchemaSource::readObject(const TSchemaConnection& connection, const QString& name,
                                         TSchemaObject& object, QString& error)
{
    // The object comes back whatever the read found: an empty name tells "not there".
    return inBackground(object, error, [connection, name](TSchemaSource& source, TSchemaObject& out, QString& text) {
        return source.readObject(connection, name, out, text);
    });
}

bool TBackgroundSchemaSource::readQuery(const TSchemaConnection& connection, const QString& sql,
                                        TSchemaObject& object, QString& error)
{
    return inBackground(object, error, [connection, sql](TSchemaSource& source, TSchemaObject& out, QString& text) {
        return source.readQuery(connection, sql, out, text);
    });
}

bool TBackgroundSchemaSource::listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error)
{
    // The caller's list is replaced by the names read and not extended; after a failure or cancel
    // it is unchanged.
    return inBackground(names, error, [connection](TSchemaSource& source, QStringList& out, QString& text) {
        return source.listDatabases(connection, out, text);
    });
}
