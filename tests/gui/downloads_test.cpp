// The downloads window against a real web site on loopback (the repository's sample site, and hostile
// variants of it): reading the lists, the installed-language filter, the detail pages, installing a
// language and a theme, and every way a broken or hostile site is refused with nothing changed outside
// the program folder's cache, languages and themes folders.
#include "QtPrinters.h"
#include "RenameFaults.h"
#include "SkinsZipFixture.h"
#include "TestFiles.h"
#include "TestWebSite.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/services/Download.h"
#include "core/themes/ProfileFile.h"
#include "localization/MemIniFile.h"
#include "platform/Zip.h"
#include "windows/downloads/Downloads.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace {

const QString kLanguagesList = QStringLiteral("/webservice/languages.php?version=1.6");
const QString kThemesList = QStringLiteral("/webservice/themes.php?version=1.6");

using Entry = QList<QPair<QString, QString>>;

QByteArray ListXml(const QList<Entry>& entries, const char* root = "languages") {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + QByteArray(root) + ">\n";
    for (const Entry& entry : entries) {
        xml += "<entry>";
        for (const auto& [name, value] : entry)
            xml += "<" + name.toUtf8() + ">" + value.toHtmlEscaped().toUtf8() + "</" + name.toUtf8() + ">";
        xml += "</entry>\n";
    }
    return xml + "</" + QByteArray(root) + ">\n";
}

Entry Language(const QString& id, const QString& name, const QString& url, const QString& date = "20240310") {
    return {{"id", id},
            {"name", name},
            {"author", "Translator"},
            {"size", "6 KB"},
            {"date", date},
            {"url_flag", "files/flags/de.png"},
            {"url", url},
            {"contact", "t@example.org"},
            {"comments", "Comments of " + name}};
}

Entry Theme(const QString& id, const QString& name, const QString& url, const QString& date = "20240310") {
    return {{"id", id},       {"name", name}, {"author", "Painter"},
            {"size", "8 KB"}, {"date", date}, {"url_preview", "files/previews/meadow.png"},
            {"url", url}};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A theme archive written with deflate, so that the size caps can be met with little data.
void WriteDeflatedZip(const QString& path, const QList<QPair<QString, QByteArray>>& members) {
    int code = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, data] : members) {
        // An empty member (a folder entry) has no buffer for the archive to free.
        void* copy = data.isEmpty() ? nullptr : malloc(static_cast<size_t>(data.size()));
        if (copy) memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(data.size()), 1);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Every file of the program folder outside the three folders a download may change, with its content.
QMap<QString, QByteArray> OutsideDownloadFolders(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(folder).relativeFilePath(it.next());
        if (relative.startsWith("data.db") || relative.startsWith("cache/") ||
            relative.startsWith("languages/") || relative.startsWith("themes/"))
            continue;
        files.insert(relative, QCryptographicHash::hash(ReadAll(it.filePath()), QCryptographicHash::Sha1));
    }
    return files;
}

// While it lives, this thread reads and searches files only as their modes allow, root too: the
// overrides of those checks are put aside from its effective capabilities, and access() keeps to them.
class WithoutReadOverride {
public:
    WithoutReadOverride() : m_securebits(prctl(PR_GET_SECUREBITS)) {
        prctl(PR_SET_SECUREBITS, m_securebits | SECBIT_NO_SETUID_FIXUP);
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutReadOverride() {
        syscall(SYS_capset, &m_header, m_saved);
        prctl(PR_SET_SECUREBITS, m_securebits);
    }
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
    const int m_securebits;
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

class Downloads : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        AddDownloadFolders(folder.Path());
        AppConfig.WebUrl = site.Root();
        SetDownloadTimeout(5000);
        // Something of the user's outside the download folders, which nothing may touch.
        WriteFile(folder.Path() + "xqb_wallpaper.bmp", "the user's wallpaper");
        WriteFile(folder.Path() + "skins/Mine.asz", "the user's skin");
        before = OutsideDownloadFolders(folder.Path());
    }
    void TearDown() override {
        const QMap<QString, QByteArray> after = OutsideDownloadFolders(folder.Path());
        for (auto it = after.begin(); it != after.end(); ++it)
            EXPECT_EQ(before.value(it.key()), it.value())
                << "changed outside the download folders: " << it.key().toStdString();
        for (const QString& name : before.keys())
            EXPECT_TRUE(after.contains(name)) << "removed: " << name.toStdString();
        for (const char* name : {"kelbo-evil.lng", "kelbo-evil.txt", "kelbo-evil.zip", "Kelbo.exe"}) {
            EXPECT_FALSE(QFile::exists(folder.Path() + "../" + name)) << name;
            EXPECT_FALSE(QFile::exists(folder.Path() + "../../" + name)) << name;
        }
        SetDownloadTimeout(30000);
        ResetDownloadLimits();
        WindowTest::TearDown();
    }

