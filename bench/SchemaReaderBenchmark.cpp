// Reading a large schema from the PostgreSQL test server (scripts/services.sh):
// 500 tables of 20 columns each, read in full.
#include "kwd/SchemaReader.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

constexpr int TableCount = 500;
constexpr int ColumnCount = 20;

QSqlDatabase openPostgres()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(qEnvironmentVariableIntValue("VEXLON_TEST_PG_PORT"));
    db.setUserName(qEnvironmentVariable("VEXLON_TEST_PG_USER"));
    db.setDatabaseName(qEnvironmentVariable("VEXLON_TEST_PG_DB"));
    db.open();
    return db;
}

// One statement that builds every table of the schema on the server.
QString createTables(const QString& schema)
{
    static const char* const types[] = {"integer", "varchar(50)", "text", "timestamp", "boolean",
                                        "numeric(12,2)", "bigint", "date", "double precision", "uuid"};
    QString columns = QStringLiteral("id serial PRIMARY KEY");
    for (int c = 1; c < ColumnCount; ++c)
        columns += QStringLiteral(", c%1 %2").arg(c).arg(QLatin1String(types[c % 10]));
    return QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP EXECUTE format('CREATE TABLE %2.t%s (%3)', i); END LOOP; END $$")
        .arg(TableCount)
        .arg(schema, columns);
}

void ReadSchemaOf500Tables(benchmark::State& state)
{
    if (qEnvironmentVariableIntValue("VEXLON_TEST_PG_PORT") <= 0) {
        state.SkipWithError("PostgreSQL test server not configured (scripts/services.sh start)");
        return;
    }
    QSqlDatabase db = openPostgres();
    if (!db.isOpen()) {
        state.SkipWithError(db.lastError().text().toUtf8().constData());
        return;
    }
    const QString schema = QStringLiteral("bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    QSqlQuery query(db);
    query.exec(QStringLiteral("CREATE SCHEMA ") + schema);
    if (!query.exec(createTables(schema))) {
        state.SkipWithError(query.lastError().text().toUtf8().constData());
        return;
    }
    int fields = 0;
    for (auto _ : state) {
        SchemaReader reader(db, schema);
        const QList<SchemaObject> objects = reader.readAll();
        fields = 0;
        for (const SchemaObject& object : objects)
            fields += object.Fields.size();
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields"] = fields;
    query.exec(QStringLiteral("SET client_min_messages = warning"));
    query.exec(QStringLiteral("DROP SCHEMA ") + schema + QStringLiteral(" CASCADE"));
    db.close();
}
BENCHMARK(ReadSchemaOf500Tables)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
