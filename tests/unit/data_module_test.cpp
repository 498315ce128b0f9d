// The data module over the real encrypted database: the shared cursor of the wallpaper list, the
// free SQL, and how data.db is opened (password, exclusive, never created).
#include "ProgramFolder.h"
#include "Recorders.h"
#include "TestFiles.h"
#include "core/Startup.h"
#include "core/data/uData.h"

#include "core/data/tConfig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

// SQLITE_HAS_CODEC is defined before the sqlcipher header so that the header exposes its codec
// declarations; the "plain SQLite" case below uses only sqlite3_open, exec and close to write an
// unencrypted file.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// Each test gets a fresh program folder with the data module opened on it, and all its moves and
// edits go through the one shared cursor of dataMod->tabFiles.
class FilesTable : public ::testing::Test {
protected:
    // Opened before every test, so each test starts with an empty files table, as
    // EmptyTableStandsAtBothEnds checks.
    void SetUp() override { folder.OpenDataModule(); }
    TTable& files() { return dataMod->tabFiles; }
    // Append, SetField and Post in that order insert one row, and the cursor then stands on the
    // new row; the tests read "id" right after Add and rely on this.
    void Add(const QString& dir, const QString& name) {
        files().Append();
        files().SetField("folder", dir);
        files().SetField("filename", name);
        files().Post();
    }
    QString Current() { return files().FieldAsString("filename"); }
    // Every row's file name in the table's order (the cursor ends on the last row).
    QStringList Names() {
        QStringList names;
        // Next from the last row sets Eof but keeps that row, so this loop collects each row
        // exactly once.
        for (files().First(); !files().Eof(); files().Next()) names << Current();
        return names;
    }
    TestProgramFolder folder;
};

// An empty table is at both ends at once, and RecNo is 0; neither Next nor Locate changes that.
TEST_F(FilesTable, EmptyTableStandsAtBothEnds) {
    EXPECT_EQ(files().RecordCount(), 0);
    EXPECT_EQ(files().RecNo(), 0);
    EXPECT_TRUE(files().Eof());
    EXPECT_TRUE(files().Bof());
    files().Next();
    EXPECT_TRUE(files().Eof());
    EXPECT_FALSE(files().Locate("id", 1));
}

TEST_F(FilesTable, NavigationAndEndFlagsFollowTheOrderRowsWereAdded) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Add("/p/", name);
    files().First();
    EXPECT_EQ(Current(), "a.jpg");
    EXPECT_TRUE(files().Bof());
    EXPECT_FALSE(files().Eof());
    files().Next();
    files().Next();
    EXPECT_EQ(Current(), "c.jpg");
    // RecNo counts from 1, so the third row added reports 3.
    EXPECT_EQ(files().RecNo(), 3);
    EXPECT_FALSE(files().Eof()); // standing on the last row is not the end yet
    files().Next();
    EXPECT_TRUE(files().Eof()); // a move past the last row is
    EXPECT_EQ(Current(), "c.jpg");
    files().Prior();
    EXPECT_FALSE(files().Eof());
    EXPECT_EQ(Current(), "b.jpg");
    files().Prior();
    files().Prior();
    EXPECT_TRUE(files().Bof());
    EXPECT_EQ(Current(), "a.jpg");
    // MoveBy returns how far it actually moved: from the first of three rows, a move of 5 stops
    // after 2 at the last row and sets Eof.
    EXPECT_EQ(files().MoveBy(5), 2);
    EXPECT_TRUE(files().Eof());
    files().First();
    EXPECT_EQ(files().MoveBy(1), 1);
    EXPECT_EQ(Current(), "b.jpg");
    // Last lands on the final row and already reports Eof, unlike reaching that row with Next
    // above.
    files().Last();
    EXPECT_TRUE(files().Eof());
    EXPECT_EQ(Current(), "c.jpg");
}

TEST_F(FilesTable, LocateMovesOnlyWhenFoundAndClearsTheEnd) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Add("/p/", name);
    // The id of the second row is read through the cursor, because the database gives the ids and
    // they are not known beforehand.
    const int idOfB = [&] {
        files().First();
        files().Next();
        return files().FieldAsInteger("id");
    }();
    files().Last();
    files().Next();
    ASSERT_TRUE(files().Eof());
    EXPECT_FALSE(files().Locate("id", 9999));
    EXPECT_TRUE(files().Eof()); // a failed search leaves cursor and flags alone
    EXPECT_EQ(Current(), "c.jpg");
    EXPECT_TRUE(files().Locate("id", idOfB));
    EXPECT_FALSE(files().Eof());
    EXPECT_EQ(Current(), "b.jpg");
    // Locate matches the integer id column against a string value as well as against an integer.
    EXPECT_TRUE(files().Locate("id", QString::number(idOfB))); // the text of a number finds it too
}