    TfrmDownloads* Open(int kind) {
        AppConfig.DownloadKind = static_cast<uint8_t>(kind);
        auto* w = new TfrmDownloads();
        w->show();
        return w;
    }
    static QStringList Rows(TfrmDownloads* w) {
        QStringList rows;
        const QAbstractItemModel* model = w->grdFiles->model();
        for (int r = 0; r < model->rowCount(); ++r) rows << model->index(r, 0).data().toString();
        return rows;
    }
    static QStringList Log(TfrmDownloads* w) {
        if (w->mLogErrors->isHidden()) return {};
        return w->mLogErrors->toPlainText().split('\n');
    }
    static bool LastLogIsSuccess(TfrmDownloads* w) {
        return w->imgIcon->pixmap().toImage() == w->imgSuccess->pixmap().toImage();
    }
    static void ClickRow(TfrmDownloads* w, int row) {
        const QRect cell = w->grdFiles->visualRect(w->grdFiles->model()->index(row, 0));
        QTest::mouseClick(w->grdFiles->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QString Cache(const QString& name) const { return folder.Path() + "cache/" + name; }
    QStringList CounterRequests() const {
        QStringList counted;
        for (const QString& r : site.Requests())
            if (r.startsWith("/webservice/counter.php")) counted << r;
        return counted;
    }

    TestWebSite site;
    QMap<QString, QByteArray> before;
};

TEST_F(Downloads, TheSampleSiteListsItsLanguagesAndThemes) {
    auto* w = Open(1);
    EXPECT_TRUE(w->imgLanguages->isVisible());
    EXPECT_FALSE(w->imgThemes->isVisible());
    EXPECT_EQ(w->lblWelcome->text(), strDownWelcomeLanguages);
    EXPECT_EQ(Rows(w), QStringList({"Deutsch", QString::fromUtf8("Français")}));
    EXPECT_EQ(w->grdFiles->model()->headerData(0, Qt::Horizontal).toString(), "   Languages");
    EXPECT_TRUE(w->HTMLViewer->toPlainText().contains("More languages"));
    EXPECT_TRUE(Log(w).isEmpty());
    EXPECT_FALSE(w->cmdInstall->isEnabled());
    EXPECT_EQ(site.Requests(), QStringList{kLanguagesList});
    w->close();

    auto* t = Open(2);
    EXPECT_TRUE(t->imgThemes->isVisible());
    EXPECT_EQ(t->lblWelcome->text(), strDownWelcomeThemes);
    EXPECT_EQ(Rows(t), QStringList({"Meadow", "Nightfall"}));
    EXPECT_EQ(t->grdFiles->model()->headerData(0, Qt::Horizontal).toString(), "Calendar themes");
    EXPECT_TRUE(t->HTMLViewer->toPlainText().contains("Calendar themes"));
    t->close();

    // Any other kind leaves the window empty and fetches nothing.
    site.ClearRequests();
    auto* e = Open(0);
    EXPECT_EQ(e->grdFiles->model()->rowCount(), 0);
    EXPECT_TRUE(e->HTMLViewer->toPlainText().isEmpty());
    EXPECT_TRUE(site.Requests().isEmpty());
}

TEST_F(Downloads, MissingShippedPagesAreShownInTheErrorBox) {
    // No welcome page: the error box, and the list is not fetched in this opening.
    QFile::remove(Cache("welcome_themes.html"));
    auto* w = Open(2);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_TRUE(boxes.Boxes[0].Text.contains("welcome_themes.html"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(site.Requests().isEmpty());
    w->close();

    // No template: the error box at the click, and Install stays as it was.
    QFile::remove(Cache("languages.html"));
    auto* l = Open(1);
    ClickRow(l, 0);
    ASSERT_EQ(boxes.Boxes.size(), 2);
    EXPECT_TRUE(boxes.Boxes[1].Text.contains("languages.html"));
    EXPECT_FALSE(l->cmdInstall->isEnabled());
    EXPECT_TRUE(Log(l).isEmpty());
}

// A detail page written but not readable (its owner may only write it, and this thread is denied the
// override that root has) is said in the log, and Install stays disabled.
TEST_F(Downloads, ADetailPageThatCannotBeShownIsLogged) {
    WriteFile(Cache("tmp0002.html"), "an earlier page");
    ASSERT_TRUE(QFile::setPermissions(Cache("tmp0002.html"), QFileDevice::WriteOwner));
    auto* w = Open(2);
    {
        const WithoutReadOverride unreadable;
        ClickRow(w, 0);
    }
    EXPECT_EQ(Log(w), QStringList{"Error reading file: tmp0002.html"});
    EXPECT_FALSE(LastLogIsSuccess(w));
    EXPECT_FALSE(w->cmdInstall->isEnabled());
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    // Readable again, the next click shows it.
    ASSERT_TRUE(
        QFile::setPermissions(Cache("tmp0002.html"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ClickRow(w, 0);
    EXPECT_TRUE(w->cmdInstall->isEnabled());
    EXPECT_EQ(Log(w).size(), 1);
}

TEST_F(Downloads, BadLanguageEntriesAreLoggedAndSkipped) {
    Entry noName = Language("5", "", "files/x.lng");
    Entry longName = Language("6", QString(150, 'L'), "noslash.lng");
    site.Answer(kLanguagesList,
                ListXml({Language("1", "First", "files/first.lng"),
                         Language("2", "Second", "files/second.lng", "2008-1-5"),
                         Language("3", "Third", "files/third.lng"), Language("x", "Bad id", "files/a.lng"),
                         Language("40000", "Big id", "files/b.lng"),
                         Language("4", "Short date", "files/c.lng", "200801"), noName, longName}));
    auto* w = Open(1);
    EXPECT_EQ(Rows(w), QStringList({"First", "Third", QString(100, 'L')}));
    EXPECT_EQ(Log(w), QStringList(5, "Invalid data."));
    TTable& table = dataMod->tabWebLanguages;
    ASSERT_TRUE(table.Locate("id", 6));
    EXPECT_EQ(table.FieldAsString("filename"), ""); // a url without "/"
    ASSERT_TRUE(table.Locate("id", 3));
    EXPECT_EQ(table.FieldAsString("filename"), "third.lng");
    EXPECT_EQ(table.FieldAsString("release_date"), "2024-03-10");
}

TEST_F(Downloads, AThemeListEndsAtItsFirstBadEntry) {
    site.Answer(kThemesList,
                ListXml({Theme("1", "One", "files/one.zip"), Theme("2", "Two", "files/two.zip", "2008-1-5"),
                         Theme("3", "Three", "files/three.zip")},
                        "themes"));
    auto* w = Open(2);
    EXPECT_EQ(Log(w), QStringList{"Error can't open XML file"});
    EXPECT_TRUE(Rows(w).isEmpty());
    EXPECT_EQ(dataMod->tabWebThemes.RecordCount(), 1); // the entries before it stay in the table
}

TEST_F(Downloads, TheInstalledLanguageFilterComparesLowerCaseNames) {
    WriteFile(folder.Path() + "languages/deutsch.lng", "[General Settings]\r\nLanguageName=Deutsch\r\n");
    WriteFile(folder.Path() + "languages/Other.LNG", "[General Settings]\r\nLanguageName=Other\r\n");
    site.Answer(
        kLanguagesList,
        ListXml({Language("1", "Upper", "files/Deutsch.lng"), Language("2", "Lower", "files/deutsch.lng"),
                 Language("3", "Lower again", "files/deutsch.lng"), Language("4", "Other", "files/other.lng"),
                 Language("5", "Spanish", "files/spanish.lng")}));
    auto* w = Open(1);
    // One row per installed file, the first of its name; "Other.LNG" found as "other.lng".
    EXPECT_EQ(Rows(w), QStringList({"Upper", "Lower again"}));
}

TEST_F(Downloads, ListsThatCannotBeReadAreLogged) {
    const QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><l><x><id>1</id><name>&f;</name>"
        "<date>20240101</date></x></l>";
    const QByteArray huge = "<l>" + QByteArray(TfrmDownloads::kMaxListSize, ' ') + "</l>";
    // A name nested `depth` elements deep.
    const auto nested = [](int depth) {
        return "<l><x><id>1</id><name>" + QByteArray("<a>").repeated(depth) + "N" +
               QByteArray("</a>").repeated(depth) + "</name><date>20240101</date></x></l>";
    };
    const struct {
        const char* what;
        QByteArray body;
        int status;
        const char* languages; // log line of a language window
        const char* themes;    // of a theme window
    } cases[] = {
        {"404 page", "<html><body>Not Found</body></html>", 404, "Error downloading file.",
         "Error there is not web site response."},
        {"10 bytes", "<l></l>   ", 200, "No server information response.", "No server information response."},
        {"11 bytes, no XML", "not xml at!", 200, "Error can't open XML file", "Error can't open XML file"},
        {"empty", "", 200, "No server information response.", "No server information response."},
        {"no root", "<?xml version=\"1.0\"?>  <!-- nothing -->", 200, "Error can't open XML file",
         "Error can't open XML file"},
        {"entity bomb", bomb, 200, "Error can't open XML file", "Error can't open XML file"},
        // Stopped while it is received.
        {"too large", huge, 200, "Error downloading file.", "Error there is not web site response."},
        // Nested past the reader's depth (deeper lists are larger than a list may be: see web_lists_test).
        {"nested 100 deep", nested(100), 200, "Error can't open XML file", "Error can't open XML file"},
        {"nested 10,000 deep", nested(10000), 200, "Error can't open XML file", "Error can't open XML file"},
        {"unclosed", "<l><x><id>1</id><name>N</name><date>20240101</date></x>", 200,
         "Error can't open XML file", "Error can't open XML file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What a good earlier list left in the cache stays when the new answer is an error page.
        WriteFile(Cache("languages.xml"), "earlier list");
        site.Answer(kLanguagesList, c.body, c.status);
        site.Answer(kThemesList, c.body, c.status);
        auto* w = Open(1);
        EXPECT_EQ(Log(w), QStringList{c.languages});
        if (c.status != 200) {
            EXPECT_EQ(ReadAll(Cache("languages.xml")), "earlier list");
        }
        w->close();
        auto* t = Open(2);
        EXPECT_EQ(Log(t), QStringList{c.themes});
        EXPECT_TRUE(Rows(t).isEmpty());
        t->close();
        FreeClosedWindows();
    }
}

TEST_F(Downloads, ASiteThatDoesNotAnswerLeavesAUsableWindow) {
    // The last list read in this run stays on show in a language window.
    auto* first = Open(1);
    first->close();
    WriteFile(Cache("languages.xml"), "earlier list");
    SetDownloadTimeout(400);
    site.Silent(kLanguagesList);
    auto* w = Open(1);
    EXPECT_EQ(Log(w), QStringList{"Error there is not web site response."});
    EXPECT_EQ(Rows(w), QStringList({"Deutsch", QString::fromUtf8("Français")}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReadAll(Cache("languages.xml")), "earlier list");
    Click(w->cmdClose);
    EXPECT_FALSE(w->isVisible());

    // A transfer that breaks off, and a site that is not there at all.
    site.CutOff(kLanguagesList, "<languages><entry><id>1</id>", 5000);
    auto* cut = Open(1);
    EXPECT_EQ(Log(cut), QStringList{"Error there is not web site response."});
    EXPECT_EQ(ReadAll(Cache("languages.xml")), "earlier list");
    cut->close();
    AppConfig.WebUrl = ClosedPortRoot();
    auto* gone = Open(2);
    EXPECT_EQ(Log(gone), QStringList{"Error there is not web site response."});
}

// Closing the window while it fetches (Esc, its close box, a close from elsewhere) cancels the fetch:
// the window closes once the fetch has returned, and the steps after the fetch do not run.
TEST_F(Downloads, ClosingTheWindowCancelsItsFetch) {
    enum How { Close, Escape, WhileTheListComes };
    for (const How how : {Close, Escape, WhileTheListComes}) {
        SCOPED_TRACE(static_cast<int>(how));
        site.Forget(kLanguagesList);
        site.Forget("/files/languages/german.lng");
        site.ClearRequests();
        QPointer<TfrmDownloads> alive;
        const auto closeLater = [how] {
            QTimer::singleShot(300, [how] {
                // The window on show (the one still being made, too).
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* window = qobject_cast<TfrmDownloads*>(widget);
                    if (!window || !window->isVisible()) continue;
                    if (how == Escape)
                        QTest::keyClick(window, Qt::Key_Escape);
                    else
                        window->close();
                }
            });
        };
        QElapsedTimer clock;
        clock.start();
        if (how == WhileTheListComes) {
            site.Trickle(kLanguagesList, 50);
            AppConfig.DownloadKind = 1;
            // The window is made, and fetches, from within the code that opens it.
            bool made = false;
            QTimer::singleShot(0, [&] {
                closeLater();
                alive = new TfrmDownloads();
                made = true;
            });
            ASSERT_SOON_WITH_TIMEOUT(made, 10000);
        } else {
            alive = Open(1);
            ClickRow(alive, 0);
            site.Trickle("/files/languages/german.lng", 50);
            closeLater();
            Click(alive->cmdInstall);
        }
        FreeClosedWindows();
        EXPECT_SOON(!alive || !alive->isVisible());
        EXPECT_LT(clock.elapsed(), 10000) << "cancelled, not ended by the time limit";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(QFile::exists(folder.Path() + "languages/german.lng"));
        EXPECT_EQ(Stored(Setting::AppLanguage), "English (Default)");
        EXPECT_TRUE(CounterRequests().isEmpty());
    }
}

// A list of 100,000 entries (as many as a list's size allows) is stored while the window answers: an
// event that comes meanwhile is handled before the list is complete, and closing the window stops the
// storing, the list read before left in the table.
TEST_F(Downloads, ALongListIsStoredWhileTheWindowAnswers) {
    Open(2)->close();
    FreeClosedWindows();
    ASSERT_EQ(dataMod->tabWebThemes.RecordCount(), 2);
    constexpr int kEntries = 100000;
    QByteArray list = "<l>";
    for (int i = 0; i < kEntries; ++i) list += "<e><id>1</id><date>20240101</date></e>";
    list += "</l>";
    ASSERT_LE(list.size(), TfrmDownloads::kMaxListSize);
    site.Answer(kThemesList, list);
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "stored");
        QFile::remove(Cache("themes.xml"));
        // The user, on a thread of its own: once the list is fetched, an event comes for the window.
        std::atomic<int> rowsThen{-1};
        std::thread user([&] {
            QElapsedTimer wait;
            wait.start();
            while (QFileInfo(Cache("themes.xml")).size() != list.size() && wait.elapsed() < 60000)
                QThread::msleep(1);
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    TQuery count(dataMod->cnData);
                    count.SetSQL("select count(*) n from web_themes");
                    count.Open();
                    rowsThen = count.FieldByName("n").toInt();
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* window = qobject_cast<TfrmDownloads*>(widget); window && close)
                            window->close();
                },
                Qt::QueuedConnection);
        });
        // A timer that comes due meanwhile (the schedule's, the folder monitor's) waits until the list
        // is stored, so that nothing else writes into its transaction.
        int timersInStore = 0;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&timersInStore] {
            if (dataMod->cnData.InTransaction()) ++timersInStore;
        });
        timer.start();
        QElapsedTimer clock;
        clock.start();
        QPointer<TfrmDownloads> w = Open(2);
        const qint64 took = clock.elapsed();
        user.join();
        timer.stop();
        EXPECT_EQ(timersInStore, 0);
        EXPECT_GT(rowsThen, 0);
        EXPECT_LT(rowsThen, kEntries) << "no answer before the whole list was stored";
        if (close) {
            if (w) {
                EXPECT_TRUE(Log(w).isEmpty());
            }
            EXPECT_SOON(!w || !w->isVisible());
            EXPECT_EQ(dataMod->tabWebThemes.RecordCount(), 2);
            EXPECT_EQ(dataMod->tabWebThemes.FieldAsString("name"), "Meadow");
        } else {
            EXPECT_EQ(Rows(w).size(), kEntries);
            EXPECT_EQ(dataMod->tabWebThemes.RecordCount(), kEntries);
            EXPECT_LT(took, 60000);
            std::printf("a list of %d entries stored in %lld ms\n", kEntries, static_cast<long long>(took));
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (w) w->close();
        FreeClosedWindows();
    }
    // What the database holds is what the table shows.
    dataMod->tabWebThemes.Close();
    dataMod->tabWebThemes.Open();
    EXPECT_EQ(dataMod->tabWebThemes.RecordCount(), kEntries);
}

// A site that sends without end, or a byte now and then: every download stops at its kind's limit,
// the kind's error text is logged, and nothing of it is kept or installed.
TEST_F(Downloads, EveryDownloadStopsAtItsKindsLimits) {
    // The size limits are the kinds' own; the time limit is short for the trickling site and long
    // for the endless one, so that even a busy machine reaches the size first (64 MiB of a theme).
    const auto setTimeLimit = [](int ms) {
        for (const TDownloadKind kind : {TDownloadKind::Page, TDownloadKind::Picture,
                                         TDownloadKind::LanguageFile, TDownloadKind::ThemeArchive})
            SetDownloadLimit(kind, {DownloadLimit(kind).MaxBytes, ms});
    };
    const struct {
        const char* what;
        int kind;
        QString target;
        QString cached;
        bool install;
        const char* tooLarge; // the log line of a download stopped at its size
    } cases[] = {
        {"language list", 1, kLanguagesList, "languages.xml", false, "Error downloading file."},
        {"theme list", 2, kThemesList, "themes.xml", false, "Error there is not web site response."},
        {"flag", 1, "/files/flags/de.png", "files/flags/de.png", false, "Error downloading file."},
        {"preview", 2, "/files/previews/meadow.png", "files/previews/meadow.png", false,
         "Error downloading file."},
        {"language file", 1, "/files/languages/german.lng", "german.lng", true, "Error downloading file."},
        {"theme archive", 2, "/files/themes/Meadow.zip", "Meadow.zip", true, "Error downloading file."},
    };
    for (const auto& c : cases) {
        for (const bool endless : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (endless ? ", endless" : ", trickling"));
            setTimeLimit(endless ? 20000 : 800);
            if (endless)
                site.Endless(c.target);
            else
                site.Trickle(c.target, 50);
            QFile::remove(Cache(c.cached));
            site.ClearRequests();
            QElapsedTimer clock;
            clock.start();
            auto* w = Open(c.kind);
            if (!QString(c.what).endsWith("list")) ClickRow(w, 0);
            if (c.install) Click(w->cmdInstall);
            EXPECT_LT(clock.elapsed(), 30000);
            EXPECT_TRUE(site.Requests().contains(c.target));
            EXPECT_TRUE(Log(w).contains(endless ? c.tooLarge : "Error there is not web site response."))
                << Log(w).join(" | ").toStdString();
            EXPECT_FALSE(QFile::exists(Cache(c.cached)));
            EXPECT_FALSE(QFile::exists(folder.Path() + "languages/german.lng"));
            EXPECT_TRUE(QDir(folder.Path() + "themes").isEmpty());
            EXPECT_TRUE(CounterRequests().isEmpty());
            w->close();
            FreeClosedWindows();
            site.Forget(c.target);
        }
    }
    ResetDownloadLimits();
}

TEST_F(Downloads, ADetailPageIsMadeFromTheTemplateWithEveryValueEscaped) {
    Entry marked = Language("1", "<b>Bold</b> \"Q\" & 'S'", "files/german.lng");
    marked[2].second = "<img src=\"http://evil.invalid/x.png\">";          // author
    marked[4].second = "20240310<script>";                                 // date: only 8 characters count
    marked[8].second = "<a href=\"file:///etc/passwd\">link</a> [author]"; // comments
    site.Answer(kLanguagesList, ListXml({marked}));
    auto* w = Open(1);
    ASSERT_EQ(Rows(w).size(), 1);
    EXPECT_EQ(Rows(w)[0], "<b>Bold</b> \"Q\" & 'S'");
    ClickRow(w, 0);
    ASSERT_TRUE(w->cmdInstall->isEnabled());
    const QString page = QString::fromUtf8(ReadAll(Cache("tmp0001.html")));
    EXPECT_TRUE(page.contains("&lt;b&gt;Bold&lt;/b&gt; &quot;Q&quot; &amp; &#39;S&#39;"));
    EXPECT_TRUE(page.contains("&lt;img src=&quot;http://evil.invalid/x.png&quot;&gt;"));
    EXPECT_TRUE(page.contains("<img src=\"files/flags/de.png\""));
    EXPECT_TRUE(
        page.contains(QLocale::system().toString(QDate(2024, 3, 10), QLocale::ShortFormat).toHtmlEscaped()));
    EXPECT_FALSE(page.contains("<script") || page.contains("<a href") || page.contains("[language]"));
    // The comments come last, so a placeholder inside them stays as it is.
    EXPECT_TRUE(page.contains("link&lt;/a&gt; [author]"));
    EXPECT_TRUE(w->HTMLViewer->toPlainText().contains("<b>Bold</b> \"Q\" & 'S'"));
    EXPECT_EQ(ReadAll(Cache("files/flags/de.png")), ReadAll(SampleSiteFolder() + "/files/flags/de.png"));

    // A picture in the cache is not fetched again; the template is read again for every click.
    WriteFile(Cache("languages.html"), "<p>[language] [language]</p>\n<p>[url_flag]</p>\n");
    site.ClearRequests();
    ClickRow(w, 0);
    EXPECT_TRUE(site.Requests().isEmpty());
    EXPECT_EQ(
        ReadAll(Cache("tmp0001.html")),
        "<p>&lt;b&gt;Bold&lt;/b&gt; &quot;Q&quot; &amp; &#39;S&#39; &lt;b&gt;Bold&lt;/b&gt; &quot;Q&quot; "
        "&amp; &#39;S&#39;</p>\r\n<p>files/flags/de.png</p>\r\n");
}

TEST_F(Downloads, APictureThatIsNoPictureIsDroppedAndFetchedAgain) {
    site.Answer("/files/flags/de.png", "<html>not a picture</html>");
    auto* w = Open(1);
    ClickRow(w, 0);
    EXPECT_FALSE(QFile::exists(Cache("files/flags/de.png")));
    EXPECT_TRUE(w->cmdInstall->isEnabled()); // the page is shown without it
    site.Forget("/files/flags/de.png");
    ClickRow(w, 0);
    EXPECT_TRUE(QFile::exists(Cache("files/flags/de.png")));
    EXPECT_EQ(site.Requests().count("/files/flags/de.png"), 2);
    EXPECT_TRUE(Log(w).isEmpty());

    // One that cannot be fetched: logged, and the page is still built.
    site.Answer("/files/flags/fr.png", "", 404);
    ClickRow(w, 1);
    EXPECT_EQ(Log(w), QStringList{"Error downloading file."});
    EXPECT_TRUE(QString::fromUtf8(ReadAll(Cache("tmp0001.html"))).contains(QString::fromUtf8("Français")));
    EXPECT_TRUE(w->cmdInstall->isEnabled());
}

// A picture path naming a file the cache holds already (a template, a welcome page, a list, an
// earlier download) finds it there: nothing is fetched, nothing of it is dropped, and the window goes
// on working.
TEST_F(Downloads, APicturePathNamingACacheFileLeavesItAsItIs) {
    WriteFile(Cache("german.lng"), "an earlier download");
    WriteFile(Cache("Meadow.zip"), "an earlier theme archive");
    const auto cacheFiles = [this] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(Cache("")).entryList(QDir::Files))
            if (!name.startsWith("tmp000")) files.insert(name, ReadAll(Cache(name)));
        return files;
    };
    for (const int kind : {1, 2}) {
        for (const char* name :
             {"languages.html", "themes.html", "welcome_languages.html", "welcome_themes.html",
              "languages.xml", "themes.xml", "german.lng", "Meadow.zip"}) {
            SCOPED_TRACE(std::to_string(kind) + " " + name);
            WriteFile(Cache(kind == 1 ? "themes.xml" : "languages.xml"), "the other kind's list");
            Entry entry = kind == 1 ? Language("1", "Named", "files/german.lng")
                                    : Theme("1", "Named", "files/themes/Meadow.zip");
            entry[5].second = name;
            site.Answer(kind == 1 ? kLanguagesList : kThemesList,
                        ListXml({entry}, kind == 1 ? "languages" : "themes"));
            auto* w = Open(kind);
            const QMap<QString, QByteArray> before = cacheFiles();
            site.ClearRequests();
            for (int click = 0; click < 2; ++click) {
                ClickRow(w, 0);
                EXPECT_TRUE(w->cmdInstall->isEnabled());
            }
            EXPECT_EQ(cacheFiles(), before);
            EXPECT_TRUE(site.Requests().isEmpty()) << site.Requests().join(' ').toStdString();
            EXPECT_TRUE(Log(w).isEmpty());
            EXPECT_TRUE(boxes.Boxes.isEmpty());
            w->close();
            FreeClosedWindows();
        }
    }
}

