// The full-screen preview on a real database and real pictures: the smart-fit layout it draws, the
// panel's six places by button and keypad, stepping through the shared list, making the picture on
// show the wallpaper, and pictures that are missing or cannot be read.
#include "TestFifo.h"
#include "WindowTesting.h"
#include "core/ScreenSize.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"
#include "core/types/DateTime.h"
#include "core/types/TColor.h"
#include "windows/previews/Preview.h"
#include "windows/support/PictureBox.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace {

class Preview : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        pictures = folder.Path() + "pictures/";
        QDir().mkpath(pictures);
        Store(Setting::WallpaperResampleMinPercent, "80");
        Store(Setting::WallpaperBackground, "255"); // red
        SetWallpaperChanger([this](const QString& path, tConfig&) {
            applied << path;
            return changeError;
        });
    }

    // A picture file of one colour (or a pattern that tells the resampling filters apart).
    QString Picture(const QString& name, QSize size, const QColor& color = Qt::green, bool pattern = false) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        if (pattern) {
            QPainter p(&image);
            for (int x = 0; x < size.width(); x += 7) p.fillRect(x, 0, 3, size.height(), QColor(20, 40, 200));
            for (int y = 0; y < size.height(); y += 5)
                p.fillRect(0, y, size.width(), 2, QColor(250, 250, 20));
        }
        const QString path = pictures + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
    int AddPicture(const QString& name) { return AddRow(pictures, name); }

    // Opens the preview as the list window does: on the current row's picture.
    TfrmPreview* OpenOnCurrentRow() {
        TTable& files = dataMod->tabFiles;
        AppConfig.SelectedPath = files.RecordCount() > 0
                                     ? files.FieldAsString("folder") + files.FieldAsString("filename")
                                     : QString();
        return new TfrmPreview();
    }
    static QColor At(TfrmPreview* w, int x, int y) { return w->imgPreview->Picture().pixelColor(x, y); }

    QString pictures;
    QStringList applied;
    QString changeError;
};

TEST_F(Preview, CoversTheScreenAndLaysThePictureOutAsTheSmartFitWould) {
    const struct {
        const char* name;
        QSize size;
        QSize shown;      // the picture on show
        QPoint pictureAt; // where the picture starts on it
    } cases[] = {
        {"small.png", {800, 500}, {1920, 1080}, {560, 290}},   // tiled by the fit: shown once, centred
        {"portrait.png", {600, 900}, {1920, 1080}, {660, 90}}, // centred as it is
        {"tall.png", {3000, 2400}, {1920, 1080}, {0, 0}},      // fit higher than the screen: centred, cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppConfig.SelectedPath = Picture(c.name, c.size);
        auto* w = new TfrmPreview();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geometry(), QRect(0, 0, 1920, 1080));
        EXPECT_EQ(w->lblImageFile->text(), c.name);
        ASSERT_EQ(w->imgPreview->Picture().size(), c.shown);
        EXPECT_EQ(At(w, c.pictureAt.x(), c.pictureAt.y()), QColor(Qt::green));
        if (c.pictureAt != QPoint(0, 0)) {
            EXPECT_EQ(At(w, c.pictureAt.x() - 1, c.pictureAt.y() - 1), QColor(Qt::red)); // the background
            EXPECT_EQ(At(w, 1919 - c.pictureAt.x(), 1079 - c.pictureAt.y()), QColor(Qt::green));
            EXPECT_EQ(At(w, 1920 - c.pictureAt.x(), 1080 - c.pictureAt.y()), QColor(Qt::red));
        }
        w->close();
        FreeClosedWindows();
    }
}

TEST_F(Preview, ResamplesWithBilinearWhateverTheWallpaperFilter) {
    Store(Setting::WallpaperResample, "0"); // Nearest for the wallpaper
    AppConfig.SelectedPath = Picture("pattern.png", {1600, 1000}, Qt::white, true);
    QImage expected = ReadBitmap24(AppConfig.SelectedPath, "png");
    ResampleBitmap(expected, 1920, 1080, rfBilinear); // 83 % of the screen's width: stretched
    auto* w = new TfrmPreview();
    EXPECT_EQ(w->imgPreview->Picture().convertToFormat(QImage::Format_RGB888),
              expected.convertToFormat(QImage::Format_RGB888));
}

