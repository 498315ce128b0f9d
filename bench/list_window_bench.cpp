// The list window and adding a folder, side by side with their references in one run: each sample is
// a pair of the two sides, the one that goes first alternating, and each ratio is taken from its pair
// (median, minimum and maximum printed; MISSED beside a limit not met):
//   1. opening the list window on 100,000 rows against opening it on 100 rows (aim: <= 1.5);
//   2. adding a folder of 20,000 empty .jpg files through the adding window with the duplicate test
//      on, against `find` listing them plus the sqlcipher tool inserting the same rows in one
//      transaction with the same key (aim: <= 3); then every added row must still be in data.db
//      when the program is killed one second after the adding;
//   3. "Remove selected files" of 50,000 of 100,000 rows against the sqlcipher tool deleting the
//      same ids (aim: < 1.5).
// Runs on the offscreen platform. Usage: list_window_bench [samples]
#include "BenchSupport.h"
#include "DefaultMessages.h"
#include "MakeDatabase.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/Startup.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "windows/list/AddingFiles.h"
#include "windows/list/Config.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// kRemoved is half of kBigList; RemoveSelected and RemovedIds both start at kBigList / 4, so the
// removed block is the middle half, rows 25,000 to 74,999.
constexpr int kBigList = 100000;
constexpr int kSmallList = 100;
constexpr int kFolderFiles = 20000;
constexpr int kRemoved = 50000;

// Nanoseconds divided by 1e6 give fractional milliseconds, e.g. 1,500,000 ns gives 1.5.
double MsSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

void OpenProgramFolder(const QString& folder) {
    // Any data module still open is deleted first, so calling this twice in a row leaves one
    // module, not two.
    delete dataMod;
    dataMod = nullptr;
    // The configuration is reset to its defaults before LoadConfiguration reads the folder's
    // values, so nothing carries over from the previously opened folder.
    InitConfig(AppConfig);
    SetDefaultMessages();
    if (!OpenDataModule(folder)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(folder));
        std::exit(1);
    }
    LoadConfiguration();
    dataMod->tabFiles.Open(); // as start-up does
}

void CloseProgramFolder() {
    // Windows are closed and pending deferred deletions are run while dataMod still exists; only
    // then is the module deleted.
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete dataMod;
    dataMod = nullptr;
}

// A program folder whose list holds rows rows, all naming one real picture.
void MakeListFolder(const QString& folder, int rows, const QString& picture) {
    QDir().mkpath(folder);
    MakeDatabase({folder + QStringLiteral("/data.db"), {}, {}, {}, {}});
    OpenProgramFolder(folder);
    TDatabase& db = dataMod->cnData;
    // All rows go in one transaction and are committed together.
    db.StartTransaction();
    TStatement insert(db, QStringLiteral("insert into files (folder, filename) values (?, ?)"));
    const QString dir = QFileInfo(picture).absolutePath() + QLatin1Char('/');
    for (int i = 0; i < rows; ++i) {
        // The statement is reset before each new pair of bindings so it can be stepped again.
        insert.Reset();
        insert.Bind(1, dir);
        // Odd i names the real picture and even i names a "gone N.jpg" file that is not on disk,
        // so half of the rows, e.g. 50 of 100, point at a readable file.
        insert.Bind(2, i % 2 ? QFileInfo(picture).fileName() : QStringLiteral("gone %1.jpg").arg(i));
        insert.Step();
    }
    db.Commit();
    // The window opens on a row that names the picture, so both sides read one thumbnail.
    SetConfigValue(QStringLiteral("WALLPAPER_LAST_ID"), QString::number(rows / 2 + 2));
    CloseProgramFolder();
}

// The time runs from constructing the window to its first synchronous repaint; closing and freeing
// it are not counted.
double OpenListWindow(const QString& folder) {
    OpenProgramFolder(folder);
    QElapsedTimer t;
    t.start();
    auto* window = new TfrmConfig();
    window->show();
    window->repaint();
    const double ms = MsSince(t);
    CloseProgramFolder();
    return ms;
}

