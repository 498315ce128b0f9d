// The list window on a real database and real picture files: the grid and the shared table's row
// following each other, the thumbnail and file information, adding and removing rows, applying and
// saving, the state panel and the small handlers.
#include "Looks.h"
#include "TestFifo.h"
#include "TestFiles.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/Messages.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/types/DateTime.h"
#include "tray/Schedule.h"
#include "windows/list/Config.h"
#include "windows/list/FilesModel.h"
#include "windows/previews/Preview.h"
#include "windows/settings/AdvancedOptions.h"
#include "windows/support/WindowOpener.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

class ListWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(pictures.isValid());
    }
    void TearDown() override {
        WindowTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    QString Dir() const { return pictures.path() + QLatin1Char('/'); }
    // A picture file of that size, its kind by the extension.
    QString Picture(const QString& name, QSize size, QColor color = Qt::darkCyan) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = Dir() + name;
        const QString ext = QFileInfo(name).suffix().toLower();
        EXPECT_TRUE(image.save(path, ext == "png"   ? "PNG"
                                     : ext == "bmp" ? "BMP"
                                                    : "JPEG"))
            << path.toStdString();
        return path;
    }
    // A row for a picture of the folder.
    int Row(const QString& name) { return AddRow(Dir(), name); }

    TfrmConfig* Open() {
        auto* w = new TfrmConfig();
        w->show();
        return w;
    }
    static int GridRow(TfrmConfig* w) { return w->grdFiles->selectionModel()->currentIndex().row(); }
    static QList<int> SelectedRows(TfrmConfig* w) {
        QList<int> rows;
        for (const QModelIndex& i : w->grdFiles->selectionModel()->selectedRows()) rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static void ClickRow(TfrmConfig* w, int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect cell = w->grdFiles->visualRect(w->tFiles->index(row, 0));
        QTest::mouseClick(w->grdFiles->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // Waits for a label to show a text; false (with what it shows) when it does not come.
    static ::testing::AssertionResult ShowsSoon(QLabel* label, const QString& text) {
        if (QTest::qWaitFor([&] { return label->text() == text; }, 5000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << label->objectName().toStdString() << " shows \"" << label->text().toStdString()
               << "\", not \"" << text.toStdString() << "\"";
    }
    static int CountRows(const QString& where = "1=1") {
        TQuery q(dataMod->cnData);
        q.SetSQL("select count(*) n from files where " + where);
        q.Open();
        return q.FieldByName("n").toInt();
    }

    QTemporaryDir pictures;
};

TEST_F(ListWindow, GridAndSharedTableFollowEachOther) {
    for (int i = 0; i < 5; ++i) Picture(QString("%1.png").arg(QChar('a' + i)), QSize(100 + i, 30));
    QList<int> ids;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) ids << Row(name);
    Store(Setting::WallpaperLastId, QString::number(ids[2]));
    TTable& files = dataMod->tabFiles;

    auto* w = Open();
    // Opened on the last wallpaper, the current row; nothing is selected until the user selects.
    EXPECT_EQ(files.RecNo(), 3);
    EXPECT_EQ(GridRow(w), 2);
    EXPECT_EQ(SelectedRows(w), QList<int>{});
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 102 x 30");

    // The user picks a row: the table follows, and the thumbnail shows it.
    ClickRow(w, 4);
    EXPECT_EQ(files.RecNo(), 5);
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 104 x 30");
    QTest::keyClick(w->grdFiles, Qt::Key_Up);
    EXPECT_EQ(files.RecNo(), 4);

    EXPECT_EQ(SelectedRows(w), QList<int>{3});
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 103 x 30"); // read when Up was let go

    // A tray command moves the table: the grid's current row and the thumbnail follow, and what
    // the user selected stays selected.
    files.Locate("id", ids[0]);
    EXPECT_EQ(GridRow(w), 0);
    EXPECT_EQ(SelectedRows(w), QList<int>{3});
    EXPECT_TRUE(ShowsSoon(w->lblDimension, "Dimension: 100 x 30"));
    ClickRow(w, 1, Qt::ControlModifier);
    files.Locate("id", ids[4]);
    EXPECT_EQ(GridRow(w), 4);
    EXPECT_EQ(SelectedRows(w), (QList<int>{1, 3}));

    // Rows added and removed elsewhere reach the grid as such, without reading the list again.
    QSignalSpy resets(w->tFiles, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(w->tFiles, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(w->tFiles, &QAbstractItemModel::rowsRemoved);
    const int added = Row("f.png");
    EXPECT_EQ(w->tFiles->rowCount(), 6);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(GridRow(w), 5); // the added row is the table's current row
    EXPECT_EQ(w->tFiles->data(w->tFiles->index(5, TFilesModel::colFilename)).toString(), "f.png");
    files.Locate("id", ids[1]);
    files.Delete();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(w->tFiles->rowCount(), 5);
    EXPECT_EQ(GridRow(w), files.RecNo() - 1);
    EXPECT_EQ(w->tFiles->IdAt(GridRow(w)), ids[2]);
    EXPECT_EQ(resets.count(), 0);

    // A change made with SQL is read again as a whole, keeping the current row.
    TQuery q(dataMod->cnData);
    q.SetSQL("delete from files where id = ?", {ids[0]});
    q.ExecSQL();
    files.Refresh();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(w->tFiles->rowCount(), 4);
    EXPECT_EQ(w->tFiles->IdAt(GridRow(w)), ids[2]);
    EXPECT_EQ(w->tFiles->IdAt(3), added);
}

TEST_F(ListWindow, OpensWithTheStoredPlacementFilterAndCount) {
    const struct {
        const char* position;
        const char* resample;
        int checked; // 0: none
        int index;
    } cases[] = {
        {"1", "0", 1, 0}, {"4", "8", 4, 8}, {"0", "9", 0, -1}, {"5", "255", 0, -1}, {"2", "200", 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + "/" + c.resample);
        Store(Setting::WallpaperPosition, c.position);
        Store(Setting::WallpaperResample, c.resample);
        auto* w = Open();
        QRadioButton* radios[] = {w->optPosition1, w->optPosition2, w->optPosition3, w->optPosition4};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(radios[i]->isChecked(), c.checked == i + 1) << i;
        EXPECT_EQ(w->cboResample->currentIndex(), c.index);
        w->close();
        FreeClosedWindows();
    }

    // A last wallpaper that is gone: the table's own current row. The count in thousands.
    TQuery q(dataMod->cnData);
    dataMod->cnData.StartTransaction();
    q.SetSQL("insert into files (folder, filename) values (?, ?)", {Dir(), "x.jpg"});
    for (int i = 0; i < 1234; ++i) q.ExecSQL();
    dataMod->cnData.Commit();
    dataMod->tabFiles.Refresh();
    dataMod->tabFiles.SetRecNo(7);
    Store(Setting::WallpaperLastId, "999999");
    auto* w = Open();
    EXPECT_EQ(w->windowTitle(), "Configuration - Kelbo Wallpaper Vozirid");
    EXPECT_EQ(w->tFiles->headerData(0, Qt::Horizontal).toString(), "Files");
    EXPECT_EQ(w->tFiles->headerData(1, Qt::Horizontal).toString(), "Folder");
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 1,234");
    EXPECT_EQ(GridRow(w), 6);
    EXPECT_EQ(w->grdFiles->horizontalHeader()->sectionSize(0), 287);
    EXPECT_EQ(w->grdFiles->horizontalHeader()->sectionSize(1), 500);
}

TEST_F(ListWindow, FileSizeTexts) {
    const struct {
        qint64 size;
        const char* english;
        const char* german;
    } cases[] = {
        {0, "0.0 Kb", "0,0 Kb"},
        {1000000, "976.6 Kb", "976,6 Kb"},
        {1000001, "0.95 Mb", "0,95 Mb"},
        {5 * 1048576, "5.00 Mb", "5,00 Mb"},
        {Q_INT64_C(5000000000), "4768.37 Mb", "4768,37 Mb"}, // no thousands separator, beyond 32 bits
    };
    for (const auto& c : cases) {
        QFile file(Dir() + "sized");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(TfrmConfig::myFileSize(file.fileName()), c.english) << c.size;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(TfrmConfig::myFileSize(file.fileName()), c.german) << c.size;
    }
    EXPECT_EQ(TfrmConfig::myFileSize(Dir() + "missing"), "0 Kb");
}

TEST_F(ListWindow, ThumbnailAndInformationOfTheCurrentRow) {
    Picture("wide.png", QSize(400, 100), Qt::red);
    Picture("it's 100% \"fine\".bmp", QSize(64, 48), Qt::blue);
    WriteFile(Dir() + "broken.jpg",
              QByteArray::fromHex("ffd8ffe000104a464946000101")); // a JPEG that stops in its header
    WriteFile(Dir() + "notes.gif");
    for (const char* name : {"wide.png", "it's 100% \"fine\".bmp", "broken.jpg", "gone.jpg", "notes.gif"})
        Row(name);
    const TestFifo fifo(Dir() + "fifo.jpg");
    Row("fifo.jpg");
    Row("line\nbreak.png");

    auto* w = Open();
    ClickRow(w, 0);
    EXPECT_EQ(w->lblFormat->text(), "Format: PNG");
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 400 x 100");
    EXPECT_TRUE(w->lblFilesize->text().startsWith("File size: ")) << w->lblFilesize->text().toStdString();
    EXPECT_TRUE(w->lblFilesize->text().endsWith(" Kb"));
    const QImage thumb = w->imgPreview->pixmap().toImage();
    EXPECT_EQ(thumb.size(), QSize(131, 90));
    EXPECT_EQ(thumb.pixelColor(130, 89), QColor(Qt::red));

    ClickRow(w, 1);
    EXPECT_EQ(w->lblFormat->text(), "Format: BMP");
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 64 x 48");
    EXPECT_TRUE(boxes.Boxes.isEmpty());

    // A picture that cannot be read: an error box with its name, the window goes on.
    ClickRow(w, 2);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "Error reading file: broken.jpg");
    EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);

    // A file that is gone: the bare texts, the notice, no thumbnail.
    ClickRow(w, 3);
    EXPECT_EQ(w->lblFormat->text(), "Format:");
    EXPECT_EQ(w->lblDimension->text(), "Dimension:");
    EXPECT_EQ(w->lblFilesize->text(), "File size:");
    EXPECT_TRUE(w->lblNotFound->isVisible());
    EXPECT_EQ(w->lblNotFound->text(), "File not found");
    EXPECT_TRUE(w->imgPreview->pixmap().isNull());

    // Another kind of file: what was shown stays.
    ClickRow(w, 1);
    ClickRow(w, 4);
    EXPECT_EQ(w->lblFormat->text(), "Format: BMP");
    EXPECT_FALSE(w->lblNotFound->isVisible());
    EXPECT_FALSE(w->imgPreview->pixmap().isNull());

    // A name with a line break is a name like any other.
    ClickRow(w, 6);
    EXPECT_TRUE(w->lblNotFound->isVisible());
    EXPECT_EQ(boxes.Boxes.size(), 1);

    // A FIFO is a picture that cannot be read, told at once: nothing waits for a writer.
    ClickRow(w, 5);
    ASSERT_EQ(boxes.Boxes.size(), 2);
    EXPECT_EQ(boxes.Boxes[1].Text, "Error reading file: fifo.jpg");
    EXPECT_FALSE(fifo.ReaderBlocked());
}

TEST_F(ListWindow, OnlyALetGoNavigationKeyReadsTheThumbnail) {
    for (int i = 0; i < 12; ++i) {
        Picture(QString("p%1.png").arg(i, 2, 10, QChar('0')), QSize(100 + i, 50));
        Row(QString("p%1.png").arg(i, 2, 10, QChar('0')));
    }
    auto* w = Open();
    ClickRow(w, 0);
    ASSERT_EQ(w->lblDimension->text(), "Dimension: 100 x 50");
    // A held Down key: X11 sends a release with every repeat.
    for (int i = 0; i < 8; ++i) {
        QTest::sendKeyEvent(QTest::Press, w->grdFiles, Qt::Key_Down, QString(), Qt::NoModifier);
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w->grdFiles, &repeat);
        EXPECT_EQ(w->lblDimension->text(), "Dimension: 100 x 50") << "repeat " << i;
    }
    EXPECT_EQ(dataMod->tabFiles.RecNo(), 9);
    QTest::keyRelease(w->grdFiles, Qt::Key_Down);
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 108 x 50");

    const struct {
        Qt::Key key;
        bool reads;
    } keys[] = {{Qt::Key_PageUp, true}, {Qt::Key_PageDown, true}, {Qt::Key_End, true},   {Qt::Key_Home, true},
                {Qt::Key_Left, true},   {Qt::Key_Up, true},       {Qt::Key_Right, true}, {Qt::Key_Down, true},
                {Qt::Key_A, false},     {Qt::Key_Return, false},  {Qt::Key_Space, false}};
    for (const auto& k : keys) {
        dataMod->tabFiles.SetRecNo(k.key == Qt::Key_Home || k.key == Qt::Key_PageUp ? 5 : 3);
        const QString before = w->lblDimension->text();
        QTest::keyRelease(w->grdFiles, k.key);
        const QString expected = QString("Dimension: %1 x 50").arg(100 + dataMod->tabFiles.RecNo() - 1);
        EXPECT_EQ(w->lblDimension->text(), k.reads ? expected : before) << k.key;
    }
}

TEST_F(ListWindow, AddFilesAddsEachNewFileOnce) {
    const QString a = Picture("a.jpg", QSize(10, 10));
    const QString b = Picture("b'quote.png", QSize(10, 10));
    const QString c = Picture("c.png", QSize(10, 10));
    const QString bad = Picture("refused.png", QSize(10, 10));
    Row("c.png");
    // The database refuses one name.
    dataMod->cnData.ExecuteDirect(
        "CREATE TRIGGER refuse BEFORE INSERT ON files WHEN NEW.filename = 'refused.png' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // No picture files, left out without a word as adding a folder leaves them out.
    const TestFifo fifo(Dir() + "fifo.jpg");
    ASSERT_TRUE(QDir().mkdir(Dir() + "folder.png"));
    auto* w = Open();
    prompts.FileAnswers << QStringList{a, fifo.Path(), b, c, a, bad, Dir() + "folder.png", "/dev/zero", b};
    Click(w->cmdAddFiles);
    ASSERT_EQ(prompts.Filters.size(), 1);
    EXPECT_EQ(prompts.Filters[0], "All supported files (*.jpg *.jpeg *.png *.bmp);;PNG files (*.png);;"
                                  "BMP files (*.bmp);;JPG files (*.jpg *.jpeg)");
    EXPECT_EQ(CountRows(), 3);
    EXPECT_EQ(CountRows("filename = 'b''quote.png' and folder = '" + Dir() + "'"), 1);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "Can't add file to the list");
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 3");
    EXPECT_EQ(w->tFiles->rowCount(), 3);

    // Cancelled: nothing.
    Click(w->cmdAddFiles);
    EXPECT_EQ(CountRows(), 3);
}

// Runs something while a message box is up, then answers OK.
class WhileABoxIsUp final : public IMessageBoxes {
public:
    explicit WhileABoxIsUp(std::function<void()> meanwhile) : m_meanwhile(std::move(meanwhile)) {
        SetMessageBoxes(this);
    }
    ~WhileABoxIsUp() override { SetMessageBoxes(nullptr); }
    MsgButton Show(const QString&, const QString&, MsgIcon, uint32_t) override {
        if (m_meanwhile) m_meanwhile();
        return mbOK;
    }

private:
    std::function<void()> m_meanwhile;
};

TEST_F(ListWindow, AWindowClosedWhileAddingFilesStopsThere) {
    const QString refused = Picture("refused.png", QSize(10, 10));
    const QString later = Picture("later.png", QSize(10, 10));
    dataMod->cnData.ExecuteDirect(
        "CREATE TRIGGER refuse BEFORE INSERT ON files WHEN NEW.filename = 'refused.png' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QPointer<TfrmConfig> w = Open();
    // The window is minimised while the error box is up: its timer closes it.
    WhileABoxIsUp box([&] {
        w->showMinimized();
        w->objTimerTimer();
    });
    prompts.FileAnswers << QStringList{refused, later};
    Click(w->cmdAddFiles);
    FreeClosedWindows();
    EXPECT_FALSE(w);
    EXPECT_EQ(CountRows(), 0);
}

TEST_F(ListWindow, RemoveSelectedRowsOrAllRows) {
    QList<int> ids;
    for (int i = 0; i < 6; ++i) ids << Row(QString("r%1.png").arg(i));
    Store(Setting::WallpaperLastId, QString::number(ids[5]));
    auto* w = Open();
    EXPECT_TRUE(w->mnuRemoveSelFiles->isChecked());

    // Right after opening the last wallpaper is the current row, but nobody selected it; nor does a
    // row the tray moves to become selected.
    Click(w->cmdRemoveFiles);
    EXPECT_EQ(CountRows(), 6);
    dataMod->tabFiles.Locate("id", ids[2]);
    Click(w->cmdRemoveFiles);
    EXPECT_EQ(CountRows(), 6);
    EXPECT_TRUE(boxes.Boxes.isEmpty());

    ClickRow(w, 1);
    ClickRow(w, 3, Qt::ControlModifier);
    ClickRow(w, 4, Qt::ControlModifier);
    Click(w->cmdRemoveFiles);
    EXPECT_EQ(CountRows(), 3);
    EXPECT_EQ(CountRows(QString("id in (%1,%2,%3)").arg(ids[0]).arg(ids[2]).arg(ids[5])), 3);
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 3");
    EXPECT_EQ(w->tFiles->IdAt(GridRow(w)), ids[5]); // the row after the last one removed
    EXPECT_EQ(w->focusWidget(), w->grdFiles);
    EXPECT_TRUE(boxes.Boxes.isEmpty());

    // Nothing selected: nothing removed.
    w->grdFiles->clearSelection();
    Click(w->cmdRemoveFiles);
    EXPECT_EQ(CountRows(), 3);

    // The other mode, from the menu beside the button.
    Click(w->cmdPopRemoveFiles);
    EXPECT_TRUE(w->popDelete->isVisible());
    w->mnuRemoveAllFiles->trigger();
    w->popDelete->close();
    EXPECT_TRUE(w->mnuRemoveAllFiles->isChecked());
    EXPECT_FALSE(w->mnuRemoveSelFiles->isChecked());
    boxes.Answers << mbNo;
    Click(w->cmdRemoveFiles);
    EXPECT_EQ(CountRows(), 3);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "Are you sure you want to remove all files?");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Question);
    EXPECT_EQ(boxes.Boxes[0].Buttons, mbYes | mbNo);
    boxes.Answers << mbYes;
    Click(w->cmdRemoveFiles);
    EXPECT_EQ(CountRows(), 0);
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 0");
    EXPECT_EQ(w->tFiles->rowCount(), 0);
    EXPECT_TRUE(w->imgPreview->pixmap().isNull());

    // An empty list: the toolkit's error notice, in either mode.
    for (QAction* mode : {w->mnuRemoveAllFiles, w->mnuRemoveSelFiles}) {
        mode->trigger();
        boxes.Boxes.clear();
        Click(w->cmdRemoveFiles);
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
        EXPECT_EQ(boxes.Boxes[0].Text, "There are no wallpapers in the list");
    }
}

// Answers the remove-all question with Yes after the list was emptied meanwhile (the folder monitor
// runs while the question is up).
class EmptiedWhileAsking final : public IMessageBoxes {
public:
    EmptiedWhileAsking() { SetMessageBoxes(this); }
    ~EmptiedWhileAsking() override { SetMessageBoxes(nullptr); }
    MsgButton Show(const QString& caption, const QString& text, MsgIcon icon, uint32_t) override {
        Shown << caption + "|" + text;
        if (icon == MsgIcon::Question) {
            TQuery q(dataMod->cnData);
            q.SetSQL("delete from files");
            q.ExecSQL();
            dataMod->tabFiles.Refresh();
        }
        return mbYes;
    }
    QStringList Shown;
};

TEST_F(ListWindow, RemoveAllLooksAgainAfterItsQuestion) {
    Row("x.png");
    auto* w = Open();
    w->mnuRemoveAllFiles->trigger();
    EmptiedWhileAsking answers;
    Click(w->cmdRemoveFiles);
    EXPECT_EQ(answers.Shown,
              (QStringList{"Kelbo Wallpaper Vozirid|Are you sure you want to remove all files?",
                           "Error|There are no wallpapers in the list"}));
    EXPECT_EQ(w->lblFiles->text(), "Wallpapers 0");
}

TEST_F(ListWindow, ChangeWallpaperAppliesTheRowWithTheChosenPlacementWithoutSavingIt) {
    Store(Setting::WallpaperPosition, "1");
    Store(Setting::WallpaperResample, "2");
    AppConfig.LastChange = 100.5;
    AppConfig.NextChange = 200.5;
    QStringList applied;
    QString answer;
    SetWallpaperChanger([&](const QString& path, tConfig& config) {
        applied << QString("%1|%2|%3").arg(path).arg(config.WallpaperPosition).arg(config.WallpaperResample);
        return answer;
    });
    auto* w = Open();
    Click(w->cmdChangeWall);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "You must specify at least one wallpaper in the list");
    EXPECT_TRUE(applied.isEmpty());
    w->close();
    FreeClosedWindows();

    Row("one.jpg");
    const int second = Row("two.jpg");
    w = Open();
    ClickRow(w, 1);
    w->optPosition4->setChecked(true);
    w->cboResample->setCurrentIndex(-1);
    answer = "The desktop said no";
    Click(w->cmdChangeWall);
    EXPECT_EQ(applied, QStringList{Dir() + "two.jpg|4|255"});
    ASSERT_EQ(boxes.Boxes.size(), 2);
    EXPECT_EQ(boxes.Boxes[1].Text, "The desktop said no");
    // The row is the last wallpaper all the same; the placement only lives in memory.
    EXPECT_EQ(Stored(Setting::WallpaperLastId), QString::number(second));
    EXPECT_EQ(AppConfig.WallpaperLastId, second);
    EXPECT_EQ(Stored(Setting::WallpaperPosition), "1");
    EXPECT_EQ(Stored(Setting::WallpaperResample), "2");
    EXPECT_EQ(AppConfig.LastChange, 100.5);
    EXPECT_EQ(AppConfig.NextChange, 200.5);
}

