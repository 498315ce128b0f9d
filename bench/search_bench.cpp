// File search and folder-monitor pass against `find` on one tree of 100,000 pictures in 1,000
// folders. Prints the two ratios the design aims for:
//   inline search / find          at most 1.5
//   monitor pass / find           at most 5   (scan + synchronisation of 1,000 added, 1,000 deleted)
#include "FindFile.h"
#include "FolderMonitor.h"
#include "MakeDatabase.h"
#include "uData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr int kTop = 10, kSub = 100, kPerFolder = 100; // 1,000 folders of 100 pictures
const char* const kExtensions[] = {"jpg", "jpeg", "png", "bmp"};

struct Tree {
    QTemporaryDir dir;
    QString root;      // the watched folder, ending in "/"
    QStringList gone;  // listed pictures that are not on disk
    QStringList added; // pictures on disk that are not listed
    std::unique_ptr<TdataMod> data;

    Tree() {
        root = dir.path() + QStringLiteral("/pictures/");
        QStringList listed;
        for (int t = 0; t < kTop; ++t)
            for (int s = 0; s < kSub; ++s) {
                const QString folder =
                    root + QStringLiteral("t%1/s%2/").arg(t).arg(s, 3, 10, QLatin1Char('0'));
                QDir().mkpath(folder);
                for (int i = 0; i < kPerFolder; ++i) {
                    const QString name = i == 0 ? QStringLiteral("new_%1.jpg").arg(s)
                                                : QStringLiteral("img_%1.%2").arg(i).arg(kExtensions[i % 4]);
                    QFile file(folder + name);
                    file.open(QIODevice::WriteOnly);
                    (i == 0 ? added : listed) << folder + name;
                }
                gone << folder + QStringLiteral("gone_%1.jpg").arg(s);
            }
        DatabaseRecipe recipe;
        recipe.OutFile = dir.path() + QStringLiteral("/data.db");
        MakeDatabase(recipe);
        data = std::make_unique<TdataMod>();
        data->cnData.DatabaseFileName = recipe.OutFile;
        data->cnData.Password = DatabasePassword();
        data->cnData.Open();
        data->cnData.StartTransaction();
        Insert(listed);
        data->cnData.Commit();
        data->tabFiles.Open();
    }

    void Insert(const QStringList& paths) {
        TStatement insert(data->cnData, QStringLiteral("insert into files (folder, filename) values (?, ?)"));
        for (const QString& path : paths) {
            insert.Reset();
            const int slash = path.lastIndexOf(QLatin1Char('/'));
            insert.BindAll({path.left(slash + 1), path.mid(slash + 1)});
            while (insert.Step()) {
            }
        }
    }

    // Lists the pictures again and drops the added ones, as before the pass.
    void Reset() {
        data->cnData.StartTransaction();
        Insert(gone);
        data->cnData.ExecuteDirect(
            QStringLiteral("delete from files where filename like 'new\\_%' escape '\\'"));
        data->cnData.Commit();
        data->tabFiles.Refresh();
    }
};

Tree* tree = nullptr;

QStringList Scan() {
    TFindFile find;
    find.Criteria.Files.SetFileName(QStringLiteral("*.jpg;*.jpeg;*.png;*.bmp"));
    find.Criteria.Files.SetLiteralLocation(true);
    find.Criteria.Files.SetLocation(tree->root);
    QStringList found;
    find.OnFileMatch = [&](TFindFile*, const TFileDetails& d) { found << d.Location + d.Name; };
    find.Execute();
    return found;
}

void BM_Find(benchmark::State& state) {
    const QByteArray command = "find '" + QFile::encodeName(tree->root) +
                               "' -type f \\( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' -o "
                               "-iname '*.bmp' \\) > /dev/null";
    for (auto _ : state)
        if (std::system(command.constData()) != 0) state.SkipWithError("find failed");
}

void BM_InlineSearch(benchmark::State& state) {
    for (auto _ : state) {
        const QStringList found = Scan();
        if (found.size() != kTop * kSub * kPerFolder) state.SkipWithError("wrong count");
    }
}

void BM_MonitorPass(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        tree->Reset();
        state.ResumeTiming();
        const TSyncCounts counts = TFolderMonitor::SynchronizeList(*tree->data, tree->root, Scan(), {});
        if (counts.Added != tree->added.size() || counts.Removed != tree->gone.size() || counts.Errors != 0 ||
            tree->data->tabFiles.RecordCount() != kTop * kSub * kPerFolder)
            state.SkipWithError("list not exact after the pass");
    }
}

BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InlineSearch)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MonitorPass)->Unit(benchmark::kMillisecond)->Iterations(5);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "Making the tree of %d pictures...\n", kTop * kSub * kPerFolder);
    Tree made;
    tree = &made;
    Scan(); // a warm page cache for both sides
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double find = reporter.times["BM_Find/iterations:10"];
    if (find > 0) {
        std::printf("inline search / find: %.2f (limit 1.5)\n",
                    reporter.times["BM_InlineSearch/iterations:10"] / find);
        std::printf("monitor pass / find:  %.2f (limit 5)\n",
                    reporter.times["BM_MonitorPass/iterations:5"] / find);
    }
    benchmark::Shutdown();
    tree = nullptr;
    return 0;
}
