// A working day's steps on a database of 2,000 tables of 40 columns and a few
// tables of 500 columns: open the project, fill tree and Tables grid, sort
// the objects, show loaded objects only, walk every field in field order,
// save. Aim: each step well under a second.
//   build-<you>/LargeSchemaBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int Tables = 2000;
constexpr int Columns = 40;
constexpr int WideTables = 5;
constexpr int WideColumns = 500;

QString fieldElements(int fields)
{
    QString elements;
    for (int f = 0; f < fields; ++f)
        elements += QStringLiteral("<Field FieldName=\"Column%1\" FieldSupported=\"True\"%2/>")
                        .arg(f)
                        .arg(f == 0 ? QStringLiteral(" FieldPrimaryKey=\"True\"") : QString());
    return elements;
}

// Objects are written in reverse name order, every other one loaded, so that
// sorting has work to do and the loaded-only filter hides half of them.
QString projectFile(const QTemporaryDir& folder)
{
    const QString narrow = fieldElements(Columns);
    const QString wide = fieldElements(WideColumns);
    QString tables;
    for (int t = Tables + WideTables - 1; t >= 0; --t)
        tables += QStringLiteral("<Table TableName=\"T%1\" TableType=\"TABLE\" Loaded=\"%2\">%3</Table>")
                      .arg(t, 5, 10, QLatin1Char('0'))
                      .arg(t % 2 ? QStringLiteral("True") : QStringLiteral("False"))
                      .arg(t < WideTables ? wide : narrow);
    const QString path = folder.filePath(QStringLiteral("large.vxp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("<VexlonProject><Project ProjectName=\"large\" LoadTablesDynamically=\"True\"/><Database DbType=\"ODBC\" DbName=\"large\">"
                              "%1</Database></VexlonProject>")
                   .arg(tables)
                   .toUtf8());
    return path;
}

struct Session
{
    QTemporaryDir folder;
    QString path = projectFile(folder);
    std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();

    void open()
    {
        ModelRoot->OpenProject(path, false);
        ModelProject = ModelRoot->Get_Project();
        ProjectName = QStringLiteral("large");
    }
};

void BM_Open(benchmark::State& state)
{
    Session session;
    for (auto _ : state) {
        session.open();
        ModelRoot->CloseProject();
    }
}

void BM_BrowseData(benchmark::State& state)
{
    Session session;
    session.open();
    for (auto _ : state)
        session.form->BrowseData();
}

// Presses the default button (Yes) of the next message box, as soon as it shows.
void pressDefaultOfNextMessageBox()
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->defaultButton()) {
                box->defaultButton()->click();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(0);
}

void BM_SortTables(benchmark::State& state)
{
    Session session;
    session.open();
    session.form->BrowseData();
    for (auto _ : state) {
        pressDefaultOfNextMessageBox();
        session.form->dxBarBtnSortTablesClick();
    }
}

void BM_ShowLoadedOnlyOnOff(benchmark::State& state)
{
    Session session;
    session.open();
    session.form->BrowseData();
    for (auto _ : state) {
        session.form->dxBarBtnShowLoadedTablesOnly->setChecked(true);
        session.form->dxBarBtnShowLoadedTablesOnlyClick();
        session.form->dxBarBtnShowLoadedTablesOnly->setChecked(false);
        session.form->dxBarBtnShowLoadedTablesOnlyClick();
    }
}

// What a grid of all objects and their fields reads: every field by index in order.
void BM_WalkFieldsByIndex(benchmark::State& state)
{
    Session session;
    session.open();
    const auto database = ModelProject->Get_Database();
    for (auto _ : state) {
        qint64 fields = 0;
        const auto tables = database->Get_Tables();
        for (int t = 1; t <= tables->Get_Count(); ++t) {
            const auto table = tables->Get_Item(t);
            const auto list = table->Get_Fields();
            for (int f = 1; f <= list->Get_Count(); ++f)
                fields += list->Get_ItemByIndex(f)->Get_FieldOrder() > 0;
        }
        benchmark::DoNotOptimize(fields);
    }
}

void BM_Save(benchmark::State& state)
{
    Session session;
    session.open();
    const QString target = session.folder.filePath(QStringLiteral("saved.vxp"));
    for (auto _ : state)
        ModelRoot->SaveProject(target);
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLoadedOnlyOnOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkFieldsByIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