// Each control moved away from its stored value by the user: OK stores that control's key, and only it.
TEST_F(ListWindow, OkStoresEachControlsChange) {
    const int first = Row("one.jpg");
    const int second = Row("two.jpg");
    Store(Setting::WallpaperLastId, QString::number(first));
    Store(Setting::WallpaperPosition, "2");
    Store(Setting::WallpaperResample, "3");
    using W = TfrmConfig;
    ExpectOkStoresEachChange<W>({
        {Setting::WallpaperLastId, QString::number(second), [](W* w) { ClickRow(w, 1); }},
        {Setting::WallpaperPosition, "4", [](W* w) { Click(w->optPosition4); }},
        {Setting::WallpaperResample, "5", [](W* w) { Pick(w->cboResample, 5); }},
    });
}

TEST_F(ListWindow, OkAndCloseSaveTheRowPlacementAndFilterTitleCloseAndMinimisingSaveNothing) {
    Row("one.jpg");
    const int second = Row("two.jpg");
    const struct {
        const char* how;
        bool saves;
    } closings[] = {{"ok", true}, {"close", true}, {"title", false}, {"minimise", false}};
    for (const auto& c : closings) {
        SCOPED_TRACE(c.how);
        Store(Setting::WallpaperLastId, "0");
        Store(Setting::WallpaperPosition, "2");
        Store(Setting::WallpaperResample, "3");
        auto* w = Open();
        ClickRow(w, 1); // never applied
        w->optPosition3->setChecked(true);
        w->cboResample->setCurrentIndex(-1);
        const QString how = c.how;
        if (how == "ok") {
            Click(w->cmdOk);
        } else if (how == "close") {
            Click(w->cmdExit);
        } else if (how == "title") {
            w->close();
        } else {
            QPointer<TfrmConfig> alive(w);
            w->showMinimized();
            w->objTimer->setInterval(10);
            EXPECT_SOON(!alive || !alive->isVisible());
        }
        FreeClosedWindows();
        EXPECT_EQ(Stored(Setting::WallpaperLastId), c.saves ? QString::number(second) : "0");
        EXPECT_EQ(Stored(Setting::WallpaperPosition), c.saves ? "3" : "2");
        EXPECT_EQ(Stored(Setting::WallpaperResample), c.saves ? "-1" : "3");
    }
    // No radio checked: the position is not written; an empty list is saved as 0.
    Store(Setting::WallpaperPosition, "7");
    dataMod->cnData.ExecuteDirect("delete from files");
    dataMod->tabFiles.Refresh();
    auto* w = Open();
    Click(w->cmdOk);
    EXPECT_EQ(Stored(Setting::WallpaperPosition), "7");
    EXPECT_EQ(Stored(Setting::WallpaperLastId), "0");
}