// After the highest id is deleted, the next insert still gets a larger id, so a deleted id is not
// handed out again.
TEST_F(FilesTable, IdsAreAssignedByTheDatabaseAndNeverReused) {
    Add("/p/", "a.jpg");
    Add("/p/", "b.jpg");
    files().Last();
    const int last = files().FieldAsInteger("id");
    files().Delete();
    Add("/p/", "c.jpg");
    EXPECT_GT(files().FieldAsInteger("id"), last);
}

// Delete leaves the cursor on the next row. When the last row goes, the cursor falls back to the
// new last row (a.jpg after c.jpg), and deleting the only row leaves an empty table at Eof.
TEST_F(FilesTable, DeleteMovesToTheFollowingRow) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Add("/p/", name);
    files().First();
    files().Next();
    files().Delete();
    EXPECT_EQ(Current(), "c.jpg");
    EXPECT_EQ(files().RecordCount(), 2);
    files().Delete();
    EXPECT_EQ(Current(), "a.jpg");
    files().Delete();
    EXPECT_TRUE(files().IsEmpty());
    EXPECT_TRUE(files().Eof());
}

TEST_F(FilesTable, RowsDeletedByIdGoTogetherOrNotAtAll) {
    QList<int> ids;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
        Add("/p/", name);
        ids << files().FieldAsInteger("id");
    }
    // Reads the file through a separate query rather than the cursor. It shows what is stored,
    // ordered by id, as one space-separated string, which is empty when there are no rows.
    auto stored = [] {
        TQuery q(dataMod->cnData);
        q.SetSQL("select group_concat(filename, ' ') names from (select filename from files order by id)");
        q.Open();
        return q.FieldByName("names").toString();
    };
    // Ids in any order, twice, or no longer listed: each listed row goes once; the cursor stands on
    // the row after the last one deleted.
    files().First();
    // ids[3] (d.jpg) is listed twice, with ids[1] (b.jpg) and an id that never existed: two rows
    // go, and the return value counts only the distinct rows deleted.
    EXPECT_EQ(files().DeleteRowIds({ids[3], ids[1], ids[3], 999999}), 2);
    EXPECT_EQ(stored(), "a.jpg c.jpg e.jpg f.jpg");
    EXPECT_EQ(files().RecordCount(), 4);
    EXPECT_EQ(Current(), "e.jpg");
    // ids[5] is f.jpg, now fourth of a, c, e and f.
    EXPECT_TRUE(files().Locate("id", ids[5]));
    EXPECT_EQ(files().RecNo(), 4);
    // The last rows: the new last row.
    EXPECT_EQ(files().DeleteRowIds({ids[4], ids[5]}), 2);
    // After e.jpg and f.jpg go, the cursor falls to c.jpg, the new last row, and Eof is set.
    EXPECT_EQ(Current(), "c.jpg");
    EXPECT_TRUE(files().Eof());

    // One row the database refuses to delete: none of them goes, in the file or in memory.
    dataMod->cnData.ExecuteDirect("CREATE TRIGGER keep BEFORE DELETE ON files WHEN OLD.filename = 'c.jpg' "
                                  "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // The trigger aborts the delete of c.jpg, so the whole call throws; a.jpg, deleted in the same
    // call, is still in the file and in the table's rows.
    EXPECT_THROW(files().DeleteRowIds({ids[0], ids[2]}), EDatabaseError);
    // No transaction is left open after the failure, so later statements do not run inside it.
    EXPECT_FALSE(dataMod->cnData.InTransaction());
    EXPECT_EQ(stored(), "a.jpg c.jpg");
    EXPECT_EQ(files().RecordCount(), 2);
    dataMod->cnData.ExecuteDirect("DROP TRIGGER keep");
    EXPECT_EQ(files().DeleteRowIds({ids[0], ids[2]}), 2);
    EXPECT_TRUE(files().IsEmpty());
    EXPECT_EQ(stored(), "");
}

