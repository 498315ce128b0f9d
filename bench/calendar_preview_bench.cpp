// The calendar settings window's live preview against its 750 ms timer, on the shipped themes:
//   - one redraw as a timer tick makes it (working fonts from the controls, a copy of the 350 x 250
//     sample, DrawCalendar with the theme's pictures), for the "Default" theme and for the largest
//     one, "Large Month 4K" (a 960 x 820 background);
//   - reading a theme's file into the controls (ReadTheme), for the same two themes.
// Each is the median of several repetitions; the share of the 750 ms tick is printed at the end.
#include "DefaultMessages.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/data/tConfig.h"
#include "windows/calendar/ConfigCalendar.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr double kTickMs = 750.0;
TfrmCalendarSettings* window = nullptr;

void Choose(const QString& theme) {
    window->ReadTheme(theme);
    window->CalendarTest();
}

void BM_PreviewRedraw(benchmark::State& state, const QString& theme) {
    Choose(theme);
    for (auto _ : state) {
        window->PreviewPending = true;
        window->objTimerTimer();
        benchmark::DoNotOptimize(window->PreviewBitmap().constBits());
    }
}

void BM_ReadTheme(benchmark::State& state, const QString& theme) {
    for (auto _ : state) window->ReadTheme(theme);
}

BENCHMARK_CAPTURE(BM_PreviewRedraw, Default, QStringLiteral("Default"))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PreviewRedraw, LargeMonth4K, QStringLiteral("Large Month 4K"))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadTheme, Default, QStringLiteral("Default"))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadTheme, LargeMonth4K, QStringLiteral("Large Month 4K"))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median") medians[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians; // milliseconds
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // A program folder with the shipped themes, as a build makes it.
    QTemporaryDir folder;
    const QString source = QStringLiteral(KELBO_SOURCE_DIR "/data/themes");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target =
            folder.path() + QStringLiteral("/themes/") + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    InitConfig(AppConfig);
    SetDefaultMessages();
    AppConfig.AppPath = folder.path() + QLatin1Char('/');
    AppConfig.CalThemeName = QStringLiteral("Default");
    SetScreenSize(QSize(3840, 2160));
    window = new TfrmCalendarSettings();
    window->objTimer->stop(); // the benchmark makes the ticks

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nShare of the %.0f ms preview tick (medians):\n", kTickMs);
    for (const auto& [name, ms] : reporter.medians)
        std::printf("  %-40s %8.3f ms  %6.2f %%\n", name.c_str(), ms, 100.0 * ms / kTickMs);
    benchmark::Shutdown();
    delete window;
    return 0;
}
