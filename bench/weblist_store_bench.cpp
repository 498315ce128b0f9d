// Storing a long list of the web site: a theme list of 100,000 entries (3.8 MB, as many as a list's
// size allows) read into its web table as the downloads window does, against the sqlcipher
// command-line tool inserting the same rows in one transaction. Both run as a process of their own
// started by this one (this program again, with --store), so both pay a process start, the key
// derivation and the opening of the file; the samples alternate which side goes first, and the ratio
// is the median of the per-round ratios with its spread (the aim is <= 2). Our side also reports the
// longest time the program went without answering while it read and stored the list (the aim is
// <= 100 ms).
#include "BenchSupport.h"
#include "DefaultMessages.h"
#include "MakeDatabase.h"
#include "core/Messages.h"
#include "core/Startup.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/web/WebLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kEntries = 100000;
constexpr int kRounds = 7;

QByteArray Date(int i) {
    return QByteArray::number(20240101 + i % 28);
}

// The list the site sends: an id and a date each, the least an entry needs.
QByteArray ListDocument() {
    QByteArray xml = "<themes>";
    for (int i = 0; i < kEntries; ++i)
        xml += "<e><id>" + QByteArray::number(i % 10) + "</id><date>" + Date(i) + "</date></e>";
    return xml + "</themes>";
}

// The same rows as the tool inserts them.
QByteArray ImportScript() {
    QByteArray sql = "PRAGMA key = '" + DatabasePassword() + "';\nBEGIN;\nDELETE FROM web_themes;\n";
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray date = Date(i);
        sql +=
            "INSERT INTO web_themes (id, name, author, file_size, release_date, url_preview, url) VALUES (" +
            QByteArray::number(i % 10) + ",'','','','" + date.left(4) + "-" + date.mid(4, 2) + "-" +
            date.mid(6, 2) + "','','');\n";
    }
    return sql + "COMMIT;\n";
}

// The child process of our side: the list read into the table as the downloads window reads it,
// answering events meanwhile. Writes the longest time without an answer (ms) to gapFile.
int StoreThroughWebLists(const QString& folder, const QString& list, const QString& gapFile) {
    if (!OpenDataModule(folder)) return 2;
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    qint64 longest = 0;
    bool emptied = false;
    const int result = ReadWebList(
        list, kDownloadThemes, emptied, [] {},
        [&] {
            longest = std::max(longest, sinceAnswer.elapsed());
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                            QEventLoop::X11ExcludeTimers);
            sinceAnswer.restart();
            return true;
        });
    delete dataMod;
    dataMod = nullptr;
    QFile gap(gapFile);
    if (!gap.open(QIODevice::WriteOnly)) return 4;
    gap.write(QByteArray::number(longest));
    if (result != 0) std::fprintf(stderr, "the list was not read: %d\n", result);
    return result == 0 ? 0 : 3;
}

int RowsIn(const QString& folder) {
    OpenDataModule(folder);
    dataMod->tabWebThemes.Open();
    const int rows = dataMod->tabWebThemes.RecordCount();
    delete dataMod;
    dataMod = nullptr;
    return rows;
}

bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--store") == 0)
        return StoreThroughWebLists(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                    QString::fromLocal8Bit(argv[4]));
    SetDefaultMessages();

    QTemporaryDir work;
    const QString list = work.filePath(QStringLiteral("themes.xml"));
    const QString script = work.filePath(QStringLiteral("import.sql"));
    const QByteArray document = ListDocument();
    if (document.size() > kMaxWebListSize || !WriteFile(list, document) || !WriteFile(script, ImportScript()))
        return 1;

    // Each side stores into a database of its own, made before its time starts.
    std::vector<double> gaps;
    int made = 0;
    const auto freshDatabase = [&] {
        const QString folder = work.filePath(QString::number(++made));
        QDir().mkpath(folder);
        MakeDatabase({folder + QStringLiteral("/data.db"), {}, {}, {}, {}});
        return folder;
    };
    const auto ours = [&]() -> double {
        const QString folder = freshDatabase();
        const QString gap = folder + QStringLiteral("/gap");
        const double ms = bench::TimedRun(QCoreApplication::applicationFilePath(),
                                          {QStringLiteral("--store"), folder, list, gap});
        QFile file(gap);
        if (ms < 0 || RowsIn(folder) != kEntries || !file.open(QIODevice::ReadOnly)) return -1;
        gaps.push_back(file.readAll().toDouble());
        return ms;
    };
    const auto tool = [&]() -> double {
        const QString folder = freshDatabase();
        const double ms =
            bench::TimedRun(QStringLiteral("sqlcipher"),
                            {QStringLiteral("-bail"), folder + QStringLiteral("/data.db")}, script);
        return ms < 0 || RowsIn(folder) != kEntries ? -1 : ms;
    };
    const bench::Pairs pairs = bench::Alternate(kRounds, ours, tool);
    std::printf("store a list of %d entries (%.1f MB) in one transaction, process start and key derivation "
                "included, %d rounds:\n",
                kEntries, document.size() / 1e6, kRounds);
    bool met = bench::PrintPairs("web list reader", "sqlcipher tool", pairs, bench::AtMost(2.0));
    met &= bench::PrintFigure("longest time without answering", gaps, " ms", bench::AtMost(100));
    return met ? 0 : 1;
}
