// Adding a folder: the folder chooser's hand-over, the adding window's two searches on real folders
// and a real database, and the list window's "Add folder" that runs them.
#include "QtPrinters.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "windows/list/AddingFiles.h"
#include "windows/list/Config.h"
#include "windows/list/FilesModel.h"
#include "windows/list/SelectFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <fcntl.h>
#include <unistd.h>

namespace {

class AddingFolder : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(pictures.isValid());
        AppConfig.LastFolder.clear();
    }
    QString Dir() const { return pictures.path() + QLatin1Char('/'); }
    // Empty files: the adding window never opens them.
    void Files(const QString& folder, const QStringList& names) {
        QDir().mkpath(folder);
        for (const QString& name : names) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << (folder + name).toStdString();
        }
    }
    static QStringList Listed(const QString& where = "1=1") {
        TQuery q(dataMod->cnData);
        q.SetSQL("select folder, filename from files where " + where + " order by id");
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next())
            rows << q.FieldByName("folder").toString() + q.FieldByName("filename").toString();
        return rows;
    }
    // What the folder chooser hands over.
    static void Chosen(const QString& folder, const char* mask, bool subfolders, bool duplicates) {
        AppConfig.SelectedPath = folder;
        AppConfig.FileMask = mask;
        AppConfig.IncludeSubfolders = subfolders ? "1" : "0";
        AppConfig.AllowDuplicates = duplicates ? "1" : "0";
    }
    // Shows an adding window as the list window does and waits until it has closed by itself.
    static void RunToTheEnd(TfrmAddingFiles* w, int timeoutMs = 20000) {
        QPointer<TfrmAddingFiles> alive(w);
        w->show();
        EXPECT_SOON_WITH_TIMEOUT(!alive || !alive->isVisible(), timeoutMs)
            << "the adding window is still open";
        if (alive) alive->close();
        FreeClosedWindows();
    }
    void AddFolder(const QString& folder, const char* mask, bool subfolders, bool duplicates) {
        Chosen(folder, mask, subfolders, duplicates);
        RunToTheEnd(new TfrmAddingFiles());
    }

    QTemporaryDir pictures;
};

TEST_F(AddingFolder, TheChooserHandsOverItsChoiceAndRemembersTheFolder) {
    const QString inner = Dir() + "inner";
    QDir().mkpath(inner);
    AppConfig.SelectedPath = "left over";
    AppConfig.LastFolder = inner + "/gone/deeper";
    auto* w = new TfrmSelFolder();
    w->show();
    EXPECT_EQ(AppConfig.SelectedPath, "");
    EXPECT_EQ(w->SelectedFolder(), inner); // as far as the tree finds it
    EXPECT_FALSE(w->chkSubFolders->isChecked());
    EXPECT_FALSE(w->chkAllowDuplicates->isChecked());
    EXPECT_TRUE(w->chkJPG->isChecked() && w->chkPNG->isChecked() && w->chkBMP->isChecked());
    w->chkPNG->setChecked(false);
    w->chkSubFolders->setChecked(true);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(AppConfig.SelectedPath, inner);
    EXPECT_EQ(AppConfig.FileTypeFlags, "101");
    EXPECT_EQ(AppConfig.IncludeSubfolders, "1");
    EXPECT_EQ(AppConfig.AllowDuplicates, "0");
    EXPECT_EQ(AppConfig.LastFolder, inner);

    // Nothing is checked on OK: no type at all goes over as it is.
    w = new TfrmSelFolder();
    w->show();
    for (QCheckBox* box : {w->chkJPG, w->chkPNG, w->chkBMP}) box->setChecked(false);
    w->chkAllowDuplicates->setChecked(true);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(AppConfig.FileTypeFlags, "000");
    EXPECT_EQ(AppConfig.AllowDuplicates, "1");

    // Cancel, Esc and the title bar hand over nothing, but the folder selected then is remembered.
    for (const char* how : kClosingsWithoutOk) {
        SCOPED_TRACE(how);
        w = new TfrmSelFolder();
        w->show();
        ASSERT_TRUE(w->SelectFolder(Dir()));
        CloseWithoutOk(w, how);
        FreeClosedWindows();
        EXPECT_EQ(AppConfig.SelectedPath, "");
        EXPECT_EQ(AppConfig.LastFolder, pictures.path());
    }
}