TEST_F(ListWindow, OkReloadsTheSettingsAndSwitchesTheScheduler) {
    Store(Setting::SchedActive, "F");
    TestMainForm form;
    ASSERT_FALSE(form->objAlarm->isActive());
    auto* w = Open();
    // Another window stored the schedule meanwhile.
    SetConfigValue(SettingName(Setting::SchedActive), "T");
    SetConfigValue(SettingName(Setting::SchedType), "0");
    SetConfigValue(SettingName(Setting::SchedHours), "2");
    SetConfigValue(SettingName(Setting::SchedMinutes), "0");
    AppConfig.LastChange = EncodeDate(2026, 1, 10);
    Click(w->cmdOk);
    EXPECT_TRUE(AppConfig.SchedActive);
    EXPECT_TRUE(form->objAlarm->isActive());
    EXPECT_DOUBLE_EQ(AppConfig.NextChange, EncodeDate(2026, 1, 10) + 2.0 / 24);
    form->objAlarm->stop();
}

TEST_F(ListWindow, StatePanelShowsWhatIsOnAndTheNextChange) {
    auto* w = Open();
    const QPixmap on = w->imgActive->pixmap();
    AppConfig.HkUseHotkeys = true;
    AppConfig.WallpaperShowCalendar = false;
    AppConfig.MonitorActive = true;
    AppConfig.SchedActive = false;
    AppConfig.AppChangeAtStart = false;
    w->lblNextChange->setText("kept");
    w->EvalStates();
    EXPECT_EQ(w->lblHotKeysActive->text(), "Hotkeys are active");
    EXPECT_EQ(w->lblShowCalendarActive->text(), "Show calendar in wallpaper is inactive");
    EXPECT_EQ(w->lblFolderMonitoringActive->text(), "Folder monitoring is active");
    EXPECT_EQ(w->lblScheduleActive->text(), "Schedule is inactive");
    EXPECT_EQ(w->imgHotKeys->pixmap().toImage(), on.toImage());
    EXPECT_NE(w->imgCalendar->pixmap().toImage(), on.toImage());
    EXPECT_EQ(w->lblNextChange->text(), "kept");

    AppConfig.AppChangeAtStart = true;
    w->EvalStates();
    EXPECT_EQ(w->lblNextChange->text(), "Application startup");

    // Schedule on: computed afresh, shown as date and time.
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 15, 0)));
    AppConfig.SchedActive = true;
    AppConfig.SchedType = 1;
    AppConfig.SchedHours = 18;
    AppConfig.SchedMinutes = 30;
    w->EvalStates();
    EXPECT_EQ(w->lblScheduleActive->text(), "Schedule is active");
    EXPECT_EQ(w->lblNextChange->text(), "3/5/26 6:30:00 PM");
    // A schedule that computes nothing, from a next change of 0.
    AppConfig.SchedType = 7;
    AppConfig.NextChange = 0;
    w->EvalStates();
    EXPECT_EQ(w->lblNextChange->text(), "**********");
}