// An entry's address naming one of the cache's own files or a picture the lists show fetches
// nothing: the download error is logged and every cache file stays as it was. One naming another
// entry's download (two archives of the same name in folders of their own) is fetched over it, and
// both entries install, each from its own fetch.
TEST_F(Downloads, ADownloadNeverWritesOverAFileTheCacheReadsAgain) {
    Open(1)->close(); // the language list: german.lng and french.lng
    QTemporaryDir scratch;
    WriteDeflatedZip(scratch.path() + "/evil.zip", {{"Evil/theme.ini", "[THEME_CONFIG]\r\n"}});
    const QByteArray evilTheme = ReadAll(scratch.path() + "/evil.zip");
    const QByteArray evilLanguage = "[General Settings]\r\nLanguageName=\"Evil\"\r\n";
    const auto cacheFiles = [this] {
        QMap<QString, QByteArray> files;
        QDirIterator it(Cache(""), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(Cache("")).relativeFilePath(path), ReadAll(path));
        }
        return files;
    };
    Entry meadow = Theme("2", "Meadow", "files/themes/Meadow.zip");
    meadow[5].second = "meadow-preview.png";
    const struct {
        int kind;
        const char* name;
        bool fetched;
    } cases[] = {
        {2, "welcome_languages.html", false},
        {2, "welcome_themes.html", false},
        {2, "languages.html", false},
        {2, "themes.html", false},
        {2, "THEMES.HTML", false},
        {2, "languages.xml", false},
        {2, "themes.xml", false},
        {2, "version.xml", false},
        {2, "xqb_empty_l.tmp", false},
        {2, "xqb_empty_t.tmp", false},
        {2, "tmp0001.html", false},
        {2, "tmp0002.html", false},
        {2, "meadow-preview.png", false},
        {2, "Meadow.zip", true},
        {2, "MEADOW.ZIP", true},
        {2, "german.lng", true},
        {1, "french.lng", true},
        {1, "FRENCH.lng", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.name);
        for (const char* name : {"version.xml", "xqb_empty_l.tmp", "xqb_empty_t.tmp", "tmp0001.html",
                                 "tmp0002.html", "german.lng", "Meadow.zip", "meadow-preview.png"})
            WriteFile(Cache(name), QByteArray("the cache's ") + name);
        QDir(folder.Path() + "themes").removeRecursively();
        QFile::remove(folder.Path() + "languages/french.lng"); // an installed French leaves the list
        Store(Setting::AppLanguage, "English (Default)");
        const QString url = QString("files/evil/") + c.name;
        site.Answer("/" + url, c.kind == 1 ? evilLanguage : evilTheme);
        if (c.kind == 1)
            site.Answer(kLanguagesList, ListXml({Language("9", "Evil", url),
                                                 Language("2", "French", "files/languages/french.lng")}));
        else
            site.Answer(kThemesList, ListXml({Theme("9", "Evil", url), meadow}, "themes"));
        auto* w = Open(c.kind);
        ClickRow(w, 0);
        const QMap<QString, QByteArray> before = cacheFiles();
        site.ClearRequests();
        Click(w->cmdInstall);
        if (!c.fetched) {
            EXPECT_EQ(Log(w).last(), "Error downloading file.");
            EXPECT_EQ(cacheFiles(), before);
            EXPECT_TRUE(site.Requests().isEmpty()) << site.Requests().join(' ').toStdString();
            EXPECT_EQ(Stored(Setting::AppLanguage), "English (Default)");
            EXPECT_FALSE(QFileInfo::exists(folder.Path() + "themes/Evil"));
        } else {
            // Fetched over the other entry's download, installed and counted; the rest of the cache
            // stays as it was. Then the other entry installs from a fetch of its own.
            const QString counter = c.kind == 1 ? "xqb_empty_l.tmp" : "xqb_empty_t.tmp";
            QMap<QString, QByteArray> after = before;
            after.insert(c.name, c.kind == 1 ? evilLanguage : evilTheme);
            after.insert(counter, cacheFiles().value(counter));
            EXPECT_EQ(cacheFiles(), after);
            EXPECT_EQ(site.Requests(), QStringList({"/" + url, "/webservice/counter.php?id=9"}));
            EXPECT_EQ(Log(w).last(), c.kind == 1 ? "Language file was installed successfully."
                                                 : "Theme file was installed successfully.");
            EXPECT_EQ(QFileInfo::exists(folder.Path() + "themes/Evil/theme.ini"), c.kind == 2);
            const QString other = c.kind == 1 ? "files/languages/french.lng" : "files/themes/Meadow.zip";
            ClickRow(w, 1);
            site.ClearRequests();
            Click(w->cmdInstall);
            EXPECT_EQ(site.Requests().value(0), "/" + other);
            EXPECT_EQ(Log(w).last(), c.kind == 1 ? "Language file was installed successfully."
                                                 : "Theme file was installed successfully.");
            EXPECT_EQ(ReadAll(Cache(QFileInfo(other).fileName())), ReadAll(SampleSiteFolder() + "/" + other));
            EXPECT_EQ(QFileInfo::exists(folder.Path() + "themes/Meadow/theme.ini"), c.kind == 2);
        }
        w->close();
        FreeClosedWindows();
    }
}