// Changes made through another query on the same connection reach the cursor only through Refresh.
TEST_F(FilesTable, RefreshSeesSqlChangesAndKeepsTheCurrentRow) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Add("/p/", name);
    files().First();
    files().Next();
    const int idOfB = files().FieldAsInteger("id");
    TQuery& query = dataMod->qryQuery;
    query.SetSQL("insert into files (folder, filename) values (?, ?)", {"/q/", "d.jpg"});
    EXPECT_EQ(query.ExecSQL(), 1);
    query.SetSQL("delete from files where filename = ?", {"a.jpg"});
    query.ExecSQL();
    EXPECT_EQ(Names(), QStringList({"a.jpg", "b.jpg", "c.jpg"})); // not yet seen
    files().Locate("id", idOfB);
    // Refresh reloads the rows and puts the cursor back on the same id, which is now at RecNo 1
    // because a.jpg is gone.
    files().Refresh();
    EXPECT_EQ(files().FieldAsInteger("id"), idOfB);
    EXPECT_EQ(files().RecNo(), 1);
    EXPECT_EQ(Names(), QStringList({"b.jpg", "c.jpg", "d.jpg"}));
    files().Locate("id", idOfB);
    // The current row itself deleted: the cursor stays at the same position.
    query.SetSQL("delete from files where id = ?", {idOfB});
    query.ExecSQL();
    // When the current row itself has been deleted, Refresh keeps the position number instead:
    // RecNo stays 1, and that place now holds c.jpg.
    files().Refresh();
    EXPECT_EQ(files().RecNo(), 1);
    EXPECT_EQ(Current(), "c.jpg");
}

TEST_F(FilesTable, NamesRoundTripUnchangedAndSqlTakesThemAsValues) {
    // The folder names hold quotes, percent signs, underscores, non-ASCII letters and SQL text.
    // Each file name is the six characters after the leading slash, followed by a single and a
    // double quote.
    const QStringList folders = {"/pics/it's 100% \"mine\"/", "/fotos/año_ñ; drop table files;--/", "/x/%_/"};
    for (const QString& f : folders) Add(f, f.mid(1, 6) + "'\".jpg");
    TQuery& query = dataMod->qryQuery;
    for (const QString& f : folders) {
        // Bound as parameters, the names each match exactly one row; pasted into the SQL text,
        // their quotes would break the statement.
        query.SetSQL("select count(*) cuenta from files where folder = ? and filename = ?",
                     {f, f.mid(1, 6) + "'\".jpg"});
        query.Open();
        EXPECT_EQ(query.FieldByName("cuenta").toInt(), 1) << f.toStdString();
    }
    // Closing and reopening the database proves the text survived in the file itself, not just in
    // the rows held in memory.
    dataMod->cnData.Close();
    folder.OpenDataModule();
    files().First();
    for (const QString& f : folders) {
        EXPECT_EQ(files().FieldAsString("folder"), f);
        files().Next();
    }
}

// qryQuery2 still carries its design-time SQL text; opening it without setting new SQL throws
// EDatabaseError rather than returning rows.
TEST_F(FilesTable, TheDesignTextOfAQueryIsNeverSent) {
    TQuery& query = dataMod->qryQuery2;
    EXPECT_EQ(query.SQL, "select * from dual");
    EXPECT_THROW(query.Open(), EDatabaseError); // there is no table "dual": it would fail loudly
}

// Opening data.db -------------------------------------------------------------------------------

class OpeningTheDatabase : public ::testing::Test {
protected:
    // Each test creates dataMod through OpenDataModule. Deleting it here and clearing the password
    // variable keeps one test's database and password from reaching the next test.
    void TearDown() override {
        delete dataMod;
        dataMod = nullptr;
        qunsetenv("KELBO_DB_PASSWORD");
    }
    RecordingMessageBoxes boxes;
};