// The long time of the user's locale, whose zone part shows nothing where Qt knows no name for the
// zone: the date and the time, and no empty brackets or separators left from the zone.
TEST_F(ListWindow, TheNextChangeShowsTheLocalesTimeWithoutItsZone) {
    auto* w = Open();
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 15, 0)));
    AppConfig.SchedActive = true;
    AppConfig.SchedType = 1;
    AppConfig.SchedHours = 18;
    AppConfig.SchedMinutes = 30;
    const struct {
        const char* locale; // its long time format
        const char* shown;
    } cases[] = {
        {"es_ES", "5/3/26 18:30:00"},              // H:mm:ss (t)
        {"nds_DE", "5.03.26 Klock 18.30:00"},      // 'Klock' H.mm:ss (t)
        {"be_BY", "5.03.26 18:30:00"},             // HH:mm:ss, t
        {"zh_HK", "5/3/2026 \u4e0b\u53486:30:00"}, // APh:mm:ss [t]
        {"en_US", "3/5/26 6:30:00 PM"},            // h:mm:ss AP t
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        w->EvalStates();
        EXPECT_EQ(w->lblNextChange->text(), QString::fromUtf8(c.shown));
    }
    QLocale::setDefault(before);
}

TEST_F(ListWindow, StaysTrueToTheListTheRowAndTheScheduleWhileOpen) {
    QList<int> ids;
    for (int i = 0; i < 4; ++i) {
        Picture(QString("s%1.png").arg(i), QSize(200 + i, 40));
        ids << Row(QString("s%1.png").arg(i));
    }
    Store(Setting::WallpaperLastId, QString::number(ids[0]));
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 15, 0)));
    AppConfig.SchedActive = true;
    AppConfig.SchedType = 0;
    AppConfig.SchedHours = 1;
    AppConfig.SchedMinutes = 0;
    AppConfig.LastChange = DateTimeToTDateTime(QDateTime(QDate(2026, 3, 5), QTime(8, 0, 0)));
    auto* w = Open();
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 200 x 40");
    EXPECT_EQ(w->lblNextChange->text(), "3/5/26 9:00:00 AM");

    // A scheduled change moves the row and the next change.
    dataMod->tabFiles.Next();
    AppConfig.LastChange = Now();
    CalcNextChange();
    EXPECT_EQ(GridRow(w), 1);
    EXPECT_TRUE(ShowsSoon(w->lblDimension, "Dimension: 201 x 40"));
    EXPECT_TRUE(ShowsSoon(w->lblNextChange, "3/5/26 10:15:00 AM"));
    // So does switching the schedule off in the tray.
    AppConfig.SchedActive = false;
    EXPECT_TRUE(ShowsSoon(w->lblScheduleActive, "Schedule is inactive"));

    // The full-screen preview's Right and Left.
    AppConfig.SelectedPath = Dir() + "s1.png";
    auto* preview = new TfrmPreview();
    QTest::keyClick(preview, Qt::Key_Right);
    EXPECT_TRUE(ShowsSoon(w->lblDimension, "Dimension: 202 x 40"));
    QTest::keyClick(preview, Qt::Key_Left);
    QTest::keyClick(preview, Qt::Key_Left);
    EXPECT_TRUE(ShowsSoon(w->lblDimension, "Dimension: 200 x 40"));
    preview->close();
    FreeClosedWindows();

    // Rows added elsewhere (the folder monitor) are counted.
    for (int i = 4; i < 7; ++i) {
        Picture(QString("s%1.png").arg(i), QSize(200 + i, 40));
        Row(QString("s%1.png").arg(i));
        EXPECT_EQ(w->lblFiles->text(), QString("Wallpapers %1").arg(i + 1));
    }
    EXPECT_TRUE(ShowsSoon(w->lblDimension, "Dimension: 206 x 40"));
    dataMod->tabFiles.Locate("id", ids[0]);
    EXPECT_TRUE(ShowsSoon(w->lblDimension, "Dimension: 200 x 40"));

    // Ctrl+End moves the current row to the end, and the mark of the current row with it.
    QTest::keyClick(w->grdFiles, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dataMod->tabFiles.RecNo(), 7);
    EXPECT_EQ(w->lblDimension->text(), "Dimension: 206 x 40");
    EXPECT_EQ(SelectedRows(w), QList<int>{});
    const QImage grid = w->grdFiles->viewport()->grab().toImage();
    auto shade = [&](int row) {
        const QRect cell = w->grdFiles->visualRect(w->tFiles->index(row, TFilesModel::colFolder));
        return grid.pixelColor(cell.right() - 3, cell.center().y());
    };
    EXPECT_EQ(shade(0), shade(3));
    EXPECT_NE(shade(6), shade(3));
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