TEST_F(Downloads, AThemePageShowsThePreviewFromItsLocalFile) {
    auto* w = Open(2);
    ClickRow(w, 1);
    const QString page = QString::fromUtf8(ReadAll(Cache("tmp0002.html")));
    EXPECT_TRUE(page.contains("<h2 style=\"color: #7a2e1c; margin-top: 0;\">Nightfall</h2>"));
    EXPECT_TRUE(page.contains("src=\"" +
                              QUrl::fromLocalFile(folder.Path() + "cache/files/previews/nightfall.png")
                                  .toString(QUrl::FullyEncoded) +
                              "\""));
    EXPECT_TRUE(QFile::exists(Cache("files/previews/nightfall.png")));
    // The viewer shows it, and reads nothing outside the cache and nothing from the network.
    EXPECT_FALSE(w->HTMLViewer->openLinks());
    EXPECT_FALSE(w->HTMLViewer->openExternalLinks());
    EXPECT_FALSE(w->HTMLViewer
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl::fromLocalFile(Cache("files/previews/nightfall.png")))
                     .isNull());
    EXPECT_TRUE(
        w->HTMLViewer->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(folder.DatabaseFile()))
            .isNull());
    EXPECT_TRUE(w->HTMLViewer->loadResource(QTextDocument::ImageResource, QUrl("../data.db")).isNull());
    EXPECT_TRUE(
        w->HTMLViewer->loadResource(QTextDocument::ImageResource, QUrl(site.Root() + "files/flags/de.png"))
            .isNull());
    ASSERT_TRUE(QFile::link(folder.DatabaseFile(), Cache("link.png")));
    EXPECT_TRUE(w->HTMLViewer->loadResource(QTextDocument::ImageResource, QUrl("link.png")).isNull());
}