TEST_F(AddingFolder, SubfoldersDuplicatesAndTheMask) {
    Files(Dir(), {"a.jpg", "B.JPEG", "c.png", "d.bmp", "e.gif", ".hidden.jpg", "it's.jpg"});
    Files(Dir() + "sub/", {"f.jpg"});
    Files(Dir() + ".hiddenfolder/", {"g.jpg"});

    AddFolder(pictures.path(), "*.jpg;*.jpeg", false, false);
    // Mask by mask, each folder's names in order.
    EXPECT_EQ(Listed(), (QStringList{Dir() + "a.jpg", Dir() + "it's.jpg", Dir() + "B.JPEG"}));
    EXPECT_EQ(Listed("filename = 'it''s.jpg'").size(), 1);

    // Again without duplicates: nothing; with subfolders: only what is new.
    AddFolder(pictures.path(), "*.jpg;*.jpeg;*.png;*.bmp", true, false);
    EXPECT_EQ(Listed().size(), 6);
    EXPECT_EQ(Listed().mid(3), (QStringList{Dir() + "c.png", Dir() + "d.bmp", Dir() + "sub/f.jpg"}));

    // With duplicates allowed every file comes again.
    AddFolder(pictures.path(), "*.jpg;*.jpeg;*.png;*.bmp", true, true);
    EXPECT_EQ(Listed().size(), 12);
    EXPECT_EQ(Listed().mid(6), Listed().mid(0, 6));
}