// The current row, the one the thumbnail shows and "Change wallpaper" applies, is marked in the grid
// under every look, though nobody selected it: its face stands out from the other rows', which all
// look alike.
TEST_F(ListWindow, TheCurrentRowIsMarkedUnderEveryLook) {
    QList<int> ids;
    for (int i = 0; i < 4; ++i) {
        Picture(QString("m%1.png").arg(i), QSize(100 + i, 40));
        ids << Row(QString("m%1.png").arg(i));
    }
    Store(Setting::WallpaperLastId, QString::number(ids[2]));
    for (const QString& look : ShippedLooks()) {
        SCOPED_TRACE("look \"" + look.toStdString() + "\"");
        LookInEffect effect(look);
        ASSERT_TRUE(effect.Applied()) << effect.Error().toStdString();
        QPointer<TfrmConfig> w = Open();
        ASSERT_EQ(GridRow(w), 2);
        ASSERT_EQ(SelectedRows(w), QList<int>{});
        const QImage grid = w->grdFiles->viewport()->grab().toImage();
        // The face of a row: right of its short file name, inside the first column.
        auto face = [&](int row) {
            const QRect cell = w->grdFiles->visualRect(w->tFiles->index(row, TFilesModel::colFilename));
            return grid.pixelColor(std::min(cell.right(), grid.width() - 1) - 4, cell.center().y());
        };
        EXPECT_EQ(face(0), face(1));
        EXPECT_EQ(face(0), face(3));
        EXPECT_GE(Contrast(face(2), face(0)), 1.25)
            << face(2).name().toStdString() << " on " << face(0).name().toStdString();
        w->close();
        FreeClosedWindows();
    }
}

