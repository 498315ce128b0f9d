// Database hot paths:
//   - opening data.db and loading the settings;
//   - appending 100,000 rows to "files" in one transaction: the data module against the sqlcipher
//     command-line tool importing the same rows in one transaction. Both run as a process of their
//     own started by this one (this program again, with --append), so both pay a process start, the
//     key derivation and the opening of the file; the samples alternate which side goes first, and
//     the ratio is printed as the median of the per-round ratios with its spread (the aim is <= 1.5);
//   - locating a row by id and counting rows on the 100,000-row list (per call).
#include "BenchSupport.h"
#include "DefaultMessages.h"
#include "MakeDatabase.h"
#include "core/Messages.h"
#include "core/Startup.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kRows = 100000;
constexpr int kRounds = 7;

QString FolderOf(int i) {
    return QStringLiteral("/home/user/Pictures/album %1/").arg(i / 100);
}
QString NameOf(int i) {
    return QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
}

double MsSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// The child process of our side: the program's own data module appends the rows.
int AppendThroughDataModule(const QString& folder) {
    try {
        if (!OpenDataModule(folder)) return 2;
        TTable& files = dataMod->tabFiles;
        files.Open();
        dataMod->cnData.StartTransaction();
        for (int i = 0; i < kRows; ++i) {
            files.Append();
            files.SetField(QStringLiteral("folder"), FolderOf(i));
            files.SetField(QStringLiteral("filename"), NameOf(i));
            files.Post();
        }
        dataMod->cnData.Commit();
        delete dataMod;
        dataMod = nullptr;
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "append failed: %s\n", e.what());
        return 3;
    }
}

int RowsIn(const QString& folder) {
    OpenDataModule(folder);
    dataMod->tabFiles.Open();
    const int rows = dataMod->tabFiles.RecordCount();
    delete dataMod;
    dataMod = nullptr;
    return rows;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--append") == 0) {
        QCoreApplication app(argc, argv);
        return AppendThroughDataModule(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    SetDefaultMessages();

    // Open + load.
    {
        std::vector<double> samples;
        for (int round = 0; round < kRounds; ++round) {
            QTemporaryDir dir;
            MakeDatabase({dir.path() + QStringLiteral("/data.db"), {}, {}, {}, {}});
            QElapsedTimer t;
            t.start();
            OpenDataModule(dir.path());
            LoadConfiguration();
            samples.push_back(MsSince(t));
            delete dataMod;
            dataMod = nullptr;
        }
        bench::PrintFigure("open data.db + LoadConfiguration", samples, " ms");
    }

    // Append 100,000 rows, both sides as processes, alternating.
    QTemporaryDir work;
    const QString script = work.filePath(QStringLiteral("import.sql"));
    {
        QByteArray sql = "PRAGMA key = '" + DatabasePassword() + "';\nBEGIN;\n";
        for (int i = 0; i < kRows; ++i)
            sql += "INSERT INTO files (folder, filename) VALUES ('" + FolderOf(i).toUtf8() + "','" +
                   NameOf(i).toUtf8() + "');\n";
        sql += "COMMIT;\n";
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) || file.write(sql) != sql.size()) return 1;
    }
    std::vector<double> oursMs, toolMs, ratios;
    QString lastOurs;
    for (int round = 0; round < kRounds; ++round) {
        const QString ours = work.filePath(QStringLiteral("ours%1").arg(round));
        const QString tool = work.filePath(QStringLiteral("tool%1").arg(round));
        for (const QString& folder : {ours, tool}) {
            QDir().mkpath(folder);
            MakeDatabase({folder + QStringLiteral("/data.db"), {}, {}, {}, {}});
        }
        double o = 0, c = 0;
        auto runOurs = [&] {
            o = bench::TimedRun(QCoreApplication::applicationFilePath(), {QStringLiteral("--append"), ours});
        };
        auto runTool = [&] {
            c = bench::TimedRun(QStringLiteral("sqlcipher"),
                                {QStringLiteral("-bail"), tool + QStringLiteral("/data.db")}, script);
        };
        if (round % 2 == 0)
            runOurs(), runTool();
        else
            runTool(), runOurs();
        if (o < 0 || c < 0 || RowsIn(ours) != kRows || RowsIn(tool) != kRows) {
            std::fprintf(stderr, "round %d: a side failed or its list is not complete\n", round);
            return 1;
        }
        oursMs.push_back(o);
        toolMs.push_back(c);
        ratios.push_back(o / c);
        lastOurs = ours;
    }
    std::printf("append %d rows in one transaction, process start and key derivation included, %d rounds:\n",
                kRows, kRounds);
    bench::PrintFigure("data module", oursMs, " ms");
    bench::PrintFigure("sqlcipher tool", toolMs, " ms");
    bench::PrintFigure("ratio", ratios, "", bench::AtMost(1.5));

    // Locate by id and count, on the 100,000-row list.
    OpenDataModule(lastOurs);
    TTable& files = dataMod->tabFiles;
    files.Open();
    constexpr int kCalls = 100000;
    QElapsedTimer t;
    t.start();
    long long sum = 0;
    for (int i = 0; i < kCalls; ++i) {
        files.Locate(QStringLiteral("id"), (i * 7919) % kRows + 1);
        sum += files.RecNo();
    }
    const double locateUs = MsSince(t) * 1000.0 / kCalls;
    t.restart();
    for (int i = 0; i < kCalls; ++i) sum += files.RecordCount();
    const double countUs = MsSince(t) * 1000.0 / kCalls;
    std::printf("locate by id: %.3f us per call; record count: %.3f us per call (%lld)\n", locateUs, countUs,
                sum % 10);
    t.restart();
    files.Refresh();
    std::printf("refresh of the %d-row list: %.1f ms\n", files.RecordCount(), MsSince(t));
    delete dataMod;
    dataMod = nullptr;
    return 0;
}
