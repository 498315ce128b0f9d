// The about box: its panels coming in, the update check against a real web site on loopback with each
// of its outcomes, and the links, of which only web addresses are opened.
#include "QtPrinters.h"
#include "TestWebSite.h"
#include "Waits.h"
#include "WebLinkCases.h"
#include "WindowTesting.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "core/services/Download.h"
#include "tray/Schedule.h"
#include "windows/downloads/About.h"
#include "windows/support/WindowOpener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

// Tests the about box against a web site on loopback that answers the version file with a chosen
// body and status, or with silence, a trickle or data without end. The fixture points
// AppConfig.WebUrl at that site, makes panel transitions instant and shortens the download time
// limit in SetUp, and TearDown restores both values. Open builds and shows a box and runs both
// panel-timer slots by hand, so the panels are in place before a test clicks anything. Each test
// then reads labels, the site's request log and the recorders of opened links and message boxes.
// Every version file carries a second release of version 9 after the entry under test, and the
// cases still expect the answer that the first entry gives.
QByteArray VersionFile(const QByteArray& entry) {
    return "<?xml version=\"1.0\"?>\n<versions><release>" + entry +
           "</release><release><version>9</version></release></versions>";
}

// QPixmap has no equality operator, so the pixmaps are compared through QImage, pixel by pixel.
bool SamePicture(const QLabel* a, const QLabel* b) {
    return a->pixmap().toImage() == b->pixmap().toImage();
}

class About : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        AddDownloadFolders(folder.Path());
        AppConfig.WebUrl = site.Root();
        // With a duration of 0, a panel takes its place at once, and no test has to wait out a
        // blend or a slide.
        SetPanelTransitionDuration(0);
        // A silent site fails after 5 s instead of the 30 s restored in TearDown; tests that need
        // less time set their own limit.
        SetDownloadTimeout(5000);
    }
    void TearDown() override {
        SetPanelTransitionDuration(1000);
        SetDownloadTimeout(30000);
        WindowTest::TearDown();
    }
    TfrmAbout* Open() {
        auto* w = new TfrmAbout();
        w->show();
        // Runs the timer slots directly instead of waiting 2 s and 3 s, so pnlInfo and
        // pnlTranslate already show when Open returns.
        w->objTimerTimer();
        w->objTimer2Timer();
        return w;
    }
    static void ClickImage(QLabel* image) {
        // A hidden label would not get the click, and the test would go on to check a state that
        // nothing caused.
        ASSERT_TRUE(image->isVisible()) << image->objectName().toStdString();
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(8, 8));
    }

    TestWebSite site;
};

TEST_F(About, BothPanelsComeInOnceAfterTheBoxOpened) {
    // The timers start while the box is made: their time is counted from before it shows.
    auto* w = new TfrmAbout();
    // Both timers already run before show(), so their time is counted from construction.
    EXPECT_TRUE(w->objTimer->isActive());
    EXPECT_TRUE(w->objTimer2->isActive());
    EXPECT_EQ(w->objTimer->interval(), 2000);
    EXPECT_EQ(w->objTimer2->interval(), 3000);
    w->show();
    EXPECT_EQ(w->imgMadeIn->toolTip(), "Made in Chile");
    EXPECT_EQ(w->imgVersion->x(), 10);
    EXPECT_EQ(w->pnlTranslate->width(), 375);
    EXPECT_FALSE(w->pnlInfo->isVisible());
    EXPECT_FALSE(w->pnlTranslate->isVisible());
    EXPECT_FALSE(w->pnlComments->isVisible());
    // Each panel when its timer fires, the first before the second, and each timer once. (Their
    // lengths are checked above: here they are short.)
    w->objTimer->setInterval(20);
    // The intervals are 20 ms and 200 ms: the 180 ms between them leaves a moment in which pnlInfo
    // shows and pnlTranslate does not.
    w->objTimer2->setInterval(200);
    ASSERT_TRUE(WaitForTicks(*w->objTimer, 1));
    EXPECT_TRUE(w->pnlInfo->isVisible());
    EXPECT_FALSE(w->pnlTranslate->isVisible());
    // The timer is inactive after its one tick, so a panel comes in only once.
    EXPECT_FALSE(w->objTimer->isActive());
    ASSERT_TRUE(WaitForTicks(*w->objTimer2, 1));
    EXPECT_TRUE(w->pnlTranslate->isVisible());
    EXPECT_FALSE(w->objTimer2->isActive());
}