TEST_F(ListWindow, SettingsWindowsOpenModallyAndTheStatePanelFollows) {
    auto* w = Open();
    const struct {
        QPushButton* button;
        const char* window;
    } openers[] = {{w->cmdPreferences, "TfrmPreferences"},
                   {w->cmdCalendarSettings, "TfrmCalendarSettings"},
                   {w->cmdFolderMonitoring, "TfrmFoldersMonitor"},
                   {w->cmdScheduleSettings, "TfrmScheduleConfig"},
                   {w->cmdAdvancedOptions, "TfrmAdvancedOptions"}};
    for (const auto& o : openers) {
        SCOPED_TRACE(o.window);
        AppConfig.MonitorActive = false;
        w->EvalStates();
        modals.Shown.clear();
        modals.Answer = [](QWidget*) { AppConfig.MonitorActive = true; };
        Click(o.button);
        EXPECT_EQ(modals.Shown, QStringList{o.window});
        EXPECT_EQ(w->lblFolderMonitoringActive->text(), "Folder monitoring is active");
    }
    // The about box refreshes nothing.
    AppConfig.MonitorActive = false;
    modals.Shown.clear();
    Click(w->cmdAbout);
    EXPECT_EQ(modals.Shown, QStringList{"TfrmAbout"});
    EXPECT_EQ(w->lblFolderMonitoringActive->text(), "Folder monitoring is active");
}

