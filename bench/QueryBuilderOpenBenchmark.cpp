// What opening the query builder dialog costs on a large project: its
// metadata from every loaded table and view, their fields and relations, and
// the tree that shows them. Aim: 1,000 tables of 30 fields in under 500 ms.
//   build-<you>/QueryBuilderOpenBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "objects/frmQueryBuilder.h"
#include "objects/querybuilder/QueryBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

// `tables` tables of `fields` fields; each table after the first is the
// detail of the one before it.
QString largeProject(const QTemporaryDir& folder, int tables, int fields)
{
    QString columns;
    for (int f = 0; f < fields; ++f)
        columns += QStringLiteral("<Field FieldName=\"Column%1\" FieldDataType=\"%2\"/>").arg(f).arg(f == 0 ? 3 : 202);
    QString objects, relations;
    for (int t = 0; t < tables; ++t) {
        objects += QStringLiteral("<Table TableName=\"Item%1\" TableType=\"%2\" Loaded=\"True\">%3</Table>")
                       .arg(t)
                       .arg(t % 20 == 19 ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), columns);
        if (t > 0)
            relations += QStringLiteral("<Relationship MasterTable=\"Item%1\" DetailTable=\"Item%2\"/>").arg(t - 1).arg(t);
    }
    const QString path = folder.filePath(QStringLiteral("large.vxp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("<VexlonProject><Project ProjectName=\"large\"/><Database DbType=\"ODBC\" DbName=\"large\">%1"
                              "</Database>%2</VexlonProject>")
                   .arg(objects, relations)
                   .toUtf8());
    return path;
}

void BM_OpenQueryBuilder(benchmark::State& state)
{
    auto form = std::make_unique<TMainForm>();
    MainForm = form.get();
    TfrmQueryBuilder dialog;
    QTemporaryDir folder;
    ModelRoot->OpenProject(largeProject(folder, int(state.range(0)), int(state.range(1))), false);
    ModelProject = ModelRoot->Get_Project();
    ProjectName = QStringLiteral("large");
    for (auto _ : state)
        dialog.LoadMetadata();
    state.counters["objects"] = double(dialog.FQueryBuilder->metadataTree()->topLevelItemCount());
    MainForm = nullptr;
}
BENCHMARK(BM_OpenQueryBuilder)->Args({100, 30})->Args({1000, 30})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