TEST_F(Preview, PanelGoesToItsSixPlacesByButtonAndKeypad) {
    auto* w = OpenOnCurrentRow();
    EXPECT_EQ(w->pnlControls->size(), QSize(330, 75));
    EXPECT_EQ(w->pnlControls->pos(), QPoint(795, 1005)); // lower centre at creation
    const struct {
        QToolButton* button;
        Qt::Key key;
        QPoint place;
    } cases[] = {
        {w->cmdUL, Qt::Key_7, {0, 0}},      {w->cmdUC, Qt::Key_8, {795, 0}},
        {w->cmdUR, Qt::Key_9, {1590, 0}},   {w->cmdLL, Qt::Key_1, {0, 1005}},
        {w->cmdLC, Qt::Key_2, {795, 1005}}, {w->cmdLR, Qt::Key_3, {1590, 1005}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(c.button->focusPolicy(), Qt::NoFocus);
        Click(w->cmdLR == c.button ? w->cmdUL : w->cmdLR);
        Click(c.button);
        EXPECT_EQ(w->pnlControls->pos(), c.place);
        EXPECT_TRUE(w->pnlControls->isVisible());
        Click(w->cmdLR == c.button ? w->cmdUL : w->cmdLR);
        QTest::keyClick(w, c.key, Qt::KeypadModifier);
        EXPECT_EQ(w->pnlControls->pos(), c.place);
    }
    // The digits of the main keyboard, and the keypad with Num Lock off (Home is its 7), do nothing.
    Click(w->cmdLC);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_7, Qt::NoModifier}, std::pair{Qt::Key_1, Qt::NoModifier},
          std::pair{Qt::Key_Home, Qt::KeypadModifier}, std::pair{Qt::Key_End, Qt::KeypadModifier},
          std::pair{Qt::Key_5, Qt::KeypadModifier}}) {
        QTest::keyClick(w, key, modifiers);
        EXPECT_EQ(w->pnlControls->pos(), QPoint(795, 1005)) << key;
    }
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Preview, NextAndPreviousWrapAroundTheSharedList) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        Picture(name, {64, 48});
        AddPicture(name);
    }
    dataMod->tabFiles.First();
    auto* w = OpenOnCurrentRow();
    auto shows = [&](const char* name) {
        EXPECT_EQ(w->lblImageFile->text(), name);
        EXPECT_EQ(AppConfig.SelectedPath, pictures + name);
        EXPECT_EQ(dataMod->tabFiles.FieldAsString("filename"), name); // the list window's grid follows
    };
    Click(w->cmdPrevious);
    shows("c.png");
    Click(w->cmdNext);
    shows("a.png");
    QTest::keyClick(w, Qt::Key_Right);
    shows("b.png");
    QTest::keyClick(w, Qt::Key_Left);
    shows("a.png");
    // With Num Lock off the keypad's 4 and 6 are arrows.
    QTest::keyClick(w, Qt::Key_Left, Qt::KeypadModifier);
    shows("c.png");
    QTest::keyClick(w, Qt::Key_Right, Qt::KeypadModifier);
    shows("a.png");
    w->close();
    FreeClosedWindows();

    // One picture: both show it again; an empty list: nothing happens.
    dataMod->tabFiles.EmptyTable();
    Picture("only.png", {64, 48}, Qt::blue);
    AddPicture("only.png");
    w = OpenOnCurrentRow();
    for (QToolButton* step : {w->cmdNext, w->cmdPrevious}) {
        Click(step);
        EXPECT_EQ(w->lblImageFile->text(), "only.png");
        EXPECT_EQ(At(w, 960, 540), QColor(Qt::blue));
    }
    w->close();
    FreeClosedWindows();
    dataMod->tabFiles.EmptyTable();
    AppConfig.SelectedPath = pictures + "only.png";
    w = new TfrmPreview();
    Click(w->cmdNext);
    Click(w->cmdSetWallpaper);
    EXPECT_EQ(w->lblImageFile->text(), "only.png");
    EXPECT_TRUE(applied.isEmpty());
}

TEST_F(Preview, SetWallpaperStoresTheEntryReschedulesAndShowsTheNotice) {
    FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    Store(Setting::SchedType, "0");
    Store(Setting::SchedHours, "1");
    Store(Setting::SchedMinutes, "0");
    Picture("a.png", {64, 48});
    Picture("b.png", {64, 48});
    AddPicture("a.png");
    const int b = AddPicture("b.png");
    dataMod->tabFiles.First();
    auto* w = OpenOnCurrentRow();
    Click(w->cmdNext);

    Click(w->cmdSetWallpaper);
    EXPECT_EQ(applied, QStringList{pictures + "b.png"});
    EXPECT_EQ(Stored(Setting::WallpaperLastId), QString::number(b));
    EXPECT_EQ(AppConfig.WallpaperLastId, b);
    EXPECT_EQ(AppConfig.LastChange, DateTimeToTDateTime(clock.At));
    EXPECT_NEAR(AppConfig.NextChange, DateTimeToTDateTime(clock.At.addSecs(3600)), 1e-9);
    EXPECT_FALSE(w->cmdSetWallpaper->isEnabled());
    EXPECT_TRUE(w->lblWallpaperSet->isVisible());
    EXPECT_FALSE(w->lblImageFile->isVisible());
    EXPECT_EQ(w->lblWallpaperSet->text(), "The wallpaper is set");
    EXPECT_TRUE(w->objTimer->isActive());
    EXPECT_EQ(w->objTimer->interval(), 3000);
    w->objTimerTimer();
    EXPECT_FALSE(w->lblWallpaperSet->isVisible());
    EXPECT_TRUE(w->lblImageFile->isVisible());
    EXPECT_FALSE(w->objTimer->isActive());

    // Enter applies the picture again although the button is off; a step turns it back on.
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(applied.size(), 3);
    Click(w->cmdPrevious);
    EXPECT_TRUE(w->cmdSetWallpaper->isEnabled());

    // A failed change is shown; the entry and the times are taken all the same, without the notice.
    changeError = "File does not exist: a.png";
    clock.At = clock.At.addSecs(60);
    Click(w->cmdSetWallpaper);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, changeError);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
    EXPECT_FALSE(w->lblWallpaperSet->isVisible());
    EXPECT_FALSE(w->objTimer->isActive());
    EXPECT_EQ(Stored(Setting::WallpaperLastId), "1");
    EXPECT_EQ(AppConfig.LastChange, DateTimeToTDateTime(clock.At));
    EXPECT_FALSE(w->cmdSetWallpaper->isEnabled());
}