// The adding window takes its folder, mask, subfolder and duplicate settings from AppConfig, so
// they are set before it is constructed.
double AddThroughWindow(const QString& folder, const QString& pictures) {
    OpenProgramFolder(folder);
    AppConfig.SelectedPath = pictures;
    AppConfig.FileMask = QStringLiteral("*.jpg;*.jpeg;*.png;*.bmp");
    AppConfig.IncludeSubfolders = QStringLiteral("1");
    AppConfig.AllowDuplicates = QStringLiteral("0");
    QElapsedTimer t;
    t.start();
    auto* window = new TfrmAddingFiles();
    QPointer<TfrmAddingFiles> alive(window);
    window->show();
    while (alive && alive->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = MsSince(t);
    TQuery count(dataMod->cnData);
    count.SetSQL(QStringLiteral("select count(*) n from files"));
    count.Open();
    // The folder is a fresh copy of the empty database, so exactly kFolderFiles rows must exist;
    // any other count ends the run with exit code 1.
    if (count.FieldByName(QStringLiteral("n")).toInt() != kFolderFiles) {
        std::fprintf(stderr, "the adding window added %d rows\n",
                     count.FieldByName(QStringLiteral("n")).toInt());
        std::exit(1);
    }
    CloseProgramFolder();
    return ms;
}

QByteArray KeyPragma() {
    QByteArray key = DatabasePassword();
    // Single quotes are doubled so the key stays inside one SQL string literal, e.g. ab'c becomes
    // 'ab''c'.
    key.replace('\'', "''");
    return "PRAGMA key = '" + key + "';\n";
}

// The measured time includes starting the process; -1 means sqlcipher could not start. Errors it
// prints are passed on, but the time is still returned.
double RunTool(const QString& database, const QByteArray& script) {
    QProcess tool;
    QElapsedTimer t;
    t.start();
    tool.start(QStringLiteral("sqlcipher"), {database});
    if (!tool.waitForStarted()) return -1;
    tool.write(script);
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    const QByteArray errors = tool.readAllStandardError();
    if (!errors.isEmpty()) std::fprintf(stderr, "sqlcipher: %s\n", errors.constData());
    return MsSince(t);
}

// Same quoting as KeyPragma, but on the UTF-8 text, so folder names with spaces or quotes stay one
// literal.
QByteArray Quoted(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace('\'', "''");
    return '\'' + bytes + '\'';
}

// find matches only *.jpg, while the adding window's mask also takes jpeg, png and bmp; every file
// made in main is a .jpg, so both sides see the same 20,000 files.
double FindAndInsertWithTool(const QString& database, const QString& pictures) {
    QElapsedTimer t;
    t.start();
    QProcess find;
    find.start(QStringLiteral("find"), {pictures, QStringLiteral("-type"), QStringLiteral("f"),
                                        QStringLiteral("-iname"), QStringLiteral("*.jpg")});
    find.waitForFinished(-1);
    // The output ends with a newline, so the split leaves an empty last element, which the loop
    // skips.
    const QList<QByteArray> paths = find.readAllStandardOutput().split('\n');
    QByteArray script = KeyPragma() + "BEGIN;\n";
    for (const QByteArray& path : paths) {
        if (path.isEmpty()) continue;
        const QString file = QString::fromUtf8(path);
        // The folder keeps its trailing slash, as in MakeListFolder, e.g. ".../album
        // 3/IMG_03000.jpg" gives folder ".../album 3/" and filename "IMG_03000.jpg".
        const int slash = file.lastIndexOf(QLatin1Char('/'));
        script += "INSERT INTO files (folder, filename) VALUES (" + Quoted(file.left(slash + 1)) + "," +
                  Quoted(file.mid(slash + 1)) + ");\n";
    }
    script += "COMMIT;\n";
    // The listing time covers find and building the script; RunTool adds the time sqlcipher takes
    // to run it.
    const double listing = MsSince(t);
    return listing + RunTool(database, script);
}

std::vector<qint64> RemovedIds() {
    // The rows a user selects with one shift-click: the middle half of the list.
    std::vector<qint64> ids;
    // Row r is taken to have id r + 1, so rows 25,000 to 74,999 give ids 25,001 to 75,000.
    for (int row = kBigList / 4; row < kBigList / 4 + kRemoved; ++row) ids.push_back(row + 1);
    return ids;
}

double RemoveSelected(const QString& folder) {
    OpenProgramFolder(folder);
    auto* window = new TfrmConfig();
    window->show();
    QItemSelectionModel* selection = window->grdFiles->selectionModel();
    const QAbstractItemModel* model = window->grdFiles->model();
    // Columns 0 to 1 of the same rows RemovedIds names; ClearAndSelect replaces whatever selection
    // the window opened with.
    selection->select(
        QItemSelection(model->index(kBigList / 4, 0), model->index(kBigList / 4 + kRemoved - 1, 1)),
        QItemSelectionModel::ClearAndSelect);
    // The timer starts after the selection is made, so only the removal and the repaint that
    // follows it are measured.
    QElapsedTimer t;
    t.start();
    window->cmdRemoveFilesClick();
    window->repaint();
    const double ms = MsSince(t);
    // 100,000 minus 50,000 rows must remain, otherwise the run stops with exit code 1.
    if (dataMod->tabFiles.RecordCount() != kBigList - kRemoved) {
        std::fprintf(stderr, "remove selected left %d rows\n", dataMod->tabFiles.RecordCount());
        std::exit(1);
    }
    CloseProgramFolder();
    return ms;
}

double DeleteWithTool(const QString& database) {
    // All 50,000 ids go into one DELETE with an IN list, run as a single statement.
    QByteArray script = KeyPragma() + "DELETE FROM files WHERE id IN (";
    bool first = true;
    for (qint64 id : RemovedIds()) {
        if (!first) script += ',';
        script += QByteArray::number(id);
        first = false;
    }
    script += ");\n";
    return RunTool(database, script);
}

void CopyDatabase(const QString& from, const QString& toFolder) {
    QDir().mkpath(toFolder);
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(toFolder + QStringLiteral("/data.db"));
    QFile::copy(from, toFolder + QStringLiteral("/data.db"));
}

// The child of the kill check: adds the folder, waits a second, and is killed.
int AddThenBeKilled(const QString& folder, const QString& pictures) {
    OpenProgramFolder(folder);
    AppConfig.SelectedPath = pictures;
    // Only the mask differs from AddThroughWindow, and no row count is checked here; the parent
    // process checks it after the kill.
    AppConfig.FileMask = QStringLiteral("*.jpg");
    AppConfig.IncludeSubfolders = QStringLiteral("1");
    AppConfig.AllowDuplicates = QStringLiteral("0");
    auto* window = new TfrmAddingFiles();
    QPointer<TfrmAddingFiles> alive(window);
    window->show();
    while (alive && alive->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer second;
    second.start();
    while (second.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::raise(SIGKILL);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be set before QApplication is constructed, since the platform plugin is
    // chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    // Without this, closing the last window between samples would make the application quit.
    QApplication::setQuitOnLastWindowClosed(false);
    SetScreenSize(QSize(1920, 1080));
    const QStringList args = app.arguments();
    // This is the child run started by the kill check below, with the program folder and the
    // pictures folder as its arguments.
    if (args.value(1) == QLatin1String("--add-then-be-killed"))
        return AddThenBeKilled(args.value(2), args.value(3));
    // A missing or non-numeric argument gives 5 samples, and fewer than 3 are raised to 3, e.g.
    // "2" gives 3 and "abc" gives 5.
    const int samples = std::max(3, args.value(1).toInt() > 0 ? args.value(1).toInt() : 5);

    QTemporaryDir work;
    const QString root = work.path();
    QDir().mkpath(root + QStringLiteral("/pictures"));
    const QString picture = root + QStringLiteral("/pictures/photo.jpg");
    QImage photo(1920, 1080, QImage::Format_RGB32);
    photo.fill(QColor(40, 90, 160));
    photo.save(picture, "JPEG", 90);

    // 1. Opening the list window.
    MakeListFolder(root + QStringLiteral("/big"), kBigList, picture);
    MakeListFolder(root + QStringLiteral("/small"), kSmallList, picture);
    // These two openings are not timed; they only warm up both folders before the paired samples.
    OpenListWindow(root + QStringLiteral("/small")); // warm-up
    OpenListWindow(root + QStringLiteral("/big"));
    std::printf("open the list window (%d samples):\n", samples);
    bool met = bench::PrintPairs("100,000 rows", "100 rows",
                                 bench::Alternate(
                                     samples, [&] { return OpenListWindow(root + QStringLiteral("/big")); },
                                     [&] { return OpenListWindow(root + QStringLiteral("/small")); }),
                                 bench::AtMost(1.5));

    // 2. Adding a folder of 20,000 empty pictures (in 20 folders).
    const QString folderToAdd = root + QStringLiteral("/to add");
    // i / 1000 picks one of 20 albums, created at its first file; the name is padded to five
    // digits, e.g. i = 7 gives "album 0/IMG_00007.jpg". Opening for writing creates an empty file.
    for (int i = 0; i < kFolderFiles; ++i) {
        const QString sub = folderToAdd + QStringLiteral("/album %1/").arg(i / 1000);
        if (i % 1000 == 0) QDir().mkpath(sub);
        QFile file(sub + QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
    }
    const QString empty = root + QStringLiteral("/empty.db");
    // Each sample copies this empty database into its own folder, so every add starts from an
    // empty list.
    MakeDatabase({empty, {}, {}, {}, {}});
    int added = 0, inserted = 0;
    std::printf("add a folder of %d files (%d samples):\n", kFolderFiles, samples);
    met &= bench::PrintPairs(
        "adding window", "find + sqlcipher",
        bench::Alternate(
            samples,
            [&] {
                const QString ours = root + QStringLiteral("/add-ours-%1").arg(added++);
                CopyDatabase(empty, ours);
                return AddThroughWindow(ours, folderToAdd);
            },
            [&] {
                const QString theirs = root + QStringLiteral("/add-tool-%1").arg(inserted++);
                CopyDatabase(empty, theirs);
                // The tool is given the database file itself, while AddThroughWindow is given the
                // program folder.
                return FindAndInsertWithTool(theirs + QStringLiteral("/data.db"), folderToAdd);
            }),
        bench::AtMost(3));

    // ... and killed one second later: every row is there.
    const QString killed = root + QStringLiteral("/killed");
    CopyDatabase(empty, killed);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The same executable runs in child mode, and its output goes to this process's channels.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--add-then-be-killed"), killed, folderToAdd});
    child.waitForFinished(-1);
    OpenProgramFolder(killed);
    // A crash exit is reported as "killed"; the rows counted are whatever the killed child left in
    // data.db.
    const bool allThere = dataMod->tabFiles.RecordCount() == kFolderFiles;
    std::printf("killed one second after adding (%s): %d of %d rows in data.db%s\n",
                child.exitStatus() == QProcess::CrashExit ? "killed" : "not killed",
                dataMod->tabFiles.RecordCount(), kFolderFiles, allThere ? "" : "  MISSED");
    met &= allThere;
    CloseProgramFolder();

    // 3. Remove selected: 50,000 of 100,000 rows.
    const QString template100k = root + QStringLiteral("/big/data.db");
    int removed = 0, deleted = 0;
    std::printf("remove %d selected rows of %d (%d samples):\n", kRemoved, kBigList, samples);
    met &= bench::PrintPairs("list window", "sqlcipher",
                             bench::Alternate(
                                 samples,
                                 [&] {
                                     const QString ours =
                                         root + QStringLiteral("/remove-ours-%1").arg(removed++);
                                     CopyDatabase(template100k, ours);
                                     return RemoveSelected(ours);
                                 },
                                 [&] {
                                     const QString theirs =
                                         root + QStringLiteral("/remove-tool-%1").arg(deleted++);
                                     CopyDatabase(template100k, theirs);
                                     return DeleteWithTool(theirs + QStringLiteral("/data.db"));
                                 }),
                             bench::Below(1.5));
    // The exit code is 0 only when every limit above was met and every added row survived the
    // kill.
    return met ? 0 : 1;
}
