// Database hot paths, side by side with the sqlcipher command-line tool in the same run:
//   - opening data.db and loading the settings
//   - appending 100,000 rows to "files" in one transaction through the data module, against the
//     tool importing the same rows in one transaction (the ratio is printed; the aim is <= 1.5)
//   - locating a row by id and counting rows on the 100,000-row list (per call)
#include "ConfigStore.h"
#include "MakeDatabase.h"
#include "Messages.h"
#include "Startup.h"
#include "tConfig.h"
#include "uData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int kRows = 100000;

QString FolderOf(int i) {
    return QStringLiteral("/home/user/Pictures/album %1/").arg(i / 100);
}
QString NameOf(int i) {
    return QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
}

double MsSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

double AppendThroughDataModule(const QString& folder) {
    OpenDataModule(folder);
    TTable& files = dataMod->tabFiles;
    files.Open();
    QElapsedTimer t;
    t.start();
    dataMod->cnData.StartTransaction();
    for (int i = 0; i < kRows; ++i) {
        files.Append();
        files.SetField(QStringLiteral("folder"), FolderOf(i));
        files.SetField(QStringLiteral("filename"), NameOf(i));
        files.Post();
    }
    dataMod->cnData.Commit();
    return MsSince(t);
}

double ImportWithTool(const QString& dbFile) {
    QByteArray script = "PRAGMA key = '" + DatabasePassword() + "';\nBEGIN;\n";
    for (int i = 0; i < kRows; ++i) {
        script += "INSERT INTO files (folder, filename) VALUES ('" + FolderOf(i).toUtf8() + "','" +
                  NameOf(i).toUtf8() + "');\n";
    }
    script += "COMMIT;\n";
    QProcess tool;
    QElapsedTimer t;
    t.start();
    tool.start(QStringLiteral("sqlcipher"), {dbFile});
    if (!tool.waitForStarted()) return -1;
    tool.write(script);
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    return MsSince(t);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetDefaultMessages();

    // Open + load.
    {
        QTemporaryDir dir;
        MakeDatabase({dir.path() + QStringLiteral("/data.db"), {}, {}, {}, {}});
        QElapsedTimer t;
        t.start();
        OpenDataModule(dir.path());
        LoadConfiguration();
        std::printf("open data.db + LoadConfiguration: %.1f ms\n", MsSince(t));
        delete dataMod;
        dataMod = nullptr;
    }

    // Append 100,000 rows.
    QTemporaryDir ours;
    MakeDatabase({ours.path() + QStringLiteral("/data.db"), {}, {}, {}, {}});
    QTemporaryDir tools;
    MakeDatabase({tools.path() + QStringLiteral("/data.db"), {}, {}, {}, {}});
    const double toolMs = ImportWithTool(tools.path() + QStringLiteral("/data.db"));
    const double oursMs = AppendThroughDataModule(ours.path());
    std::printf(
        "append %d rows in one transaction: data module %.1f ms, sqlcipher tool %.1f ms, ratio %.2f\n", kRows,
        oursMs, toolMs, toolMs > 0 ? oursMs / toolMs : 0.0);

    // Locate by id and count, on the 100,000-row list.
    TTable& files = dataMod->tabFiles;
    files.Close();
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
