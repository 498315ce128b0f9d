// The skin manager with real skin archives: a good skin changes how widgets are drawn and goes away
// again; every kind of unusable skin leaves the application exactly as it was.
#include "SkinsZipFixture.h"
#include "windows/support/SkinManager.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The first rule paints the probe button's whole face one solid colour, so a single centre pixel
// shows whether the skin is on. The second rule's relative url works only if the manager points it
// into the unpacked archive.
const char kGoodSheet[] = "QPushButton#probe { background-color: #123456; border: none; }\n"
                          "QPushButton#pictured { border-image: url(images/dot.png); }\n";

// Encodes a solid 4x4 image as PNG in memory, so archives can carry a real picture without any
// file on disk. The returned string holds the raw bytes, zeros included.
std::string PngBytes(QColor color) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Renders the widget off screen through grab, so no window needs to be shown. Sampling the centre
// avoids border pixels; for the 60x30 buttons it reads pixel (30, 15).
QColor CentreOf(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Each test gets a fresh temporary folder holding a skins folder with Good.asz, plus a known
// application sheet to compare against.
class SkinManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        skins = dir.filePath("skins");
        QDir().mkpath(skins);
        WriteZip(skins + "/Good.asz", {{"skin.qss", kGoodSheet}, {"images/dot.png", PngBytes(Qt::red)}});
        // A non-empty starting sheet lets the tests tell "restored the earlier sheet" apart from
        // "cleared the sheet".
        qApp->setStyleSheet(kPlainSheet);
        probe.setObjectName("probe");
        probe.resize(60, 30);
        pictured.setObjectName("pictured");
        pictured.resize(60, 30);
    }
    // qApp is shared across tests, so clearing its sheet here keeps a skin left behind by a
    // failing test out of the next one.
    void TearDown() override { qApp->setStyleSheet(QString()); }

    static constexpr char kPlainSheet[] = "QLabel { color: black; }";
    QTemporaryDir dir;
    QString skins;
    // The object names match the id selectors in kGoodSheet.
    QPushButton probe, pictured;
};