TEST_F(OpeningTheDatabase, BadFilesGiveTheStartupErrorAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(const QString& file)> make;
    };
    // Five kinds of bad data.db, each made in its own temporary folder: no file, junk bytes, an
    // unencrypted database, one keyed with another password, and an empty file.
    const QList<Case> cases = {
        {"missing", [](const QString&) {}},
        {"not a database", [](const QString& f) { WriteFile(f, QByteArray(5000, 'x')); }},
        {"plain SQLite",
         [](const QString& f) {
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(f).constData(), &db);
             sqlite3_exec(db, "create table files(id integer primary key, folder, filename)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"another password",
         [](const QString& f) {
             MakeDatabase({f, "not-the-password", {}, {}, {}});
         }},
        {"empty file", [](const QString& f) { WriteFile(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.path() + "/data.db";
        c.make(file);
        // Takes the file's bytes before the open, or a marker when it cannot be read. The
        // comparison afterwards proves that a failed open neither creates nor changes the file.
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        }();
        boxes.Boxes.clear();
        // Each failure gives exactly one error box, with a fixed caption, text, icon and OK
        // button, and leaves the connection closed.
        EXPECT_FALSE(OpenDataModule(dir.path()));
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_EQ(boxes.Boxes[0].Caption, "XQB Startup Error");
        EXPECT_EQ(
            boxes.Boxes[0].Text,
            "There is a problem with the data file, this may occur if the data file is corrupt or you are "
            "already running another instance of Kelbo Wallpaper Vozirid.");
        EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
        EXPECT_EQ(boxes.Boxes[0].Buttons, mbOK);
        EXPECT_FALSE(dataMod->cnData.Connected());
        QFile after(file);
        EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray("<none>"), before);
        delete dataMod;
        dataMod = nullptr;
    }
}

// With the environment variable set, the database made with that password opens; without the
// variable, the same file is refused, so the variable's value is the key used.
TEST_F(OpeningTheDatabase, PasswordComesFromTheSettingAndNothingReadsAsPlainText) {
    qputenv("KELBO_DB_PASSWORD", "another-secret");
    TestProgramFolder folder; // written with the setting's password
    EXPECT_TRUE(OpenDataModule(folder.Path()));
    delete dataMod;
    dataMod = nullptr;
    qunsetenv("KELBO_DB_PASSWORD");
    EXPECT_FALSE(OpenDataModule(folder.Path()));

    QFile raw(folder.DatabaseFile());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The raw file must show neither the plain SQLite header nor a table name or setting key,
    // which would appear as text in an unencrypted file.
    EXPECT_FALSE(bytes.contains("SQLite format 3"));
    EXPECT_FALSE(bytes.contains(KeyOf(Setting::SchedType).Name));
    EXPECT_FALSE(bytes.contains("configuration"));
}

TEST_F(OpeningTheDatabase, ProgramFolderEndsInExactlyOneSeparator) {
    TestProgramFolder folder;
    // The path is tried without its trailing separator, as given, and with one extra; in each case
    // AppPath comes out equal to folder.Path().
    for (const QString& path : {folder.Path().chopped(1), folder.Path(), folder.Path() + "/"}) {
        ASSERT_TRUE(OpenDataModule(path));
        EXPECT_EQ(AppConfig.AppPath, folder.Path());
        delete dataMod;
        dataMod = nullptr;
    }
}

// The first open must hold the file exclusively. Another process trying to read it gets "locked"
// within three seconds rather than waiting, and the first connection can still write.
TEST_F(OpeningTheDatabase, ASecondProcessFailsAtOnceAndTheFirstKeepsWorking) {
    TestProgramFolder folder;
    ASSERT_TRUE(OpenDataModule(folder.Path()));
    dataMod->tabFiles.Open();

    // The second process: the shipped tool's reader is sqlcipher's own shell, which must be refused
    // at once rather than wait.
    QProcess other;
    other.start("sqlcipher", {folder.DatabaseFile()});
    ASSERT_TRUE(other.waitForStarted());
    // Sends the key and a read on stdin, then closes stdin so the shell exits after running them.
    other.write("PRAGMA key = '" + DatabasePassword() + "';\nselect count(*) from configuration;\n");
    other.closeWriteChannel();
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(other.waitForFinished(10000));
    // Finishing in under three seconds shows the refusal is immediate; the ten-second wait only
    // bounds a hang.
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(other.readAllStandardError().contains("locked"));

    // Writing after the refused reader proves that the lock did not disturb the connection that
    // owns it.
    dataMod->tabFiles.Append();
    dataMod->tabFiles.SetField("folder", "/p/");
    dataMod->tabFiles.SetField("filename", "still.jpg");
    EXPECT_NO_THROW(dataMod->tabFiles.Post());
    EXPECT_EQ(dataMod->tabFiles.RecordCount(), 1);
}

} // namespace

namespace {
// The scale is dpi divided by 96: 120 gives 1.25 and 72 gives 0.75.
TEST(StartupValues, ScreenScaleIsDpiOver96WithTwoDecimals) {
    const std::pair<double, float> cases[] = {
        {96, 1.00f}, {120, 1.25f}, {144, 1.50f}, {192, 2.00f}, {72, 0.75f}};
    for (const auto& [dpi, scale] : cases) EXPECT_FLOAT_EQ(ComputeDpiScale(dpi), scale) << dpi;
}
} // namespace
