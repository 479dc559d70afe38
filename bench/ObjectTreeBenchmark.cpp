// What a rebuild of the object tree and the Tables grid costs for a large
// database: BrowseData after connecting or opening a project. Aim: 1,000
// tables in under 300 ms.
//   build-<you>/ObjectTreeBenchmark

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

// A database of `tables` tables with `fields` fields each, the first the key.
class GeneratedDatabase : public TSchemaSource
{
public:
    GeneratedDatabase(int tables, int fields) : m_tables(tables), m_fields(fields) {}

    bool readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&) override
    {
        for (int t = 0; t < m_tables; ++t)
            schema.objects << object(QStringLiteral("Table%1").arg(t, 4, 10, QLatin1Char('0')));
        return true;
    }
    bool readObject(const TSchemaConnection&, const QString& name, TSchemaObject& result, QString&) override
    {
        result = object(name);
        return true;
    }
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject& result, QString&) override
    {
        result = object(QStringLiteral("Query"));
        return true;
    }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString&) override { return true; }

private:
    TSchemaObject object(const QString& name) const
    {
        TSchemaObject o;
        o.name = name;
        o.type = QStringLiteral("TABLE");
        for (int f = 0; f < m_fields; ++f) {
            TSchemaField field;
            field.name = QStringLiteral("Field%1").arg(f);
            field.dataType = f == 0 ? 3 : 202;
            field.primaryKey = f == 0;
            field.attributes = 4;
            o.fields << field;
        }
        return o;
    }
    int m_tables;
    int m_fields;
};

std::unique_ptr<TMainForm> connectedWindow(int tables, int fields)
{
    TMainForm::setModelFactory([tables, fields] {
        return CreateCoKWD([tables, fields]() -> std::unique_ptr<TSchemaSource> {
            return std::make_unique<GeneratedDatabase>(tables, fields);
        });
    });
    auto form = std::make_unique<TMainForm>();
    TMainForm::setModelFactory({});
    ModelRoot->NewProject(QStringLiteral("bench"));
    ModelRoot->Connect(QStringLiteral("db"), QStringLiteral("PostgreSQL"), {}, {}, false, {}, {}, {}, {}, {}, {}, {},
                       {}, {}, {});
    ModelProject = ModelRoot->Get_Project();
    ProjectName = QStringLiteral("bench");
    return form;
}

void BM_BrowseData(benchmark::State& state)
{
    const auto form = connectedWindow(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        form->BrowseData();
    state.counters["nodes"] = double(ObjectNames->count());
}
BENCHMARK(BM_BrowseData)->Args({100, 10})->Args({1000, 10})->Args({1000, 30})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private home and settings store: the window reads and writes its layouts.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    SettingsStore::setFileName(home.path() + QStringLiteral("/Vexlon.ini"));
    // The build folder, where this program lives, is the install folder.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