TEST_F(Preview, AppliesThePictureOnShowThoughTheTrayMovedTheSharedRow) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        Picture(name, {64, 48});
        AddPicture(name);
    }
    dataMod->tabFiles.First();
    auto* w = OpenOnCurrentRow();
    Click(w->cmdNext);        // b on show
    dataMod->tabFiles.Last(); // a scheduled change moved the shared row meanwhile
    Click(w->cmdSetWallpaper);
    EXPECT_EQ(applied.value(0), pictures + "b.png");
    dataMod->tabFiles.First();
    Click(w->cmdNext);
    EXPECT_EQ(w->lblImageFile->text(), "c.png");

    // The entry on show was removed from the list: the current row stands in for it.
    dataMod->tabFiles.Delete();
    dataMod->tabFiles.First();
    Click(w->cmdSetWallpaper);
    EXPECT_EQ(applied.value(1), pictures + "a.png");
}

TEST_F(Preview, MissingAndUnreadablePicturesLeaveTheWindowUsable) {
    // A 60000 x 60000 bitmap header over a few bytes, a JPEG that is text, a missing file.
    QFile huge(pictures + "huge.bmp");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    QByteArray header("BM");
    auto put32 = [&](qint32 v) { header.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](qint16 v) { header.append(reinterpret_cast<const char*>(&v), 2); };
    put32(54 + 16), put32(0), put32(54), put32(40), put32(60000), put32(60000), put16(1), put16(24), put32(0),
        put32(0), put32(2835), put32(2835), put32(0), put32(0);
    huge.write(header + QByteArray(16, '\x7f'));
    huge.close();
    QFile text(pictures + "text.jpg");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    Picture("good.png", {64, 48}, Qt::blue);
    const TestFifo fifo(pictures + "fifo.png");
    for (const char* name : {"missing.png", "good.png", "gone.png", "text.jpg", "huge.bmp", "fifo.png"})
        AddPicture(name);
    dataMod->tabFiles.First();

    // Missing at creation: black, and the design's name.
    auto* w = OpenOnCurrentRow();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->imgPreview->Picture().isNull());
    EXPECT_EQ(w->lblImageFile->text(), "00000.JPG");
    Click(w->cmdNext);
    EXPECT_EQ(w->lblImageFile->text(), "good.png");
    // Missing later: the last picture and its name stay.
    Click(w->cmdNext);
    EXPECT_EQ(w->lblImageFile->text(), "good.png");
    EXPECT_EQ(At(w, 960, 540), QColor(Qt::blue));
    EXPECT_EQ(AppConfig.SelectedPath, pictures + "gone.png");
    // A FIFO among them is told at once: nothing waits for a writer.
    for (const char* name : {"text.jpg", "huge.bmp", "fifo.png"}) {
        Click(w->cmdNext);
        ASSERT_FALSE(boxes.Boxes.isEmpty());
        EXPECT_EQ(boxes.Boxes.last().Text, QString("Error reading file: ") + name);
        EXPECT_EQ(boxes.Boxes.last().Icon, MsgIcon::Error);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_FALSE(fifo.ReaderBlocked());
    w->close();
    FreeClosedWindows();

    // Unreadable at creation: told, and the window opens black with its panel.
    boxes.Boxes.clear();
    AppConfig.SelectedPath = pictures + "text.jpg";
    w = new TfrmPreview();
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "Error reading file: text.jpg");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->imgPreview->Picture().isNull());
    EXPECT_EQ(w->pnlControls->pos(), QPoint(795, 1005));
}

} // namespace