TEST_F(ListWindow, PreviewRequestHandsOverTheRowAndLeavesTheNoticeAsItWas) {
    Picture("seen.png", QSize(20, 20));
    Picture("next.png", QSize(20, 20));
    Row("seen.png");
    Row("next.png");
    auto* w = Open();
    dataMod->tabFiles.First();
    AppConfig.SelectedPath.clear();
    QTest::mouseDClick(w->imgPreview, Qt::LeftButton);
    EXPECT_EQ(AppConfig.SelectedPath, Dir() + "seen.png");
    EXPECT_FALSE(w->lblNotFound->isVisible());
    EXPECT_EQ(w->lblNotFound->text(), "File not found");
    // The full-screen preview opens on that picture, not modally.
    auto* preview = FindOpenWindow<TfrmPreview>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->lblImageFile->text(), "seen.png");
    // Stepping in the preview moves the grid along.
    Click(preview->cmdNext);
    EXPECT_EQ(GridRow(w), 1);
}

TEST_F(ListWindow, HelpFromTheProgramFolder) {
    AppConfig.AppPath = Dir();
    auto* w = Open();
    Click(w->cmdHelp);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "Help file is not found");
    EXPECT_TRUE(prompts.HelpShown.isEmpty());

    ASSERT_TRUE(
        QFile::copy(KELBO_SHIPPED_DIR "/Kelbo_wallpaper_vozirid.chm", Dir() + "Kelbo_wallpaper_vozirid.chm"));
    Click(w->cmdHelp);
    EXPECT_EQ(prompts.HelpShown, QStringList{Dir() + "Kelbo_wallpaper_vozirid.chm#index.html"});
}