TEST_F(Downloads, KeyboardMovesDoNotRebuildThePageAndInstallTakesTheCurrentRow) {
    auto* w = Open(1);
    ClickRow(w, 0);
    const QByteArray page = ReadAll(Cache("tmp0001.html"));
    w->grdFiles->setFocus();
    QTest::keyClick(w->grdFiles, Qt::Key_Down);
    EXPECT_EQ(ReadAll(Cache("tmp0001.html")), page);
    EXPECT_EQ(dataMod->tabWebLanguages.FieldAsString("language"), QString::fromUtf8("Français"));
    Click(w->cmdInstall);
    EXPECT_TRUE(QFile::exists(folder.Path() + "languages/french.lng"));
    EXPECT_FALSE(QFile::exists(folder.Path() + "languages/german.lng"));
}

TEST_F(Downloads, InstallingALanguageChoosesItForTheNextStart) {
    auto* w = Open(1);
    ClickRow(w, 0);
    Click(w->cmdInstall);
    EXPECT_EQ(ReadAll(folder.Path() + "languages/german.lng"),
              ReadAll(SampleSiteFolder() + "/files/languages/german.lng"));
    EXPECT_EQ(Stored(Setting::AppLanguage), "Deutsch");
    EXPECT_EQ(Log(w), QStringList{"Language file was installed successfully."});
    EXPECT_TRUE(LastLogIsSuccess(w));
    EXPECT_EQ(CounterRequests(), QStringList{"/webservice/counter.php?id=1"});
    // The settings record follows what is stored; the running program keeps its language.
    EXPECT_EQ(AppConfig.AppLanguage, "Deutsch");
    EXPECT_EQ(AppConfig.LanguageIndex, 0);
    EXPECT_TRUE(w->cmdInstall->isEnabled());

    // A file of that name is there already: it stays, and its own name is chosen.
    WriteFile(folder.Path() + "languages/french.lng", "[General Settings]\r\nLanguageName=\"Mon fran\xe7"
                                                      "ais\"\r\n");
    ClickRow(w, 1);
    Click(w->cmdInstall);
    EXPECT_EQ(ReadAll(folder.Path() + "languages/french.lng"),
              "[General Settings]\r\nLanguageName=\"Mon fran\xe7"
              "ais\"\r\n");
    EXPECT_EQ(Stored(Setting::AppLanguage), QString::fromUtf8("Mon français"));
    EXPECT_EQ(Log(w).last(), "Language file was installed successfully.");

    // A language file that names no language is English; the counter takes the id for every "{0}".
    Store(Setting::WebUrlUpdateCounter, "webservice/counter.php?id={0}&again={0}");
    site.Answer(kLanguagesList, ListXml({Language("7", "Nameless", "files/nameless.lng")}));
    site.Answer("/files/nameless.lng", "[General Settings]\r\nBiDiMode=0\r\n");
    w->close();
    auto* again = Open(1);
    ClickRow(again, 0);
    Click(again->cmdInstall);
    EXPECT_EQ(Stored(Setting::AppLanguage), "English");
    EXPECT_EQ(CounterRequests().last(), "/webservice/counter.php?id=7&again=7");
}

