// Start-up as a user waits for it: from starting the program on the sample
// project to the window painted with the project open, beside a bare Qt
// window's start to its first paint (the floor), in the same iterations, with
// the shared libraries each had loaded by then. Needs a display (run it under
// xvfb-run):
//   xvfb-run -a build-rel/StartupBenchmark

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Painted
{
    double ms = 0;
    int libraries = 0;
};

// Starts `program` with the first-paint report asked for, in a home of its
// own; how long until it reported, or nothing when it did not.
bool timeToFirstPaint(const QString& program, const QStringList& arguments, Painted& painted)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("VEXLON_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    const QString odbcIni = QCoreApplication::applicationDirPath() + QStringLiteral("/samples/odbc.ini");
    if (!environment.contains(QStringLiteral("ODBCINI")) && QFileInfo::exists(odbcIni))
        environment.insert(QStringLiteral("ODBCINI"), odbcIni);
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return false;
    }
    painted.ms = double(timer.nsecsElapsed()) / 1e6;
    const QList<QByteArray> words = process.readLine().trimmed().split(' ');
    painted.libraries = words.value(1).toInt();
    process.waitForFinished(10000);
    return words.value(0) == "painted";
}

void BM_StartupBesideABareWindow(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display: run it under xvfb-run");
        return;
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const QString sample = folder + QStringLiteral("/samples/sample.vxp");
    double programMs = 0;
    double floorMs = 0;
    Painted program;
    Painted floor;
    for (auto _ : state) {
        if (!timeToFirstPaint(folder + QStringLiteral("/vexlon"), {sample}, program)) {
            state.SkipWithError("the program did not report its first paint");
            return;
        }
        programMs += program.ms;
        state.PauseTiming();
        if (!timeToFirstPaint(folder + QStringLiteral("/BareWindow"), {}, floor)) {
            state.SkipWithError("the bare window did not report its first paint");
            return;
        }
        floorMs += floor.ms;
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["floor_ms"] = floorMs / runs;
    state.counters["ratio"] = floorMs > 0 ? programMs / floorMs : 0.0;
    state.counters["libraries"] = program.libraries;
    state.counters["floor_libraries"] = floor.libraries;
    std::printf("start-up to the sample painted %.0f ms (%d shared libraries), a bare Qt window %.0f ms (%d): "
                "ratio %.2f\n",
                programMs / runs, program.libraries, floorMs / runs, floor.libraries, programMs / floorMs);
}
BENCHMARK(BM_StartupBesideABareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
