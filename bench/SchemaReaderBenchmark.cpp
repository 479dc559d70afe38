// Reading a large schema from the PostgreSQL test server (scripts/services.sh):
// 500 tables of 20 columns each, read in full.
#include "kwd/CoKWD.h"
#include "kwd/SchemaReader.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"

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

// The benchmark schema on the test server for as long as it lives.
class BenchSchema
{
public:
    explicit BenchSchema(benchmark::State& state)
    {
        if (qEnvironmentVariableIntValue("VEXLON_TEST_PG_PORT") <= 0) {
            state.SkipWithError("PostgreSQL test server not configured (scripts/services.sh start)");
            return;
        }
        m_db = openPostgres();
        if (!m_db.isOpen()) {
            state.SkipWithError(m_db.lastError().text().toUtf8().constData());
            return;
        }
        m_name = QStringLiteral("bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("CREATE SCHEMA ") + m_name);
        if (!query.exec(createTables(m_name)))
            state.SkipWithError(query.lastError().text().toUtf8().constData());
    }

    ~BenchSchema()
    {
        if (m_db.isOpen()) {
            QSqlQuery query(m_db);
            query.exec(QStringLiteral("SET client_min_messages = warning"));
            query.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + m_name + QStringLiteral(" CASCADE"));
            m_db.close();
        }
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }

    const QSqlDatabase& db() const { return m_db; }
    const QString& name() const { return m_name; }

private:
    QSqlDatabase m_db;
    QString m_name;
};

void ReadSchemaOf500Tables(benchmark::State& state)
{
    BenchSchema schema(state);
    if (state.error_occurred())
        return;
    int fields = 0;
    for (auto _ : state) {
        SchemaReader reader(schema.db(), schema.name());
        const QList<SchemaObject> objects = reader.readAll();
        fields = 0;
        for (const SchemaObject& object : objects)
            fields += object.Fields.size();
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields"] = fields;
}
BENCHMARK(ReadSchemaOf500Tables)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole Connect of the model: its own connection, the read, and the
// project's tables and fields built from it.
void ConnectModelTo500Tables(benchmark::State& state)
{
    BenchSchema schema(state);
    if (state.error_occurred())
        return;
    int tables = 0;
    for (auto _ : state) {
        _KWDPtr root = CreateCoKWD();
        root->NewProject(QStringLiteral("bench"));
        root->Connect(qEnvironmentVariable("VEXLON_TEST_PG_DB"), QStringLiteral("PostgreSQL"), {}, {}, false, {},
                      schema.name(), QStringLiteral("127.0.0.1"), qEnvironmentVariable("VEXLON_TEST_PG_PORT"),
                      qEnvironmentVariable("VEXLON_TEST_PG_USER"), {}, {}, QStringLiteral("DIRECT"), {}, {});
        if (!root->Get_Project()->Get_ErrorText().isEmpty()) {
            state.SkipWithError(root->Get_Project()->Get_ErrorText().toUtf8().constData());
            return;
        }
        tables = root->Get_Project()->Get_Database()->Get_TableCount();
    }
    state.counters["tables"] = tables;
}
BENCHMARK(ConnectModelTo500Tables)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
