// The program's help viewer on the help file the build compiles: topics, links inside the file, and
// nothing fetched from outside it.
#include "DefaultMessages.h"
#include "Looks.h"
#include "Recorders.h"
#include "TestFiles.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "windows/help/ChmFile.h"
#include "windows/help/HelpViewer.h"
#include "windows/support/WindowSeams.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The help file the build ships, named through the folder macro the build defines; the tests below
// open this same file rather than a copy.
const QString kHelpFile = QStringLiteral(KELBO_SHIPPED_DIR "/Kelbo_wallpaper_vozirid.chm");

// Returns the last visible help viewer among the top-level windows, or null when none is shown; a
// viewer that was closed but not yet deleted fails the visibility check, so tests can read null as
// "no viewer was shown".
THelpViewer* OpenViewer() {
    THelpViewer* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<THelpViewer*>(w); viewer && viewer->isVisible()) found = viewer;
    return found;
}

class HelpViewer : public ::testing::Test {
protected:
    void SetUp() override {
        InitConfig(AppConfig);
        SetDefaultMessages();
        InstallHelpViewer();
    }
    // Closing alone can leave windows queued for deletion; delivering the pending deferred deletes
    // removes them, so no viewer from one test is still found by OpenViewer in the next.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(HelpViewer, TheCompiledHelpHoldsEveryPage) {
    const TChmFile file(kHelpFile);
    ASSERT_TRUE(file.IsOpen());
    // Page names are asked both with and without a leading slash; each must read, and each must
    // hold some bytes.
    for (const char* page : {"index.html", "/list.html", "addfolder.html", "preview.html", "settings.html",
                             "tray.html", "style.css"}) {
        const auto data = file.Read(QString::fromLatin1(page));
        ASSERT_TRUE(data.has_value()) << page;
        EXPECT_FALSE(data->isEmpty()) << page;
    }
    // An unknown page gives no value at all, and a file that is not a help file does not open.
    EXPECT_FALSE(file.Read("missing.html").has_value());
    EXPECT_FALSE(TChmFile(QStringLiteral(KELBO_SOURCE_DIR "/README.md")).IsOpen());
}

TEST_F(HelpViewer, ShowsTheTopicAndFollowsLinksInsideTheHelpOnly) {
    ASSERT_TRUE(ShowHelpWindow(nullptr, kHelpFile, "index.html"));
    THelpViewer* viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr);
    THelpBrowser* browser = viewer->Browser;
    EXPECT_EQ(browser->documentTitle(), "Kelbo Wallpaper Vozirid Help");
    EXPECT_EQ(viewer->windowTitle(), "Kelbo Wallpaper Vozirid Help - Kelbo Wallpaper Vozirid");
    EXPECT_TRUE(browser->toPlainText().contains("Contents"));
    EXPECT_FALSE(viewer->cmdBack->isEnabled());

    // A relative link is resolved against the current page and lands under the help: scheme, which
    // is also what makes Back usable.
    emit browser->anchorClicked(QUrl("list.html"));
    EXPECT_EQ(browser->source(), QUrl("help:/list.html"));
    EXPECT_EQ(browser->documentTitle(), "The wallpaper list");
    EXPECT_TRUE(viewer->cmdBack->isEnabled());

    // Links that lead out of the help file go nowhere; nothing outside is read.
    for (const char* outside :
         {"http://example.com/", "file:///etc/hostname", "mailto:someone@example.com"}) {
        emit browser->anchorClicked(QUrl(outside));
        EXPECT_EQ(browser->source(), QUrl("help:/list.html")) << outside;
        // Besides not navigating, loading such a link as a resource gives an invalid value, so no
        // content from outside reaches the page.
        EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl(outside)).isValid()) << outside;
    }
    // A relative path that climbs out of the help file is refused the same way.
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl("../../etc/hostname")).isValid());

    viewer->cmdBack->click();
    EXPECT_EQ(browser->source(), QUrl("help:/index.html"));

    // Asked again: the same window, on the new topic.
    ASSERT_TRUE(ShowHelpWindow(nullptr, kHelpFile, "tray.html"));
    // The second request reuses the open viewer, so the earlier browser pointer still reads the
    // new topic.
    EXPECT_EQ(OpenViewer(), viewer);
    EXPECT_EQ(browser->documentTitle(), "The icon and its menu");

    // Esc, wherever the keyboard is in the window, closes it.
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
}

