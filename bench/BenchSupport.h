#pragma once

// What several benchmarks share: running the main window headless over a
// private settings store, and a scratch schema on the PostgreSQL test server
// (scripts/services.sh).

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

// Runs the registered benchmarks with a QApplication, offscreen unless a
// platform was chosen, and a home and settings store of their own: the
// window reads and writes its layouts. The build folder, where the program
// lives, is the install folder.
inline int runWithWindow(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    SettingsStore::setFileName(home.path() + QStringLiteral("/Vexlon.ini"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs `work`, the figure, with `floor` (the least the same result can cost)
// beside it in every iteration, untimed, so that a busy shared machine slows
// both alike. Prints the floor, the ratio and the goal for that ratio next
// to the figure.
// Other floors of the same figure, each printed as <name>_floor_ms and
// <name>_ratio: what a stricter result than the main floor's costs at least.
using NamedFloors = std::vector<std::pair<std::string, std::function<void()>>>;

// What the work leaves running on other threads is waited for by `settle`,
// untimed, before the floors run, so that they run alone.
template <class Work, class Floor>
void runAgainstFloor(benchmark::State& state, double goal, Work work, Floor floor, const NamedFloors& others = {},
                     const std::function<void()>& settle = {})
{
    qint64 workNs = 0;
    qint64 floorNs = 0;
    std::vector<qint64> otherNs(others.size(), 0);
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        work();
        workNs += timer.nsecsElapsed();
        state.PauseTiming();
        if (settle)
            settle();
        timer.start();
        floor();
        floorNs += timer.nsecsElapsed();
        for (size_t i = 0; i < others.size(); ++i) {
            timer.start();
            others[i].second();
            otherNs[i] += timer.nsecsElapsed();
        }
        state.ResumeTiming();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["floor_ms"] = double(floorNs) / 1e6 / iterations;
    state.counters["ratio"] = floorNs > 0 ? double(workNs) / double(floorNs) : 0.0;
    state.counters["goal"] = goal;
    for (size_t i = 0; i < others.size(); ++i) {
        state.counters[others[i].first + "_floor_ms"] = double(otherNs[i]) / 1e6 / iterations;
        state.counters[others[i].first + "_ratio"] = otherNs[i] > 0 ? double(workNs) / double(otherNs[i]) : 0.0;
    }
}

// Runs the registered benchmarks of the model alone.
inline int runWithoutWindow(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A project file of `objects` objects of every kind (mostly tables) with
// `fields` fields each, the first the key.
inline QString projectFile(const QTemporaryDir& folder, int objects, int fields)
{
    QString fieldElements;
    for (int f = 0; f < fields; ++f)
        fieldElements += QStringLiteral("<Field FieldName=\"Field%1\" FieldSupported=\"True\" FieldDataType=\"%2\" "
                                        "FieldAttributes=\"4\"%3/>")
                             .arg(f)
                             .arg(f == 0 ? 3 : 202)
                             .arg(f == 0 ? QStringLiteral(" FieldPrimaryKey=\"True\"") : QString());
    // One in ten objects is not a table, spread over the other kinds.
    const QStringList otherKinds = {QStringLiteral("TableType=\"VIEW\""), QStringLiteral("TableType=\"CUSTOMVIEW\""),
                                    QStringLiteral("TableType=\"REPORT\""),
                                    QStringLiteral("TableType=\"REPORT\" ReportType=\"custom\""),
                                    QStringLiteral("TableType=\"LINKTABLE\"")};
    QString tables;
    for (int t = 0; t < objects; ++t) {
        const QString kind = t % 10 == 9 ? otherKinds.at((t / 10) % otherKinds.size()) : QStringLiteral("TableType=\"TABLE\"");
        tables += QStringLiteral("<Table TableName=\"Object%1\" %2 Loaded=\"True\">%3</Table>").arg(t).arg(kind, fieldElements);
    }
    const QString path = folder.filePath(QStringLiteral("bench.vxp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("<VexlonProject><Project ProjectName=\"bench\"/><Database DbType=\"ODBC\" DbName=\"bench\">"
                              "%1</Database></VexlonProject>")
                   .arg(tables)
                   .toUtf8());
    return path;
}

inline std::unique_ptr<TMainForm> openedWindow(int objects, int fields)
{
    auto form = std::make_unique<TMainForm>();
    QTemporaryDir folder;
    ModelRoot->OpenProject(projectFile(folder, objects, fields), false);
    ModelProject = ModelRoot->Get_Project();
    ProjectName = QStringLiteral("bench");
    return form;
}

// The floor of a grid fill: the same texts in a plain item model.
inline void fillPlainModel(QStandardItemModel& model, int columnCount, const QList<QStringList>& rows)
{
    model.clear();
    model.setColumnCount(columnCount);
    for (const QStringList& texts : rows) {
        QList<QStandardItem*> items;
        for (const QString& text : texts)
            items << new QStandardItem(text);
        model.appendRow(items);
    }
}

// Column definitions of a table: an id key, then a round of common types.
inline QString columnList(int columns)
{
    static const char* const types[] = {"integer", "varchar(50)", "text", "timestamp", "boolean",
                                        "numeric(12,2)", "bigint", "date", "double precision", "uuid"};
    QString list = QStringLiteral("id serial PRIMARY KEY");
    for (int c = 1; c < columns; ++c)
        list += QStringLiteral(", c%1 %2").arg(c).arg(QLatin1String(types[c % 10]));
    return list;
}

// A schema of its own on the PostgreSQL test server for as long as it lives.
// A server that is not configured or refuses a statement skips the benchmark.
class PostgresSchema
{
public:
    PostgresSchema(benchmark::State& state, const QString& prefix) : m_state(state)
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
        m_name = prefix + QUuid::createUuid().toString(QUuid::Id128).left(8);
        exec(QStringLiteral("CREATE SCHEMA ") + m_name);
    }
    ~PostgresSchema()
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
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;

    void exec(const QString& statement)
    {
        QSqlQuery query(m_db);
        if (!m_state.error_occurred() && !query.exec(statement))
            m_state.SkipWithError(query.lastError().text().toUtf8().constData());
    }
    // Tables prefix1..prefixN; commits every 200 tables, as one transaction of
    // thousands of tables runs out of locks.
    void createTables(const QString& prefix, int count, int columns)
    {
        exec(QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP EXECUTE format('CREATE TABLE %2.%3%s (%4)', i); "
                            "IF i % 200 = 0 THEN COMMIT; END IF; END LOOP; END $$")
                 .arg(count)
                 .arg(m_name, prefix, columnList(columns)));
    }

    const QSqlDatabase& db() const { return m_db; }
    const QString& name() const { return m_name; }

private:
    benchmark::State& m_state;
    QSqlDatabase m_db;
    QString m_name;
};

} // namespace BenchSupport
