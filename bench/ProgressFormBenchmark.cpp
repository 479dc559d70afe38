// The generation log window under a long run: 10,000 lines, as a generation
// script over a large project prints them (green percentages, file names, a
// red line now and then), into a shown window. The goal is under one second.

#include "BenchSupport.h"
#include "generation/ChildProcess.h"
#include "generation/ProgressForm.h"

#include <QString>

namespace {

constexpr int LineCount = 10000;

QString Line(int Index)
{
    if (Index % 500 == 499)
        return QStringLiteral("Error: Views/Table%1/Table%1List.cshtml: template failed").arg(Index);
    return QStringLiteral("\x1b[32m%1%\x1b[0m Views/Table%2/Table%2List.cshtml").arg(Index * 100 / LineCount).arg(Index);
}

void BM_LogWindowTakesTenThousandLines(benchmark::State& state)
{
    for (auto _ : state) {
        TProgressForm form;
        form.show();
        for (int i = 0; i < LineCount; ++i)
            form.AddMessageToConsole(Line(i), ftNormal);
        benchmark::DoNotOptimize(form.HasError);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_LogWindowTakesTenThousandLines)->Unit(benchmark::kMillisecond);

// The line rules alone, without the window.
void BM_LineRulesOfTenThousandLines(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < LineCount; ++i)
            benchmark::DoNotOptimize(TProgressForm::FormatLogLine(Line(i), ftNormal));
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_LineRulesOfTenThousandLines)->Unit(benchmark::kMillisecond);

// The same lines from a real child, through the runner's line splitting.
void BM_ChildOutputOfTenThousandLinesReachesTheWindow(benchmark::State& state)
{
    const QString script = QStringLiteral(
        "for (let i = 0; i < %1; i++) console.log('\\x1b[32m' + Math.floor(i / 100) + '%\\x1b[0m Views/T' + i + '.cshtml');")
                               .arg(LineCount);
    for (auto _ : state) {
        TProgressForm form;
        form.show();
        TChildProcess child;
        child.Run(QStringLiteral("node"), {QStringLiteral("-e"), script}, QString(),
                  [&form](const QString& line) { form.AddMessageToConsole(line, ftNormal); });
        benchmark::DoNotOptimize(form.Percent);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_ChildOutputOfTenThousandLinesReachesTheWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
