// A day's steps of the model on a large schema of the PostgreSQL test server
// (scripts/services.sh): 2,000 tables of 40 columns and five of 500 columns.
// Connect, Synchronize without changes, Synchronize after 100 tables were
// altered, Save, Close and Open; each step's time is a counter in ms.
//   eval "$(scripts/services.sh start)"; build-<you>/LargeServerSchemaBenchmark

#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>

namespace {

constexpr int Tables = 2000;
constexpr int Columns = 40;
constexpr int WideTables = 5;
constexpr int WideColumns = 500;
constexpr int AlteredTables = 100;

QString columnList(int columns)
{
    static const char* const types[] = {"integer", "varchar(50)", "text", "timestamp", "boolean",
                                        "numeric(12,2)", "bigint", "date", "double precision", "uuid"};
    QString list = QStringLiteral("id serial PRIMARY KEY");
    for (int c = 1; c < columns; ++c)
        list += QStringLiteral(", c%1 %2").arg(c).arg(QLatin1String(types[c % 10]));
    return list;
}

// Commits every 200 tables: one transaction of thousands of tables runs out of locks.
QString createTables(const QString& schema, const QString& prefix, int count, int columns)
{
    return QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP EXECUTE format('CREATE TABLE %2.%3%s (%4)', i); "
                          "IF i % 200 = 0 THEN COMMIT; END IF; END LOOP; END $$")
        .arg(count)
        .arg(schema, prefix, columnList(columns));
}

class ServerSchema
{
public:
    explicit ServerSchema(benchmark::State& state)
    {
        if (qEnvironmentVariableIntValue("VEXLON_TEST_PG_PORT") <= 0) {
            state.SkipWithError("PostgreSQL test server not configured (scripts/services.sh start)");
            return;
        }
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
        m_db.setHostName(QStringLiteral("127.0.0.1"));
        m_db.setPort(qEnvironmentVariableIntValue("VEXLON_TEST_PG_PORT"));
        m_db.setUserName(qEnvironmentVariable("VEXLON_TEST_PG_USER"));
        m_db.setDatabaseName(qEnvironmentVariable("VEXLON_TEST_PG_DB"));
        if (!m_db.open()) {
            state.SkipWithError(m_db.lastError().text().toUtf8().constData());
            return;
        }
        m_name = QStringLiteral("large_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        exec(state, QStringLiteral("CREATE SCHEMA ") + m_name);
        exec(state, createTables(m_name, QStringLiteral("t"), Tables, Columns));
        exec(state, createTables(m_name, QStringLiteral("wide"), WideTables, WideColumns));
    }
    ~ServerSchema()
    {
        if (m_db.isOpen()) {
            QSqlQuery query(m_db);
            query.exec(QStringLiteral("SET client_min_messages = warning"));
            // Table by table, committing on the way, for the same reason as creating them.
            query.exec(QStringLiteral("DO $$ DECLARE r record; n int := 0; BEGIN FOR r IN SELECT tablename FROM pg_tables "
                                      "WHERE schemaname = '%1' LOOP EXECUTE format('DROP TABLE %1.%I', r.tablename); "
                                      "n := n + 1; IF n % 200 = 0 THEN COMMIT; END IF; END LOOP; END $$")
                           .arg(m_name));
            query.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + m_name + QStringLiteral(" CASCADE"));
            m_db.close();
        }
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }
    void exec(benchmark::State& state, const QString& statement)
    {
        QSqlQuery query(m_db);
        if (!state.error_occurred() && !query.exec(statement))
            state.SkipWithError(query.lastError().text().toUtf8().constData());
    }
    // Adds a column to the first `count` tables and drops one of their columns.
    void alter(benchmark::State& state, int count)
    {
        exec(state, QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP EXECUTE format('ALTER TABLE %2.t%s ADD COLUMN added "
                                   "integer, DROP COLUMN c1', i); END LOOP; END $$")
                        .arg(count)
                        .arg(m_name));
    }
    const QString& name() const { return m_name; }

private:
    QSqlDatabase m_db;
    QString m_name;
};

double millisecondsOf(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

void LargeSchemaDay(benchmark::State& state)
{
    ServerSchema schema(state);
    if (state.error_occurred())
        return;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("large.vxp"));
    for (auto _ : state) {
        _KWDPtr root = CreateCoKWD();
        root->NewProject(QStringLiteral("large"));
        state.counters["connect_ms"] = millisecondsOf([&] {
            root->Connect(qEnvironmentVariable("VEXLON_TEST_PG_DB"), QStringLiteral("PostgreSQL"), {}, {}, false, {},
                          schema.name(), QStringLiteral("127.0.0.1"), qEnvironmentVariable("VEXLON_TEST_PG_PORT"),
                          qEnvironmentVariable("VEXLON_TEST_PG_USER"), {}, {}, QStringLiteral("DIRECT"), {}, {});
        });
        if (!root->Get_Project()->Get_ErrorText().isEmpty()) {
            state.SkipWithError(root->Get_Project()->Get_ErrorText().toUtf8().constData());
            return;
        }
        state.counters["tables"] = root->Get_Project()->Get_Database()->Get_TableCount();
        state.counters["sync_unchanged_ms"] = millisecondsOf([&] { root->Synchronize(false); });
        schema.alter(state, AlteredTables);
        state.counters["sync_altered_ms"] = millisecondsOf([&] { root->Synchronize(false); });
        state.counters["save_ms"] = millisecondsOf([&] { root->SaveProject(file); });
        state.counters["close_ms"] = millisecondsOf([&] { root->CloseProject(); });
        state.counters["open_ms"] = millisecondsOf([&] { root->OpenProject(file, false); });
    }
}
BENCHMARK(LargeSchemaDay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