// A name that is not UTF-8 cannot be stored so that it names its file again: the search leaves it
// out, and the rest of the folder comes in as usual.
TEST_F(AddingFolder, ANameThatIsNotUtf8IsLeftOutWithoutHarm) {
    Files(Dir(), {"good.jpg"});
    // Made with the bytes themselves: Qt would turn the name into UTF-8.
    const QByteArray raw = QFile::encodeName(Dir()) + "odd\xff\xfe.jpg";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    AddFolder(pictures.path(), "*.jpg", false, false);
    AddFolder(pictures.path(), "*.jpg", false, false);
    ::unlink(raw.constData());
    EXPECT_EQ(Listed(), QStringList{Dir() + "good.jpg"});
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(AddingFolder, AChosenFolderIsOneFolderWhateverItsNameHolds) {
    const QString odd = Dir() + "2>a;b<c%d";
    Files(odd + "/", {"x.jpg"});
    Files(Dir() + "b<c%d/", {"not this.jpg"});
    Files(Dir() + "a/", {"nor this.jpg"});
    AddFolder(odd, "*.jpg", true, false);
    EXPECT_EQ(Listed(), QStringList{odd + "/x.jpg"});
}

TEST_F(AddingFolder, ProgressOfSevenFilesAndOfATotalStillZero) {
    Files(Dir(), {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"});
    Chosen(pictures.path(), "*.jpg", false, false);
    auto* w = new TfrmAddingFiles();
    w->setAttribute(Qt::WA_DeleteOnClose, false); // looked at after it closed
    EXPECT_EQ(w->prgProgress->value(), 0);
    EXPECT_SOON(!w->objFileCount->Busy()); // the count is ahead
    EXPECT_EQ(w->Total(), 7);
    QPointer<TfrmAddingFiles> alive(w);
    w->show();
    EXPECT_SOON(!alive->isVisible());
    EXPECT_EQ(w->Done(), 7);
    EXPECT_EQ(w->Position(), 71);
    EXPECT_EQ(w->prgProgress->value(), 71);
    EXPECT_EQ(w->lblFile->text(), Dir() + "7.jpg");
    delete w;

    // Counted before the files were there: the bar never moves.
    const QString later = Dir() + "later/";
    QDir().mkpath(later);
    Chosen(later, "*.jpg", false, false);
    w = new TfrmAddingFiles();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_SOON(!w->objFileCount->Busy());
    Files(later, {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"});
    alive = w;
    w->show();
    EXPECT_SOON(!alive->isVisible());
    EXPECT_EQ(w->Total(), 0);
    EXPECT_EQ(w->Done(), 6);
    EXPECT_EQ(w->prgProgress->value(), 0);
    EXPECT_EQ(Listed(QString("folder = '%1'").arg(later)).size(), 6);
    delete w;
}

// With subfolders the count takes in every level the adding walks, so the bar ends full; without, it
// counts the chosen folder alone, as the adding does.
TEST_F(AddingFolder, ProgressCountsTheSubfoldersWhenTheyAreIncluded) {
    Files(Dir(), {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"});
    Files(Dir() + "sub/", {"6.jpg", "7.jpg", "8.jpg"});
    Files(Dir() + "sub/deeper/", {"9.jpg", "10.jpg"});
    const struct {
        bool subfolders;
        int total;
        int position;
    } cases[] = {{true, 10, 100}, {false, 5, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subfolders);
        dataMod->cnData.ExecuteDirect("DELETE FROM files");
        Chosen(pictures.path(), "*.jpg", c.subfolders, false);
        auto* w = new TfrmAddingFiles();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_SOON(!w->objFileCount->Busy());
        EXPECT_EQ(w->Total(), c.total);
        QPointer<TfrmAddingFiles> alive(w);
        w->show();
        EXPECT_SOON(!alive->isVisible());
        EXPECT_EQ(w->Done(), c.total);
        EXPECT_EQ(w->Position(), c.position);
        EXPECT_EQ(w->prgProgress->value(), c.position);
        EXPECT_EQ(Listed().size(), c.total);
        delete w;
    }
}

TEST_F(AddingFolder, ATotalThatLagsBehindShowsAFullBar) {
    Files(Dir(), {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"});
    Chosen(pictures.path(), "*.jpg", false, false);
    auto* w = new TfrmAddingFiles();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_SOON(!w->objFileCount->Busy());
    Files(Dir(), {"6.jpg", "7.jpg", "8.jpg", "9.jpg", "10.jpg"});
    QPointer<TfrmAddingFiles> alive(w);
    w->show();
    EXPECT_SOON(!alive->isVisible());
    EXPECT_EQ(w->Position(), 200); // 100 * 10 / 5
    EXPECT_EQ(w->prgProgress->value(), 100);
    delete w;
}

TEST_F(AddingFolder, AFailedInsertIsLeftOutAndTheNextFileWaitsASecond) {
    Files(Dir(), {"1.jpg", "2.jpg", "3.jpg", "4.jpg"});
    // The engine refuses one name, once by the statement alone, once by the whole transaction.
    for (const char* refusal : {"ABORT", "ROLLBACK"}) {
        SCOPED_TRACE(refusal);
        dataMod->cnData.ExecuteDirect(QString("CREATE TRIGGER refuse BEFORE INSERT ON files WHEN "
                                              "NEW.filename = '3.jpg' BEGIN SELECT RAISE(%1, 'refused'); END")
                                          .arg(refusal));
        Chosen(pictures.path(), "*.jpg", false, true);
        auto* w = new TfrmAddingFiles();
        QElapsedTimer took;
        took.start();
        RunToTheEnd(w);
        EXPECT_GE(took.elapsed(), 1000);
        EXPECT_EQ(Listed(), (QStringList{Dir() + "1.jpg", Dir() + "2.jpg", Dir() + "4.jpg"}));
        EXPECT_TRUE(boxes.Boxes.isEmpty());
        dataMod->cnData.ExecuteDirect("DROP TRIGGER refuse");
        dataMod->cnData.ExecuteDirect("DELETE FROM files");
    }
}

TEST_F(AddingFolder, ThePauseAfterAFailureKeepsTheWindowAnswering) {
    Files(Dir(), {"1.jpg", "2.jpg", "3.jpg"});
    dataMod->cnData.ExecuteDirect("CREATE TRIGGER refuse BEFORE INSERT ON files WHEN NEW.filename = '1.jpg' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Chosen(pictures.path(), "*.jpg", false, false);
    auto* w = new TfrmAddingFiles();
    QPointer<TfrmAddingFiles> alive(w);
    w->show();
    EXPECT_SOON(w->Paused());
    EXPECT_EQ(w->Done(), 1);
    Click(w->cmdCancel); // in the pause
    FreeClosedWindows();
    EXPECT_FALSE(alive);
    // The pause (a second from the failure) is over: nothing more is added.
    ASSERT_TRUE(WaitOneTimerLength(1000));
    EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(AddingFolder, CancelInTheMiddleKeepsWhatWasAddedAndAddsNothingMore) {
    QStringList many;
    for (int i = 0; i < 20000; ++i) many << QString("p%1.jpg").arg(i, 5, 10, QChar('0'));
    Files(Dir(), many);
    Chosen(pictures.path(), "*.jpg", false, false);
    auto* w = new TfrmAddingFiles();
    QPointer<TfrmAddingFiles> alive(w);
    // The user clicks Cancel as soon as the first files are in.
    int done = -1;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!alive || done >= 0 || alive->Done() == 0) return;
        done = alive->Done();
        Click(alive->cmdCancel);
    });
    user.start();
    w->show();
    EXPECT_SOON(done >= 0 || !alive);
    user.stop();
    ASSERT_GT(done, 0);
    FreeClosedWindows(); // freed while its searches may still wind down
    EXPECT_FALSE(alive);
    EXPECT_LT(done, 20000);
    const QStringList added = Listed();
    EXPECT_EQ(added.size(), done);
    EXPECT_EQ(added, QStringList(many.mid(0, done)).replaceInStrings(QRegularExpression("^"), Dir()));
    LetTheEventLoopTurn();
    EXPECT_EQ(Listed().size(), done);
}

TEST_F(AddingFolder, AFolderThatIsGoneOrEmptyClosesTheWindowAtOnce) {
    for (const QString& folder : {Dir() + "never there", Dir()}) {
        Chosen(folder, "*.jpg", true, false);
        QElapsedTimer took;
        took.start();
        RunToTheEnd(new TfrmAddingFiles());
        EXPECT_LT(took.elapsed(), 3000);
    }
    // Gone between the count and the adding.
    Files(Dir() + "brief/", {"1.jpg"});
    Chosen(Dir() + "brief", "*.jpg", true, false);
    auto* w = new TfrmAddingFiles();
    EXPECT_SOON(!w->objFileCount->Busy());
    QDir(Dir() + "brief").removeRecursively();
    RunToTheEnd(w);
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(AddingFolder, AWindowSystemCloseIsACancel) {
    Files(Dir(), {"1.jpg", "2.jpg"});
    Chosen(pictures.path(), "*.jpg", false, false);
    QPointer<TfrmAddingFiles> w = new TfrmAddingFiles();
    w->show();
    CloseByTitleBar(w); // before its first file
    FreeClosedWindows();
    EXPECT_FALSE(w);
    LetTheEventLoopTurn();
    EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(AddingFolder, AFailingDuplicateTestEndsTheAddingWithItsMessage) {
    Files(Dir(), {"1.jpg"});
    Chosen(pictures.path(), "*.jpg", false, false);
    auto* w = new TfrmAddingFiles();
    dataMod->cnData.ExecuteDirect("ALTER TABLE files RENAME TO files_away");
    RunToTheEnd(w);
    dataMod->cnData.ExecuteDirect("ALTER TABLE files_away RENAME TO files");
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_TRUE(boxes.Boxes[0].Text.contains("no such table")) << boxes.Boxes[0].Text.toStdString();
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
    EXPECT_TRUE(Listed().isEmpty());
}

// A run whose commit the database refuses (a deferred reference that each added picture breaks)
// loses its pictures, and the user is told with the database's message: where the run ends, as a
// failing duplicate test is told; and after a failing duplicate test, beside its own message.
TEST_F(AddingFolder, ARefusedCommitIsToldAndNoTransactionIsLeftOpen) {
    Files(Dir(), {"1.jpg", "2.jpg"});
    // The list's table behind a view, whose trigger adds a reference to no row with each picture.
    const char* unpaired =
        "ALTER TABLE files RENAME TO kept;"
        "CREATE TABLE unpaired (file INTEGER REFERENCES kept (id) DEFERRABLE INITIALLY DEFERRED);"
        "CREATE VIEW files AS SELECT id, %1 AS folder, %2 AS filename FROM kept;"
        "CREATE TRIGGER add_kept INSTEAD OF INSERT ON files BEGIN "
        "INSERT INTO kept (folder, filename) VALUES (NEW.folder, NEW.filename);"
        "INSERT INTO unpaired VALUES (-1); END";
    // An integer overflow for every row read: the duplicate test of the second picture fails.
    const char* overflow = "substr('', abs(-9223372036854775807 - 1 + 0 * id))";
    const struct {
        QString Folder, FileName;
        QStringList Told;
    } cases[] = {
        {"folder", "filename", {"FOREIGN KEY constraint failed"}},
        {QString("folder || ") + overflow,
         QString("filename || ") + overflow,
         {"SQL error: integer overflow", "FOREIGN KEY constraint failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Told.join('|').toStdString());
        boxes.Boxes.clear();
        dataMod->cnData.ExecuteDirect(QString(unpaired).arg(c.Folder, c.FileName));
        Chosen(pictures.path(), "*.jpg", false, false);
        RunToTheEnd(new TfrmAddingFiles());
        EXPECT_FALSE(dataMod->cnData.InTransaction());
        dataMod->cnData.ExecuteDirect(
            "DROP VIEW files; DROP TABLE unpaired; ALTER TABLE kept RENAME TO files");
        QStringList told;
        for (const auto& box : boxes.Boxes) {
            told << box.Text;
            EXPECT_EQ(box.Icon, MsgIcon::Error);
        }
        EXPECT_EQ(told, c.Told);
        EXPECT_TRUE(Listed().isEmpty());
    }
}

// "Add folder" in the list window: the chooser, then the adding window, then the list read again.
TEST_F(AddingFolder, TheListWindowRunsBothWindowsAndReadsTheListAgain) {
    Files(Dir(), {"a.jpg", "b.png"});
    Files(Dir() + "sub/", {"c.jpg"});
    // Real pictures: the list window reads the current row's thumbnail whenever it gets to it.
    for (const QString& file : {Dir() + "a.jpg", Dir() + "b.png", Dir() + "sub/c.jpg"}) {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(file)) << file.toStdString();
    }
    QString chosen = pictures.path();
    QStringList types{"1", "1", "1"};
    bool cancel = false;
    modals.Answer = [&](QWidget* window) {
        if (auto* chooser = qobject_cast<TfrmSelFolder*>(window)) {
            chooser->show();
            if (cancel) {
                Click(chooser->cmdCancel);
                return;
            }
            ASSERT_TRUE(chooser->SelectFolder(chosen));
            chooser->chkJPG->setChecked(types[0] == "1");
            chooser->chkPNG->setChecked(types[1] == "1");
            chooser->chkBMP->setChecked(types[2] == "1");
            chooser->chkSubFolders->setChecked(true);
            Click(chooser->cmdOk);
        } else if (auto* adding = qobject_cast<TfrmAddingFiles*>(window)) {
            QPointer<TfrmAddingFiles> alive(adding);
            adding->show();
            EXPECT_SOON(!alive || !alive->isVisible());
        }
    };
    auto* w = new TfrmConfig();
    w->show();
    types = {"0", "1", "0"};
    Click(w->cmdAddFolder);
    EXPECT_EQ(modals.Shown, (QStringList{"TfrmSelFolder", "TfrmAddingFiles"}));
    EXPECT_EQ(AppConfig.FileMask, "*.png");
    EXPECT_EQ(Listed(), QStringList{Dir() + "b.png"});
    EXPECT_EQ(w->tFiles->rowCount(), 1);
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 1");

    types = {"1", "1", "1"};
    modals.Shown.clear();
    Click(w->cmdAddFolder);
    EXPECT_EQ(AppConfig.FileMask, "*.jpg;*.jpeg;*.png;*.bmp");
    EXPECT_EQ(Listed().size(), 3);
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 3");

    // No type chosen: said so, and no adding window.
    types = {"0", "0", "0"};
    modals.Shown.clear();
    Click(w->cmdAddFolder);
    EXPECT_EQ(modals.Shown, QStringList{"TfrmSelFolder"});
    ASSERT_EQ(boxes.Boxes.size(), 1) << [&] {
        std::string texts;
        for (const auto& box : boxes.Boxes) texts += box.Text.toStdString() + "\n";
        return texts;
    }();
    EXPECT_EQ(boxes.Boxes[0].Text, "No picture type was chosen, so no file was added.");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Information);

    // Cancelled: no adding window, but the list is read again all the same.
    cancel = true;
    modals.Shown.clear();
    TQuery q(dataMod->cnData);
    q.SetSQL("delete from files");
    q.ExecSQL();
    Click(w->cmdAddFolder);
    EXPECT_EQ(modals.Shown, QStringList{"TfrmSelFolder"});
    EXPECT_EQ(w->tFiles->rowCount(), 0);
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 0");
}

} // namespace