// The splitter's state holds across the window's timer (which refreshes the state panel and fits its
// captions again), press after press: collapsed, the button panel takes no room and the splitter sits
// at the window's right edge; restored, the panel takes its width again, whole inside the window.
TEST_F(ListWindow, SplitterAndMaximisedTip) {
    auto* w = Open();
    EXPECT_EQ(w->PanelTag(), 308);
    const auto panelRight = [w] { return w->pnlconfigButtons->x() + w->pnlconfigButtons->width(); };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        Click(w->cmdSplitter);
        ASSERT_TRUE(WaitForTicks(*w->objTimer, 2));
        EXPECT_EQ(w->pnlconfigButtons->width(), 0);
        EXPECT_EQ(w->pnlSplitter->x() + w->pnlSplitter->width(), w->width());
        EXPECT_EQ(w->cmdSplitter->text(), "<\n<\n<");
        Click(w->cmdSplitter);
        ASSERT_TRUE(WaitForTicks(*w->objTimer, 2));
        EXPECT_EQ(w->pnlconfigButtons->width(), 308);
        EXPECT_EQ(panelRight(), w->width());
        EXPECT_EQ(w->cmdSplitter->text(), ">\n>\n>");
    }

    EXPECT_FALSE(w->pnlTip->isVisible());
    w->showMaximized();
    EXPECT_SOON(w->pnlTip->isVisible());
    EXPECT_EQ(w->pnlTip->width(), 1920 - 680);
    w->showNormal();
    EXPECT_SOON(!w->pnlTip->isVisible());
    EXPECT_EQ(w->cmdSplitter->y(), w->pnlSplitter->height() / 2 - w->cmdSplitter->height() / 2);
}

} // namespace