// The pixels of a stretch of text that stand out from the page with the contrast text needs (4.5:1).
int ReadableInk(const QImage& page, const QRect& stretch, QColor paper) {
    // Both bounds of the stretch are inclusive, and pixels outside the image are skipped. For
    // example, a black pixel on white paper has a contrast of 21:1 and counts as ink.
    int ink = 0;
    for (int y = stretch.top(); y <= stretch.bottom(); ++y)
        for (int x = stretch.left(); x <= stretch.right(); ++x)
            if (page.rect().contains(x, y) && Contrast(page.pixelColor(x, y), paper) >= 4.5) ++ink;
    return ink;
}

QColor MostCommonColour(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    // The starting key need not be in the hash, so its count reads 0 and the first colour met
    // replaces it; on a tie, whichever colour the hash iterates first wins.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most)) most = it.key();
    return QColor(most);
}

// Headings, text and links of a page are readable on the viewer's page under every look: a dark skin
// must not leave the page's dark headings and blue links on its dark face.
TEST_F(HelpViewer, EveryTextOfAPageIsReadableUnderEveryLook) {
    for (const QString& look : ShippedLooks()) {
        SCOPED_TRACE("look \"" + look.toStdString() + '"');
        LookInEffect effect(look);
        ASSERT_TRUE(effect.Applied()) << effect.Error().toStdString();
        ASSERT_TRUE(ShowHelpWindow(nullptr, kHelpFile, "index.html"));
        THelpViewer* viewer = OpenViewer();
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        THelpBrowser* browser = viewer->Browser;
        const QImage page = browser->viewport()->grab().toImage();
        // The most common colour of the grabbed viewport is taken as the page's paper.
        const QColor paper = MostCommonColour(page);

        // The first stretch of each kind of text that lies on one line.
        QHash<QString, QRect> stretches;
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.text().trimmed().isEmpty()) continue;
                const QString kind =
                    block.blockFormat().headingLevel() > 0
                        ? QStringLiteral("heading %1").arg(block.blockFormat().headingLevel())
                    : fragment.charFormat().isAnchor() ? QStringLiteral("link")
                                                       : QStringLiteral("text");
                QTextCursor cursor(browser->document());
                cursor.setPosition(fragment.position());
                const QRect start = browser->cursorRect(cursor);
                cursor.setPosition(fragment.position() + fragment.length());
                const QRect end = browser->cursorRect(cursor);
                // A fragment whose start and end sit at different heights wraps over lines, so it
                // is skipped. Only the first fragment of each kind is kept.
                if (start.top() != end.top() || stretches.contains(kind)) continue;
                // The stretch runs from the top-left of the fragment's start to the left and
                // bottom of its end.
                stretches.insert(kind, QRect(start.topLeft(), QPoint(end.left(), end.bottom())));
            }
        for (const char* kind : {"heading 1", "heading 2", "text", "link"}) {
            ASSERT_TRUE(stretches.contains(kind)) << kind;
            // At least 20 readable pixels in the stretch means its glyphs show; text drawn in the
            // paper's colour would give 0.
            EXPECT_GE(ReadableInk(page, stretches.value(kind), paper), 20)
                << kind << " on " << paper.name().toStdString();
        }
        // Closed and deleted before the next look, so the viewer found and grabbed then is the one
        // shown under that look.
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(HelpViewer, TheProgramsPromptsShowHelpInThisViewer) {
    RecordingMessageBoxes boxes;
    Prompts().ShowHelp(nullptr, kHelpFile, "index.html");
    THelpViewer* viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->HelpFile(), kHelpFile);
    // An empty record of boxes shows that the request reached the viewer without any error notice.
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(HelpViewer, AFileThatIsNoHelpFileIsSaidToBeMissing) {
    QTemporaryDir dir;
    const QString bogus = dir.path() + "/Kelbo_wallpaper_vozirid.chm";
    // The file has the help file's name but not its content, so it is the content that must get it
    // rejected.
    WriteFile(bogus, "not a help file");
    RecordingMessageBoxes boxes;
    Prompts().ShowHelp(nullptr, bogus, "index.html");
    EXPECT_EQ(OpenViewer(), nullptr);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "Help file is not found");
}

} // namespace