TEST_F(SkinManagerTest, GoodSkinIsAppliedAndRemoved) {
    // Taken before any manager exists, so it is the unskinned look to compare with after
    // deactivation.
    const QColor unskinned = CentreOf(probe);
    TsSkinManager manager;
    manager.SetSkinDirectory(skins);
    manager.SetSkinName("Good");
    // Setting the directory and the name alone must apply nothing.
    EXPECT_FALSE(manager.Active());
    EXPECT_EQ(qApp->styleSheet(), kPlainSheet);

    manager.SetActive(true);
    ASSERT_TRUE(manager.Active()) << manager.LastError().toStdString();
    EXPECT_TRUE(manager.LastError().isEmpty());
    EXPECT_EQ(CentreOf(probe), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(CentreOf(pictured), QColor(Qt::red)); // the picture inside the archive was found

    // Pulls the first quoted url out of the applied sheet, the rewritten path of images/dot.png.
    // That file must exist while the skin is active.
    const QRegularExpressionMatch picture =
        QRegularExpression(R"re(url\("([^"]+)"\))re").match(qApp->styleSheet());
    ASSERT_TRUE(picture.hasMatch()) << qApp->styleSheet().toStdString();
    EXPECT_TRUE(QFile::exists(picture.captured(1)));

    manager.SetActive(false);
    EXPECT_FALSE(manager.Active());
    EXPECT_EQ(qApp->styleSheet(), kPlainSheet);
    EXPECT_EQ(CentreOf(probe), unskinned);
    // Checked after SetActive(false), showing that the unpacked files live only as long as the
    // skin is active.
    EXPECT_FALSE(QFile::exists(picture.captured(1))); // the unpacked copy is gone
}

TEST_F(SkinManagerTest, UnusableSkinsLeaveTheApplicationUnskinned) {
    QFile notZip(skins + "/NotZip.asz");
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write(kGoodSheet);
    notZip.close();
    WriteZip(skins + "/NoSheet.asz", {{"images/dot.png", PngBytes(Qt::red)}, {"Skin.qss/", ""}});
    WriteZip(skins + "/Unsafe.asz", {{"skin.qss", kGoodSheet}, {"../dot.png", PngBytes(Qt::red)}});
    // Good skins outside the skin folder and below it: only a plain name may reach them, and none does.
    WriteZip(dir.filePath("Outside.asz"), {{"skin.qss", kGoodSheet}});
    QDir().mkpath(skins + "/sub");
    WriteZip(skins + "/sub/Inner.asz", {{"skin.qss", kGoodSheet}});

    // Hostile sizes: a style sheet that inflates to 64 MiB, one whose header claims 80 bytes, and
    // pictures that would fill the disk when unpacked.
    WriteDeflatedZip(skins + "/Bomb.asz", {{"skin.qss", 64u << 20}});
    WriteDeflatedZip(skins + "/Lying.asz", {{"skin.qss", 8u << 20, 80}});
    WriteDeflatedZip(skins + "/Huge.asz",
                     {{"skin.qss", 60, 0, '\n'}, {"images/a.png", 40u << 20}, {"images/b.png", 40u << 20}});

    // Each name is one way to fail. The list covers a non-zip file, an archive with only a
    // directory entry named like the sheet, an entry escaping with ../, and a missing file. It
    // also covers names reaching outside or below the skin folder with either separator, empty and
    // dot names, a name given with its extension, and the three hostile sizes.
    const char* names[] = {"NotZip", "NoSheet", "Unsafe",   "Absent", "../Outside", "sub/Inner", "sub\\Inner",
                           "..",     "",        "Good.asz", "Bomb",   "Lying",      "Huge"};
    for (const char* name : names) {
        // Tags every failure with the skin name, since one test walks all cases.
        SCOPED_TRACE(name);
        // A fresh manager for each name, so state left by an earlier failure cannot mask a later
        // one.
        TsSkinManager manager;
        manager.SetSkinDirectory(skins);
        manager.SetSkinName(name);
        manager.SetActive(true);
        EXPECT_FALSE(manager.Active());
        EXPECT_FALSE(manager.LastError().isEmpty());
        EXPECT_EQ(qApp->styleSheet(), kPlainSheet);
        // A dot.png at the top of the temporary folder would show that the ../ entry was written
        // outside the skin folder.
        EXPECT_FALSE(QFile::exists(dir.filePath("dot.png")));
    }
}

TEST_F(SkinManagerTest, SwitchingAnActiveManagerToABrokenSkinGoesBackToUnskinned) {
    // This archive holds only a text file, so it has no sheet.
    WriteZip(skins + "/NoSheet.asz", {{"readme.txt", "no sheet here"}});
    TsSkinManager manager;
    manager.SetSkinDirectory(skins);
    manager.SetSkinName("Good");
    manager.SetActive(true);
    ASSERT_TRUE(manager.Active());

    // Renaming an active manager takes effect at once. A failing new skin must drop back to the
    // plain sheet rather than keep Good.
    manager.SetSkinName("NoSheet");
    EXPECT_FALSE(manager.Active());
    EXPECT_EQ(qApp->styleSheet(), kPlainSheet);

    manager.SetSkinName("Good");
    manager.SetActive(true);
    ASSERT_TRUE(manager.Active());
    {
        // The scope ends at once, running the destructor of a manager that never activated.
        TsSkinManager other; // destroying an inactive manager changes nothing
    }
    // The sheet stays skinned, so only an active manager's destructor restores the look.
    EXPECT_NE(qApp->styleSheet(), kPlainSheet);
}

TEST_F(SkinManagerTest, DestroyingAnActiveManagerRestoresTheLook) {
    {
        TsSkinManager manager;
        // The trailing slash checks that joining the directory and the name tolerates it.
        manager.SetSkinDirectory(skins + "/");
        manager.SetSkinName("Good");
        manager.SetActive(true);
        ASSERT_TRUE(manager.Active());
    }
    // Leaving the scope destroys the still-active manager, which must put the plain sheet back.
    EXPECT_EQ(qApp->styleSheet(), kPlainSheet);
}

TEST(SkinSheetUrls, RelativeReferencesPointIntoTheUnpackedSkin) {
    const QString root = QDir::cleanPath(QDir::tempPath() + "/skin-x");
    struct Case {
        QString in, out;
    };
    // Relative urls come back quoted and joined to root, whether they use quotes, spaces or an
    // upper-case URL. Paths climbing above root become an empty url. Resource (:/) paths, absolute
    // paths and an empty url() pass through unchanged. Every url in a sheet is rewritten.
    const Case cases[] = {
        {"url(a.png)", "url(\"" + root + "/a.png\")"},
        {"url( 'img/a b.png' )", "url(\"" + root + "/img/a b.png\")"},
        {"URL(\"img/../a.png\")", "url(\"" + root + "/a.png\")"},
        {"url(../escape.png)", "url(\"\")"},
        {"url(img/../../escape.png)", "url(\"\")"},
        {"url(:/icons/x.png)", "url(:/icons/x.png)"},
        {"url(/usr/share/x.png)", "url(/usr/share/x.png)"},
        {"url()", "url()"},
        {"QCheckBox::indicator:checked { image: url(c.svg); } QRadioButton::indicator { image: url(r.svg) }",
         "QCheckBox::indicator:checked { image: url(\"" + root +
             "/c.svg\"); } QRadioButton::indicator { image: "
             "url(\"" +
             root + "/r.svg\") }"},
    };
    // Called as a static function, so no archive or application sheet is needed.
    for (const Case& c : cases)
        EXPECT_EQ(TsSkinManager::ResolveSheetUrls(c.in, root), c.out) << c.in.toStdString();
}

} // namespace