TEST_F(About, TheUpdateCheckTellsWhatTheSitePublishes) {
    // A version nested `depth` elements deep.
    const auto nested = [](int depth) {
        // For example, a depth of 2 gives <version><a><a>2.0</a></a></version>.
        return VersionFile("<version>" + QByteArray("<a>").repeated(depth) + "2.0" +
                           QByteArray("</a>").repeated(depth) + "</version>");
    };
    // An empty status_line means the new-version label, the comments panel and the comments are
    // expected; otherwise the status line must read that text. "older" (1.5) and "1.6\n" are
    // announced just as "newer" is, so any version other than 1.6 counts as new. A missing entry,
    // a body that is not XML, an error page, an entity bomb and each nesting depth all end in the
    // download error.
    const struct {
        const char* what;
        QByteArray body;
        int status;
        const char* status_line; // "" when a new version is announced
        const char* comments;
    } cases[] = {
        {"same version", VersionFile("<version>1.6</version><url>http://x.example/</url>"), 200,
         "You are using the latest version.", ""},
        {"older", VersionFile("<version>1.5</version><url>http://x.example/</url><comments>Old</comments>"),
         200, "", "Old"},
        {"newer",
         VersionFile(
             "<comments>&lt;b&gt;Faster&lt;/b&gt; &amp; \"better\"</comments><version>1.6.1</version>"),
         200, "", "<b>Faster</b> & \"better\""},
        {"version with a line end", VersionFile("<version>1.6\n</version>"), 200, "", ""},
        {"no version", VersionFile("<comments>Nothing</comments>"), 200, "", "Nothing"},
        {"no entry", "<?xml version=\"1.0\"?><versions>  </versions>", 200, "Error downloading file.", ""},
        {"no XML", "version 1.7 is out", 200, "Error downloading file.", ""},
        {"error page", "<html><body>Not Found</body></html>", 404, "Error downloading file.", ""},
        {"entity bomb",
         "<!DOCTYPE v [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
         "<v><r><version>&c;</version></r></v>",
         200, "Error downloading file.", ""},
        {"nested 100 deep", nested(100), 200, "Error downloading file.", ""},
        {"nested 10,000 deep", nested(10000), 200, "Error downloading file.", ""},
        {"nested 1,000,000 deep", nested(1000000), 200, "Error downloading file.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        site.Answer("/version.xml", c.body, c.status);
        auto* w = Open();
        ClickImage(w->imgCheckVersion);
        if (QString(c.status_line).isEmpty()) {
            EXPECT_TRUE(w->lblNewVersion->isVisible());
            EXPECT_FALSE(w->lblCheckVersion->isVisible());
            EXPECT_FALSE(w->imgCheckVersion->isVisible());
            EXPECT_TRUE(w->pnlComments->isVisible());
            EXPECT_EQ(w->lblComments->text(), QString::fromUtf8(c.comments));
            // The comments are shown as plain text, so the unescaped "<b>Faster</b>" shows its
            // tags instead of making the text bold.
            EXPECT_EQ(w->lblComments->textFormat(), Qt::PlainText);
        } else {
            EXPECT_EQ(w->lblCheckVersion->text(), c.status_line);
            EXPECT_FALSE(w->lblNewVersion->isVisible());
            EXPECT_FALSE(w->pnlComments->isVisible());
            EXPECT_TRUE(w->imgCheckVersion->isVisible());
        }
        w->close();
    }
    // A version file without end is stopped at the size of a page.
    site.Endless("/version.xml");
    // The cached file is removed first, so the check below proves that the cut-off fetch left no
    // file behind.
    QFile::remove(AppConfig.AppPath + "cache/version.xml");
    auto* endless = Open();
    ClickImage(endless->imgCheckVersion);
    EXPECT_EQ(endless->lblCheckVersion->text(), "Error downloading file.");
    EXPECT_FALSE(QFile::exists(AppConfig.AppPath + "cache/version.xml"));
    endless->close();
    // There are 12 cases plus the endless fetch, which makes 13 requests: every click asks the
    // site again instead of reading the cache.
    EXPECT_EQ(site.Requests().count("/version.xml"), static_cast<int>(std::size(cases)) + 1);
}

TEST_F(About, TheCurrentVersionShowsTheOkPictureAndCanBeCheckedAgain) {
    site.Answer("/version.xml", VersionFile("<version>1.6</version>"));
    auto* w = Open();
    EXPECT_FALSE(SamePicture(w->imgCheckVersion, w->imgOk));
    ClickImage(w->imgCheckVersion);
    // After a check that finds the current version, the check icon shows the OK picture and loses
    // its tooltip.
    EXPECT_TRUE(SamePicture(w->imgCheckVersion, w->imgOk));
    EXPECT_TRUE(w->imgCheckVersion->toolTip().isEmpty());
    ClickImage(w->imgCheckVersion);
    // The second click fetches again, and the cached file holds exactly the body that was served.
    EXPECT_EQ(site.Requests().count("/version.xml"), 2);
    EXPECT_EQ(QFile(folder.Path() + "cache/version.xml").size(),
              VersionFile("<version>1.6</version>").size());
}

TEST_F(About, ASiteThatDoesNotAnswerIsSaidInTheStatusLine) {
    SetDownloadTimeout(300);
    site.Silent("/version.xml");
    auto* w = Open();
    ClickImage(w->imgCheckVersion);
    EXPECT_EQ(w->lblCheckVersion->text(), "Error there is not web site response.");
    // The busy cursor is gone even after a failed check.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The check icon stays and can be clicked again, now against a site that is not there.
    AppConfig.WebUrl = ClosedPortRoot();
    // The "x" shows that the second failure writes the status line again, rather than leaving the
    // text of the first failure.
    w->lblCheckVersion->setText("x");
    ClickImage(w->imgCheckVersion);
    EXPECT_EQ(w->lblCheckVersion->text(), "Error there is not web site response.");
    Click(w->sButton1);
    EXPECT_FALSE(w->isVisible());
}

// A click on the check icon while the check waits for the site starts no second check.
TEST_F(About, AClickDuringTheCheckAsksTheSiteNoSecondTime) {
    SetDownloadTimeout(1000);
    site.Silent("/version.xml");
    auto* w = Open();
    // The second click comes 300 ms into a wait of up to 1000 ms for a silent site, so the first
    // check is still pending.
    QTimer::singleShot(300, w, [w] { ClickImage(w->imgCheckVersion); });
    ClickImage(w->imgCheckVersion);
    EXPECT_EQ(w->lblCheckVersion->text(), "Error there is not web site response.");
    EXPECT_EQ(site.Requests().count("/version.xml"), 1);
}

// Closing the box while the check fetches (its OK, Esc, its close box) cancels the check, and the box
// closes as soon as the fetch has returned instead of after the whole transfer.
TEST_F(About, ClosingTheBoxDuringTheCheckCancelsItAndCloses) {
    // Page downloads get a limit of their own here, and ResetDownloadLimits undoes it at the end.
    SetDownloadLimit(TDownloadKind::Page, {kPageDownloadSize, 8000});
    site.Trickle("/version.xml", 100);
    enum How { Ok, Escape, CloseBox };
    for (const How how : {Ok, Escape, CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        auto* w = Open();
        // The box is closed 300 ms into the trickled fetch, in one of three ways.
        QTimer::singleShot(300, w, [w, how] {
            if (how == Ok)
                Click(w->sButton1);
            else if (how == Escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->close();
        });
        QElapsedTimer clock;
        clock.start();
        ClickImage(w->imgCheckVersion);
        // Any time under 4 s means the close cut the fetch short rather than a time limit ending
        // it.
        EXPECT_LT(clock.elapsed(), 4000) << "cancelled, not ended by the time limit";
        // Closing may delete the box, so a QPointer guards the checks that follow.
        const QPointer<TfrmAbout> alive(w);
        EXPECT_SOON(!alive || !alive->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Cancelling the check shows no message box.
        EXPECT_TRUE(boxes.Boxes.isEmpty());
    }
    ResetDownloadLimits();
}

TEST_F(About, TheNewVersionLinkOpensOnlyWebAddresses) {
    for (const WebLinkCase& c : WebLinkCases()) {
        SCOPED_TRACE(c.link);
        site.Answer("/version.xml",
                    VersionFile("<version>2.0</version><url>" +
                                QString::fromUtf8(c.link).toHtmlEscaped().toUtf8() + "</url>"));
        auto* w = Open();
        ClickImage(w->imgCheckVersion);
        // Clearing the list here means that only an opening caused by the press is counted.
        prompts.OpenedUrls.clear();
        // The link opens on the press of the button.
        QTest::mousePress(w->lblNewVersion, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(prompts.OpenedUrls.size(), c.opened ? 1 : 0);
        // The size check above may fail, so the first link is read only when there is one.
        if (c.opened && !prompts.OpenedUrls.isEmpty()) {
            EXPECT_EQ(prompts.OpenedUrls[0], QUrl(QString::fromUtf8(c.link)));
        }
        QTest::mouseRelease(w->lblNewVersion, Qt::LeftButton, {}, QPoint(5, 5));
        w->close();
    }
}

TEST_F(About, TheCommentsPanelHidesAndComesBack) {
    site.Answer("/version.xml", VersionFile("<version>2.0</version><comments>New things</comments>"));
    auto* w = Open();
    ClickImage(w->imgCheckVersion);
    ASSERT_TRUE(w->pnlComments->isVisible());
    Click(w->cmdHidePanel);
    EXPECT_FALSE(w->pnlComments->isVisible());
    EXPECT_TRUE(w->imgWhatsNew->isVisible());
    ClickImage(w->imgWhatsNew);
    EXPECT_TRUE(w->pnlComments->isVisible());
    EXPECT_FALSE(w->imgWhatsNew->isVisible());
}

TEST_F(About, WebSiteAndMailLinks) {
    auto* w = Open();
    ClickImage(w->imgWeb);
    ClickImage(w->imgEmail);
    ASSERT_EQ(prompts.OpenedUrls.size(), 2);
    // The web icon opens AppConfig.WebUrl, which SetUp set to the site's root.
    EXPECT_EQ(prompts.OpenedUrls[0].toString(), site.Root());
    EXPECT_EQ(prompts.OpenedUrls[1].toString(), "mailto:author@kelbowallpaper.example");
    // Nothing is said when no program opens them.
    prompts.OpenUrlAnswer = false;
    ClickImage(w->imgWeb);
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(About, TransitionsBringThePanelsIntoTheirPlaces) {
    // With a length of 300 ms, the slide can be held halfway through at 150 ms.
    SetPanelTransitionDuration(300);
    auto* w = new TfrmAbout();
    w->show();
    w->objTimerTimer();
    EXPECT_TRUE(w->pnlInfo->isVisible());
    ASSERT_TRUE(w->Transition1->Playing());
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(w->pnlInfo->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->opacity(), 1.0);
    // A click ends the blend at once.
    QTest::mouseClick(w->lblVersion, Qt::LeftButton);
    EXPECT_FALSE(w->Transition1->Playing());
    EXPECT_EQ(w->pnlInfo->graphicsEffect(), nullptr);

    const QPoint place = w->pnlTranslate->pos();
    w->objTimer2Timer();
    // Halfway through the slide, held there: below its place and only partly uncovered.
    auto* slide = w->Transition2->findChild<QVariantAnimation*>();
    ASSERT_NE(slide, nullptr);
    slide->pause();
    slide->setCurrentTime(150);
    EXPECT_GT(w->pnlTranslate->y(), place.y());
    EXPECT_LT(w->pnlTranslate->mask().boundingRect().height(), w->pnlTranslate->height());
    EXPECT_GT(w->pnlTranslate->mask().boundingRect().height(), 0);
    slide->resume();
    EXPECT_SOON(!w->Transition2->Playing());
    EXPECT_EQ(w->pnlTranslate->pos(), place);
    // At its end, the slide leaves the panel in its place with no mask.
    EXPECT_TRUE(w->pnlTranslate->mask().isEmpty());
    EXPECT_FALSE(w->objTimer->isActive());
    EXPECT_FALSE(w->objTimer2->isActive());
}

TEST_F(About, TheTrayOpensOneBoxAndAModalOneIsItsOwn) {
    TfrmAbout* tray = OpenSingleWindow<TfrmAbout>();
    // The tray asks again and gets the same box instead of a second one.
    EXPECT_EQ(OpenSingleWindow<TfrmAbout>(), tray);
    EXPECT_FALSE(tray->isModal());
    bool modalSeen = false;
    // The recorder's callback runs in place of the modal loop; the modal box must be a new box,
    // and closing it leaves the tray's box visible.
    modals.Answer = [&](QWidget* window) {
        auto* box = qobject_cast<TfrmAbout*>(window);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box, tray);
        box->show();
        modalSeen = true;
        Click(box->sButton1);
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(tray->isVisible());
    };
    OpenModalWindow<TfrmAbout>();
    EXPECT_TRUE(modalSeen);
    Click(tray->sButton1);
    EXPECT_FALSE(tray->isVisible());
}

} // namespace
