// File search and folder-monitor pass against `find` on one tree of 100,000 pictures in 1,000
// folders, with the same name tests. Every round measures the three in a rotating order; the ratios
// are the medians of the per-round ratios, with their spread:
//   inline search / find   at most 1.5
//   monitor pass / find    at most 5   (the monitor's own path: its tick starts the threaded search,
//                                        the finish handler synchronises 1,000 added and 1,000 deleted
//                                        pictures and refreshes the list; timed from the tick to the
//                                        end of the finish handler)
// `find` runs as a process; its start (find on an empty folder, measured the same way in every round)
// is taken off its time, since the program's searches run inside the program.
#include "BenchSupport.h"
#include "DefaultMessages.h"
#include "MakeDatabase.h"
#include "core/Messages.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/search/FindFile.h"
#include "core/search/FolderMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kTop = 10, kSub = 100, kPerFolder = 100; // 1,000 folders of 100 pictures
constexpr int kPictures = kTop * kSub * kPerFolder;
constexpr int kRounds = 7;
const char* const kExtensions[] = {"jpg", "jpeg", "png", "bmp"};

struct Tree {
    QTemporaryDir dir;
    QString root;      // the watched folder, ending in "/"
    QString empty;     // a folder with nothing in it
    QStringList gone;  // listed pictures that are not on disk
    QStringList added; // pictures on disk that are not listed
    std::unique_ptr<TdataMod> data;

    Tree() {
        root = dir.path() + QStringLiteral("/pictures/");
        empty = dir.path() + QStringLiteral("/empty/");
        QDir().mkpath(empty);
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

// The summary the pass shows, caught instead of shown.
struct SummarySink : IBalloonSink {
    QString text;
    void ShowBalloon(const QString&, const QString& t, BalloonIcon, int) override { text = t; }
};

double MsSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

double Timed(const std::function<bool()>& work) {
    QElapsedTimer t;
    t.start();
    if (!work()) {
        std::fprintf(stderr, "a measured run failed or gave a wrong result\n");
        std::exit(1);
    }
    return MsSince(t);
}

// `find` with the monitor's name tests, its list thrown away.
bool RunFind(const QString& root) {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    find.start(QStringLiteral("find"),
               {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("("),
                QStringLiteral("-iname"), QStringLiteral("*.jpg"), QStringLiteral("-o"),
                QStringLiteral("-iname"), QStringLiteral("*.jpeg"), QStringLiteral("-o"),
                QStringLiteral("-iname"), QStringLiteral("*.png"), QStringLiteral("-o"),
                QStringLiteral("-iname"), QStringLiteral("*.bmp"), QStringLiteral(")")});
    return find.waitForFinished(-1) && find.exitStatus() == QProcess::NormalExit && find.exitCode() == 0;
}

int InlineSearch(const QString& root) {
    TFindFile find;
    find.Criteria.Files.SetFileName(QStringLiteral("*.jpg;*.jpeg;*.png;*.bmp"));
    find.Criteria.Files.SetLiteralLocation(true);
    find.Criteria.Files.SetLocation(root);
    int found = 0;
    find.OnFileMatch = [&](TFindFile*, const TFileDetails& d) { found += !d.Name.isEmpty(); };
    find.Execute();
    return found;
}

// One pass of the monitor as the program runs it: the tick, the threaded search, the finish handler.
void MonitorPass(TFolderMonitor& monitor) {
    monitor.objShellVoziridChange();
    monitor.tmrFolderMonTimer();
    while (monitor.tmrFolderMon.isActive() || monitor.objFindMonitor.Busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Print(const char* what, const std::vector<double>& samples, const char* unit, bench::Limit limit = {}) {
    bench::PrintFigure(what, samples, unit, limit);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetDefaultMessages();
    std::fprintf(stderr, "Making the tree of %d pictures...\n", kPictures);
    Tree tree;
    dataMod = tree.data.get(); // the monitor works on the program's data module
    AppConfig.MonitorFolder = tree.root;
    SummarySink summary;
    SetBalloonSink(&summary);
    const QString expectedSummary = QStringLiteral("%1 Wallpapers where added to the list.\r"
                                                   "%2 Wallpapers where removed from the list.")
                                        .arg(tree.added.size())
                                        .arg(tree.gone.size());

    TFolderMonitor monitor;
    MonitorPass(monitor);    // the first listing after start only primes the monitor
    InlineSearch(tree.root); // and a warm page cache for every side

    std::vector<double> findStart, findMs, inlineMs, passMs, inlineRatio, passRatio;
    for (int round = 0; round < kRounds; ++round) {
        double start = 0, find = 0, inl = 0, pass = 0;
        const std::function<void()> sides[] = {
            [&] {
                start = Timed([&] { return RunFind(tree.empty); });
                find = Timed([&] { return RunFind(tree.root); });
            },
            [&] { inl = Timed([&] { return InlineSearch(tree.root) == kPictures; }); },
            [&] {
                tree.Reset();
                summary.text.clear();
                pass = Timed([&] {
                    MonitorPass(monitor);
                    return summary.text == expectedSummary && dataMod->tabFiles.RecordCount() == kPictures;
                });
            },
        };
        for (int i = 0; i < 3; ++i) sides[(round + i) % 3]();
        const double netFind = find - start;
        findStart.push_back(start);
        findMs.push_back(netFind);
        inlineMs.push_back(inl);
        passMs.push_back(pass);
        inlineRatio.push_back(inl / netFind);
        passRatio.push_back(pass / netFind);
    }
    std::printf("%d pictures in %d folders, %d rounds:\n", kPictures, kTop * kSub, kRounds);
    Print("find, its start", findStart, " ms");
    Print("find, start taken off", findMs, " ms");
    Print("inline search", inlineMs, " ms");
    Print("monitor pass", passMs, " ms");
    Print("inline search / find", inlineRatio, "", bench::AtMost(1.5));
    Print("monitor pass / find", passRatio, "", bench::AtMost(5));

    SetBalloonSink(nullptr);
    dataMod = nullptr;
    return 0;
}