TEST_F(Downloads, InstallingAThemeUnpacksItAndMakesItsFontsUsable) {
    auto* w = Open(2);
    ClickRow(w, 1);
    Click(w->cmdInstall);
    EXPECT_EQ(Log(w), QStringList{"Theme file was installed successfully."});
    EXPECT_TRUE(LastLogIsSuccess(w));
    EXPECT_EQ(AppConfig.InstalledThemeName, "Nightfall");
    const QString theme = folder.Path() + "themes/Nightfall/";
    EXPECT_EQ(ReadProfileString(theme + "theme.ini", "THEME_CONFIG", "Background", ""), "background.png");
    EXPECT_EQ(ReadProfileString(theme + "theme.ini", "THEME_CONFIG", "Font_monthyear_name", ""),
              "Kelbo Blocks");
    EXPECT_EQ(ReadProfileString(theme + "theme.ini", "THEME_CONFIG", "Font_weekdays_name", ""), "Kelbo Dots");
    for (const char* file : {"background.png", "currentday.png", "KelboBlocks.ttf", "KelboDots.ttf"})
        EXPECT_TRUE(QFile::exists(theme + file)) << file;
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains("Kelbo Blocks"));
    EXPECT_TRUE(families.contains("Kelbo Dots"));
    EXPECT_EQ(CounterRequests(), QStringList{"/webservice/counter.php?id=2"});

    // Installed again: fetched, unpacked over the folder whole, and counted again.
    WriteFile(theme + "theme.ini", "the user's Nightfall");
    WriteFile(theme + "extra.png", "left from before");
    site.ClearRequests();
    Click(w->cmdInstall);
    EXPECT_EQ(Log(w).last(), "Theme file was installed successfully.");
    EXPECT_EQ(ReadProfileString(theme + "theme.ini", "THEME_CONFIG", "Background", ""), "background.png");
    EXPECT_FALSE(QFile::exists(theme + "extra.png"));
    EXPECT_EQ(site.Requests(), QStringList({"/files/themes/Nightfall.zip", "/webservice/counter.php?id=2"}));
    EXPECT_TRUE(
        QDir(folder.Path() + "themes").entryList({".unzip-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(Downloads, UnsafeNamesAreRefusedBeforeAnythingIsFetched) {
    const struct {
        int kind;
        const char* name;
        const char* url;
        const char* log;
    } cases[] = {
        {1, "Traversal", "files/x/..\\..\\kelbo-evil.lng", "Error downloading file."},
        {1, "Dots", "files/..", "Error downloading file."},
        {1, "Empty", "files/", "Error downloading file."},
        {1, "No slash", "kelbo-evil.lng", "Error downloading file."},
        {1, "Drive", "files/C:kelbo-evil.lng", "Error downloading file."},
        {1, "Device", "files/CON.lng", "Error downloading file."},
        {1, "Trailing dot", "files/kelbo-evil.lng.", "Error downloading file."},
        {1, "No language", "files/kelbo-evil.txt", "Error downloading file."},
        {1, "Other host", "@evil.invalid/files/german.lng", "Error downloading file."},
        {2, "..", "files/themes/Meadow.zip", "Error extracting files."},
        {2, "..\\..\\Windows\\Fonts", "files/themes/Meadow.zip", "Error extracting files."},
        {2, "a/b", "files/themes/Meadow.zip", "Error extracting files."},
        {2, "", "files/themes/Meadow.zip", "Error extracting files."},
        {2, "Meadow", "files/themes/..\\kelbo-evil.zip", "Error downloading file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == 1)
            site.Answer(kLanguagesList, ListXml({Language("1", c.name, c.url)}));
        else
            site.Answer(kThemesList, ListXml({Theme("1", c.name, c.url)}, "themes"));
        auto* w = Open(c.kind);
        ClickRow(w, 0);
        site.ClearRequests();
        // An address that leaves the site can only come about after a base without its final "/".
        const QString base = AppConfig.WebUrl;
        if (QString(c.url).startsWith('@')) AppConfig.WebUrl.chop(1);
        Click(w->cmdInstall);
        AppConfig.WebUrl = base;
        EXPECT_EQ(Log(w).last(), c.log);
        EXPECT_TRUE(site.Requests().isEmpty()) << site.Requests().join(' ').toStdString();
        EXPECT_EQ(Stored(Setting::AppLanguage), "English (Default)");
        EXPECT_TRUE(
            QDir(folder.Path() + "themes").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        w->close();
        FreeClosedWindows();
    }
}

TEST_F(Downloads, UnsafePicturePathsAreNeitherFetchedNorPutInThePage) {
    const char* paths[] = {"../../Kelbo.exe",          "/etc/passwd",       "C:/Windows/x.png",
                           "\\\\server\\share\\x.png", "files/../../x.png", "files//x.png"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        Entry entry = Language("1", "Flagged", "files/german.lng");
        entry[5].second = QString::fromUtf8(path);
        site.Answer(kLanguagesList, ListXml({entry}));
        auto* w = Open(1);
        site.ClearRequests();
        ClickRow(w, 0);
        EXPECT_EQ(Log(w), QStringList{"Error downloading file."});
        EXPECT_TRUE(site.Requests().isEmpty());
        EXPECT_TRUE(QString::fromUtf8(ReadAll(Cache("tmp0001.html"))).contains("<img src=\"\""));
        EXPECT_TRUE(w->cmdInstall->isEnabled());
        w->close();
        FreeClosedWindows();
    }
    // A quote in a safe name cannot leave its attribute; an empty path is skipped without a word.
    Entry quoted = Language("1", "Quoted", "files/german.lng");
    quoted[5].second = "files/a\" onerror=\"x.png";
    Entry none = Language("2", "None", "files/german.lng");
    none[5].second = "";
    site.Answer(kLanguagesList, ListXml({quoted, none}));
    auto* w = Open(1);
    ClickRow(w, 0);
    EXPECT_TRUE(QString::fromUtf8(ReadAll(Cache("tmp0001.html")))
                    .contains("<img src=\"files/a%22%20onerror%3D%22x.png\""));
    EXPECT_EQ(Log(w), QStringList{"Error downloading file."}); // the site has no such picture
    site.ClearRequests();
    ClickRow(w, 1);
    EXPECT_TRUE(site.Requests().isEmpty());
    EXPECT_EQ(Log(w).size(), 1);
}

TEST_F(Downloads, HostileThemeArchivesAreRefusedWhole) {
    QTemporaryDir scratch;
    const QString archives = scratch.path() + "/";
    const QByteArray ini = "[THEME_CONFIG]\r\nBackground=background.png\r\n";
    const QByteArray big(TfrmDownloads::kMaxThemeMemberSize + 1, '\0');
    const QByteArray third(TfrmDownloads::kMaxThemeSize / 3 + 1, '\0');
    QList<QPair<QString, QByteArray>> many;
    for (int i = 0; i < TfrmDownloads::kMaxThemeMembers + 1; ++i)
        many += {QString("Slip/f%1.txt").arg(i), "x"};
    const struct {
        const char* what;
        QList<QPair<QString, QByteArray>> members;
    } cases[] = {
        {"zip slip", {{"Slip/theme.ini", ini}, {"../kelbo-evil.txt", "evil"}}},
        {"nested slip", {{"Slip/theme.ini", ini}, {"Slip/..\\..\\kelbo-evil.txt", "evil"}}},
        {"absolute", {{"Slip/theme.ini", ini}, {"/tmp/kelbo-evil.txt", "evil"}}},
        {"drive", {{"Slip/theme.ini", ini}, {"C:/kelbo-evil.txt", "evil"}}},
        {"share", {{"Slip/theme.ini", ini}, {"\\\\server\\share\\kelbo-evil.txt", "evil"}}},
        {"device", {{"Slip/theme.ini", ini}, {"Slip/CON", "evil"}}},
        {"members", many},
        {"large member", {{"Slip/theme.ini", ini}, {"Slip/a.png", big}}},
        {"large total",
         {{"Slip/theme.ini", ini}, {"Slip/a.png", third}, {"Slip/b.png", third}, {"Slip/c.png", third}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDeflatedZip(archives + "hostile.zip", c.members);
        site.Answer("/files/themes/Slip.zip", ReadAll(archives + "hostile.zip"));
        site.Answer(kThemesList, ListXml({Theme("9", "Slip", "files/themes/Slip.zip")}, "themes"));
        auto* w = Open(2);
        ClickRow(w, 0);
        Click(w->cmdInstall);
        EXPECT_EQ(Log(w).last(), "Error extracting files.");
        EXPECT_FALSE(LastLogIsSuccess(w));
        EXPECT_TRUE(
            QDir(folder.Path() + "themes").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_TRUE(CounterRequests().isEmpty());
        EXPECT_TRUE(AppConfig.InstalledThemeName.isEmpty());
        w->close();
        FreeClosedWindows();
    }

    // A symbolic link entry, and a link already in the themes folder that leads out of it.
    WriteZip(archives + "link.zip", {{"Slip/theme.ini", ini.toStdString()}, {"Slip/fonts", "/etc", true}});
    site.Answer("/files/themes/Slip.zip", ReadAll(archives + "link.zip"));
    auto* linked = Open(2);
    ClickRow(linked, 0);
    Click(linked->cmdInstall);
    EXPECT_EQ(Log(linked).last(), "Error extracting files.");
    EXPECT_FALSE(QFile::exists(folder.Path() + "themes/Slip"));
    linked->close();

    const QString outside = scratch.path() + "/outside";
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, folder.Path() + "themes/Slip"));
    WriteDeflatedZip(archives + "plain.zip", {{"Slip/theme.ini", ini}});
    site.Answer("/files/themes/Slip.zip", ReadAll(archives + "plain.zip"));
    auto* w = Open(2);
    ClickRow(w, 0);
    Click(w->cmdInstall);
    EXPECT_EQ(Log(w).last(), "Error extracting files.");
    EXPECT_TRUE(QDir(outside).isEmpty());
    QFile::remove(folder.Path() + "themes/Slip");
}

// A theme archive replaces its own theme's folder whole and adds folders and files that are not
// there: an archive with any member in another theme that is there (letter case aside), over a file
// at the top of themes/, in a folder named like the staging folders, or with a theme file its reader
// would refuse is refused whole, and every file stays as it was.
TEST_F(Downloads, AThemeArchiveChangesNoOtherThemeThatIsThere) {
    QTemporaryDir scratch;
    const QString archive = scratch.path() + "/theme.zip";
    const QString themes = folder.Path() + "themes/";
    const QByteArray ini = "[THEME_CONFIG]\r\nBackground=background.png\r\n";
    const auto makeThemes = [&themes] {
        QDir(themes).removeRecursively();
        WriteFile(themes + "Default/theme.ini", "the user's Default");
        WriteFile(themes + "Default/background.png", "the user's picture");
        WriteFile(themes + "Evil2/theme.ini", "the user's Evil2");
        WriteFile(themes + "Mine/theme.ini", "the user's own theme");
        WriteFile(themes + "Mine/old.png", "the user's own picture");
        WriteFile(themes + "top.txt", "a file at the top");
    };
    const auto tree = [&themes] {
        QMap<QString, QByteArray> entries;
        QDirIterator it(themes, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            entries.insert(QDir(themes).relativeFilePath(path),
                           it.fileInfo().isDir() ? "<folder>" : ReadAll(path));
        }
        return entries;
    };
    makeThemes();
    const QMap<QString, QByteArray> before = tree();
    const auto install = [&](const QString& theme, const QList<QPair<QString, QByteArray>>& members) {
        WriteDeflatedZip(archive, members);
        site.Answer("/files/themes/Evil.zip", ReadAll(archive));
        site.Answer(kThemesList, ListXml({Theme("9", theme, "files/themes/Evil.zip")}, "themes"));
        AppConfig.InstalledThemeName.clear();
        auto* w = Open(2);
        ClickRow(w, 0);
        site.ClearRequests();
        Click(w->cmdInstall);
        const QString log = Log(w).last();
        w->close();
        FreeClosedWindows();
        return log;
    };
    const QByteArray tooLarge = ini + QByteArray(kMaxProfileFileSize - ini.size() + 1, ';');
    const struct {
        const char* what;
        const char* theme;
        QList<QPair<QString, QByteArray>> members;
    } refused[] = {
        {"a file of another theme", "Evil", {{"Evil/theme.ini", ini}, {"Default/theme.ini", "evil"}}},
        {"a new file in another theme", "Evil", {{"Evil/theme.ini", ini}, {"Default/evil.ttf", "evil"}}},
        {"a theme whose name begins with its own",
         "Evil",
         {{"Evil/theme.ini", ini}, {"Evil2/theme.ini", ini}}},
        {"another theme in another letter case",
         "Evil",
         {{"Evil/theme.ini", ini}, {"DEFAULT/theme.ini", ini}}},
        {"a file at the top of themes", "Evil", {{"Evil/theme.ini", ini}, {"top.txt", "evil"}}},
        {"a folder named like the staging folders",
         "Evil",
         {{"Evil/theme.ini", ini}, {".unzip-0123456789ab/theme.ini", ini}}},
        {"the theme as a file", "Evil", {{"Evil", "evil"}}},
        {"a theme that is there, in another letter case", "MINE", {{"MINE/theme.ini", ini}}},
        {"a theme file its reader refuses", "Evil", {{"Evil/theme.ini", tooLarge}}},
        {"a theme file its reader refuses, in capitals", "Evil", {{"Evil/THEME.INI", tooLarge}}},
        {"a theme file its reader refuses, in another new theme",
         "Evil",
         {{"Evil/theme.ini", ini}, {"Other/Theme.ini", tooLarge}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        makeThemes();
        EXPECT_EQ(install(c.theme, c.members), "Error extracting files.");
        EXPECT_EQ(tree(), before);
        EXPECT_TRUE(CounterRequests().isEmpty());
        EXPECT_TRUE(AppConfig.InstalledThemeName.isEmpty());
    }

    const QByteArray largest = ini + QByteArray(kMaxProfileFileSize - ini.size(), ';');
    const struct {
        const char* what;
        const char* theme;
        QList<QPair<QString, QByteArray>> members;
        const char* replaced; // the folder that is there and replaced whole, if any
        QMap<QString, QByteArray> added;
    } installed[] = {
        {"its own new folder",
         "Evil",
         {{"Evil/", ""}, {"Evil/theme.ini", ini}, {"Evil/pictures/a.png", "a"}},
         "",
         {{"Evil", "<folder>"},
          {"Evil/theme.ini", ini},
          {"Evil/pictures", "<folder>"},
          {"Evil/pictures/a.png", "a"}}},
        {"another new theme beside its own",
         "Evil",
         {{"Evil/theme.ini", ini}, {"Other/theme.ini", "other"}},
         "",
         {{"Evil", "<folder>"},
          {"Evil/theme.ini", ini},
          {"Other", "<folder>"},
          {"Other/theme.ini", "other"}}},
        {"another new theme alone",
         "Evil",
         {{"Other/theme.ini", ini}},
         "",
         {{"Other", "<folder>"}, {"Other/theme.ini", ini}}},
        {"its folder in another letter case",
         "Evil",
         {{"evil/theme.ini", ini}},
         "",
         {{"evil", "<folder>"}, {"evil/theme.ini", ini}}},
        {"a new file at the top of themes",
         "Evil",
         {{"Evil/theme.ini", ini}, {"readme.txt", "read me"}},
         "",
         {{"Evil", "<folder>"}, {"Evil/theme.ini", ini}, {"readme.txt", "read me"}}},
        {"a theme file of the reader's limit",
         "Evil",
         {{"Evil/theme.ini", largest}},
         "",
         {{"Evil", "<folder>"}, {"Evil/theme.ini", largest}}},
        {"a theme that is there",
         "Mine",
         {{"Mine/theme.ini", ini}, {"Mine/new.png", "new"}},
         "Mine",
         {{"Mine", "<folder>"}, {"Mine/theme.ini", ini}, {"Mine/new.png", "new"}}},
    };
    for (const auto& c : installed) {
        SCOPED_TRACE(c.what);
        makeThemes();
        EXPECT_EQ(install(c.theme, c.members), "Theme file was installed successfully.");
        QMap<QString, QByteArray> after = before;
        for (const QString& entry : before.keys())
            if (*c.replaced && (entry == c.replaced || entry.startsWith(QString(c.replaced) + "/")))
                after.remove(entry);
        after.insert(c.added);
        EXPECT_EQ(tree(), after);
        EXPECT_EQ(CounterRequests(), QStringList{"/webservice/counter.php?id=9"});
        EXPECT_EQ(AppConfig.InstalledThemeName, c.theme);
    }
}

// A reinstall killed at any moment (a real process, SIGKILL) leaves the theme whole, the old one or
// the new one, never a mix, and so does the cleanup at the next start. Where renames take no flags
// (the rename shim preloaded), the theme's place is empty between its two renames, and the cleanup
// puts the old theme back; there the child is also killed right after each rename in turn.
TEST_F(Downloads, AReinstallKilledAnywhereLeavesOneWholeTheme) {
    const bool plainRenames = PlantRenameFaults();
    QTemporaryDir scratch;
    const QString archive = scratch.path() + "/big.zip";
    const QString themes = folder.Path() + "themes/";
    std::vector<DeflatedFixtureMember> members{{"Big/theme.ini", 40, 0, 'n'}};
    for (int i = 0; i < 40; ++i) members.push_back({"Big/n" + std::to_string(i) + ".png", 256 << 10});
    WriteDeflatedZip(archive, members);
    QStringList newFiles;
    for (const DeflatedFixtureMember& member : members)
        newFiles << QString::fromStdString(member.name).mid(4);
    newFiles.sort();
    // The old theme: many files, so that taking it away is no instant.
    QStringList oldFiles{"theme.ini"};
    for (int i = 0; i < 1500; ++i) oldFiles << QString("o%1.png").arg(i);
    oldFiles.sort();
    const auto makeOld = [&] {
        QDir(themes + "Big").removeRecursively();
        for (const QString& name : oldFiles) WriteFile(themes + "Big/" + name, name.toUtf8());
    };
    const auto state = [&]() -> QString {
        const QStringList files =
            QDir(themes + "Big")
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        if (files == oldFiles && ReadAll(themes + "Big/theme.ini") == "theme.ini") return "old";
        if (files == newFiles && ReadAll(themes + "Big/theme.ini") == QByteArray(40, 'n')) return "new";
        return QFileInfo::exists(themes + "Big") ? "a mix" : "none";
    };
    const auto reinstall = [&](long killAfterRename = 0) -> pid_t {
        const pid_t child = fork();
        if (child == 0) {
            if (killAfterRename) PlantRenameFaults({.killAfter = killAfterRename});
            std::string error;
            _exit(platform::ZipExtractFolder(archive.toStdString(), themes.toStdString(), "Big", error) ? 0
                                                                                                        : 1);
        }
        return child;
    };

    // Not killed: the new theme, whole.
    makeOld();
    QElapsedTimer clock;
    clock.start();
    const pid_t whole = reinstall();
    ASSERT_GT(whole, 0);
    int status = 0;
    waitpid(whole, &status, 0);
    const qint64 took = clock.nsecsElapsed() / 1000;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reinstall failed";
    ASSERT_EQ(state(), "new");

    // What a kill left, and then the next start: a whole theme, and nothing else in the folder.
    const auto nextStart = [&] {
        const QString then = state();
        EXPECT_TRUE(then == "old" || then == "new" || (plainRenames && then == "none")) << then.toStdString();
        platform::ZipRemoveStagingFolders(themes.toStdString());
        EXPECT_EQ(state(), then == "none" ? "old" : then);
        EXPECT_EQ(QDir(themes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Big"});
        return then;
    };

    constexpr int kPoints = 24;
    int killed = 0;
    // The points spread over the time a reinstall takes; on a machine that has become faster since
    // it was measured, a reinstall that ends before its point halves the span for the points after.
    qint64 span = took;
    for (int point = 0; point < kPoints; ++point) {
        SCOPED_TRACE(point);
        makeOld();
        const pid_t child = reinstall();
        ASSERT_GT(child, 0);
        usleep(static_cast<useconds_t>(span * point / kPoints));
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        if (!WIFSIGNALED(status)) span /= 2;
        nextStart();
    }
    EXPECT_GE(killed, kPoints / 4) << "the reinstall was mostly done before it was killed";
    if (plainRenames) {
        int emptied = 0;
        for (long rename = 1;; ++rename) {
            SCOPED_TRACE(rename);
            makeOld();
            const pid_t child = reinstall(rename);
            ASSERT_GT(child, 0);
            waitpid(child, &status, 0);
            if (!WIFSIGNALED(status)) break;
            emptied += nextStart() == "none" ? 1 : 0;
            ASSERT_LT(rename, 10) << "never installed";
        }
        EXPECT_EQ(emptied, 1) << "no kill between the two renames";
    }
    std::printf("a reinstall of %lld us killed at %d of %d points\n", static_cast<long long>(took), killed,
                kPoints);
}

// A theme install stopped halfway (the program killed while it unpacks) leaves no theme folder, and
// what it had unpacked aside is gone after the next start.
TEST_F(Downloads, AnUnpackStoppedHalfwayLeavesNothingAfterTheNextStart) {
    QTemporaryDir scratch;
    const QString archive = scratch.path() + "/big.zip";
    const QString themes = folder.Path() + "themes/";
    WriteFile(themes + "Mine/theme.ini", "the user's own theme");
    // Large enough that unpacking it takes a while.
    std::vector<DeflatedFixtureMember> members{{"Big/theme.ini", 40}};
    for (int i = 0; i < 60; ++i) members.push_back({"Big/f" + std::to_string(i) + ".png", 1 << 20});
    WriteDeflatedZip(archive, members);

    const auto stagedFiles = [&themes] {
        int files = 0;
        for (const QString& staging : QDir(themes).entryList({".unzip-*"}, QDir::Dirs | QDir::Hidden))
            files += QDir(themes + staging + "/Big").entryList(QDir::Files).size();
        return files;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        platform::ZipExtractFolder(archive.toStdString(), themes.toStdString(), "Big", error);
        _exit(0);
    }
    QElapsedTimer clock;
    clock.start();
    while (stagedFiles() == 0 && clock.elapsed() < 20000) usleep(200);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the unpack ended before it was stopped";
    ASSERT_GT(stagedFiles(), 0);
    EXPECT_FALSE(QFileInfo::exists(themes + "Big"));

    // The next start.
    folder.OpenDataModule();
    EXPECT_EQ(QDir(themes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Mine"});
    EXPECT_EQ(ReadAll(themes + "Mine/theme.ini"), "the user's own theme");
}

TEST_F(Downloads, FailedFetchesReplaceNothing) {
    auto* w = Open(1);
    ClickRow(w, 0);
    // Written after the list was read: an installed German would have left the list.
    WriteFile(folder.Path() + "languages/german.lng", "the user's German");
    WriteFile(Cache("german.lng"), "an earlier download");
    WriteFile(folder.Path() + "themes/Meadow/theme.ini", "the user's Meadow");
    struct Case {
        const char* what;
        std::function<void()> serve;
        const char* log; // "" for nothing logged
        bool counted;
    };
    const Case cases[] = {
        {"404 page", [&] { site.Answer("/files/languages/german.lng", "<html>Not Found</html>", 404); },
         "Error downloading file.", false},
        {"server error", [&] { site.Answer("/files/languages/german.lng", "oops", 500); },
         "Error downloading file.", false},
        {"cut off", [&] { site.CutOff("/files/languages/german.lng", "[General Settings]", 4000); },
         "Error there is not web site response.", false},
        {"no answer",
         [&] {
             SetDownloadTimeout(300);
             site.Silent("/files/languages/german.lng");
         },
         "Error there is not web site response.", false},
        {"no content", [&] { site.Answer("/files/languages/german.lng", ""); }, "Error downloading file.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        const int lines = Log(w).size();
        site.ClearRequests();
        Click(w->cmdInstall);
        SetDownloadTimeout(5000);
        if (QString(c.log).isEmpty())
            EXPECT_EQ(Log(w).size(), lines);
        else
            EXPECT_EQ(Log(w).last(), c.log);
        EXPECT_EQ(!CounterRequests().isEmpty(), c.counted);
        EXPECT_EQ(ReadAll(folder.Path() + "languages/german.lng"), "the user's German");
        EXPECT_EQ(Stored(Setting::AppLanguage), "English (Default)");
        if (QString(c.what) != "no content") {
            EXPECT_EQ(ReadAll(Cache("german.lng")), "an earlier download");
        }
    }
    w->close();

    // The same for a theme: nothing is unpacked over the theme that is there.
    auto* t = Open(2);
    ClickRow(t, 0);
    site.ClearRequests();
    site.Answer("/files/themes/Meadow.zip", "<html>Not Found</html>", 404);
    Click(t->cmdInstall);
    EXPECT_EQ(Log(t).last(), "Error downloading file.");
    site.Answer("/files/themes/Meadow.zip", "");
    Click(t->cmdInstall);
    EXPECT_EQ(Log(t), (QStringList{"Error downloading file.", "Error extracting files."}));
    site.Answer("/files/themes/Meadow.zip", "PK\x03\x04 this is no archive");
    Click(t->cmdInstall);
    EXPECT_EQ(Log(t).last(), "Error extracting files.");
    EXPECT_EQ(ReadAll(folder.Path() + "themes/Meadow/theme.ini"), "the user's Meadow");
    EXPECT_TRUE(CounterRequests().isEmpty());
}

TEST_F(Downloads, ListTextsReachTheTableOnlyAsValues) {
    const QString injected = "x'); DROP TABLE files; --";
    Entry entry = Language("1", injected, "files/german.lng");
    entry[2].second = "\"; DELETE FROM configuration; --";
    site.Answer(kLanguagesList, ListXml({entry, Language("2", "<!-- -->", "files/x.lng")}));
    AddRow("/pictures/", "one.jpg");
    auto* w = Open(1);
    EXPECT_EQ(Rows(w), QStringList({injected, "<!-- -->"}));
    EXPECT_EQ(dataMod->tabWebLanguages.FieldAsString("author"), "\"; DELETE FROM configuration; --");
    dataMod->tabFiles.Refresh();
    EXPECT_EQ(dataMod->tabFiles.RecordCount(), 1);
    EXPECT_EQ(Stored(Setting::AppLanguage), "English (Default)");
}

TEST_F(Downloads, ExternalEntitiesAreNotRead) {
    site.Answer(kLanguagesList,
                "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
                "<l><x><id>1</id><name>N &secret;</name><date>20240101</date><url>f/a.lng</url></x></l>");
    auto* w = Open(1);
    // The reference to the outside file stays unresolved; the rest of the entry is read.
    EXPECT_EQ(Rows(w), QStringList{"N "});
    EXPECT_TRUE(Log(w).isEmpty());
}

} // namespace
