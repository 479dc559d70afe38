// What "&Advanced" on the Security tab costs on a large project: every
// object's security text read and the advanced security dialog filled and
// shown, then every answer written back to the model. Aims: 1,000 objects
// with 10 levels shown in under 500 ms and written back in under 300 ms.
//   build-<you>/AdvancedSecurityExchangeBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "objects/AdvancedSecurityExchange.h"
#include "objects/frmAdvSecu.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// `objects` tables of five fields, each with a security text of `levels`
// levels, and a user table whose login name and password fields are chosen.
QString largeProject(const QTemporaryDir& folder, int objects, int levels)
{
    TUserLevelList defaults;
    for (int l = 0; l < levels; ++l)
        defaults.append({l == 0 ? QStringLiteral("Default") : QStringLiteral("Level%1").arg(l), 8 + l});
    const QString security = TTableSecurity::format(defaults).toHtmlEscaped().replace(QLatin1Char('"'), "&quot;");
    QString columns;
    for (int f = 0; f < 5; ++f)
        columns += QStringLiteral("<Field FieldName=\"Column%1\" FieldDataType=\"%2\"/>").arg(f).arg(f == 0 ? 3 : 202);
    QString tables = QStringLiteral("<Table TableName=\"users\" TableType=\"TABLE\" Loaded=\"True\">"
                                    "<Field FieldName=\"id\" FieldDataType=\"3\"/>"
                                    "<Field FieldName=\"login\" FieldDataType=\"202\"/>"
                                    "<Field FieldName=\"pwd\" FieldDataType=\"202\"/></Table>");
    for (int o = 0; o < objects; ++o)
        tables += QStringLiteral("<Table TableName=\"Item%1\" TableType=\"%2\" Loaded=\"True\" TableSecurity=\"%3\" "
                                 "AnonymousPermissions=\"8\">%4</Table>")
                      .arg(o)
                      .arg(o % 10 == 9 ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), security, columns);
    const QString path = folder.filePath(QStringLiteral("large.vxp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("<VexlonProject><Project ProjectName=\"large\" SecurityType=\"Use Table\" "
                              "SecurityTable=\"users\" LoginNameField=\"login\" PasswordField=\"pwd\" "
                              "PasswordExpiryDays=\"30\"/>"
                              "<Database DbType=\"ODBC\" DbName=\"large\" DefaultUserLevels=\"%1\">%2</Database>"
                              "</VexlonProject>")
                   .arg(security, tables)
                   .toUtf8());
    return path;
}

// The main window over the large project, its object list filled as browsing fills it.
struct LargeSecurityProject
{
    LargeSecurityProject(int objects, int levels)
    {
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->OpenProject(largeProject(folder, objects, levels), false);
        ModelProject = ModelRoot->Get_Project();
        ProjectName = QStringLiteral("large");
        form->BrowseData();
    }
    ~LargeSecurityProject()
    {
        MainForm = nullptr;
        form.reset();
        ModelProject.reset();
        ProjectName.clear();
    }

    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
};

void AdvancedShowsTheDialogFilledFromEveryObject(benchmark::State& state)
{
    LargeSecurityProject project(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        AdvancedSecurityExchange exchange(*project.form);
        exchange.CollectObjects();
        TfrmAdvSecu dialog(*project.form);
        exchange.Load(dialog);
        dialog.show();
        dialog.hide();
    }
}
BENCHMARK(AdvancedShowsTheDialogFilledFromEveryObject)->Args({1000, 10})->Unit(benchmark::kMillisecond);

void AdvancedWritesTheAnswersBack(benchmark::State& state)
{
    LargeSecurityProject project(int(state.range(0)), int(state.range(1)));
    AdvancedSecurityExchange exchange(*project.form);
    exchange.CollectObjects();
    TfrmAdvSecu dialog(*project.form);
    exchange.Load(dialog);
    dialog.show();
    bool written = true;
    for (auto _ : state)
        written = exchange.Save(dialog) && written;
    dialog.hide();
    if (!written)
        state.SkipWithError("the write-back refused an answer");
}
BENCHMARK(AdvancedWritesTheAnswersBack)->Args({1000, 10})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
