// Every window scene renders on a real X server, in each look (the default one and each shipped skin)
// and each shipped language, into a picture that shows something; a skin changes the picture from the
// default look's, a language from the English one.
// ctest renders each look in each language as a test of its own, side by side
// (desktop.window_screenshots_test.<look>.<language>, which name them in KELBO_SCREENSHOTS_LOOK and
// KELBO_SCREENSHOTS_LANGUAGE), then compares their pictures (desktop.window_screenshots_test.compare).
// Run by hand, the program renders every look in every language, then compares.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kOut = QStringLiteral(KELBO_SCREENSHOTS_OUT);
// The least share of a picture's pixels a skin changes (the full-screen preview's buttons are about
// 2 % of it, the other windows 40 % and more), and a language (the shortest texts change 1.3 %).
constexpr double kSkinChanges = 0.01;
constexpr double kLanguageChanges = 0.005;
// The full-screen preview shows a picture and buttons with pictures: no text.
const QStringList kScenesWithoutText{QStringLiteral("frmPreview")};

QStringList RunTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KELBO_SCREENSHOTS_TOOL), args);
    EXPECT_TRUE(p.waitForFinished(100000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList Scenes() {
    return RunTool({QStringLiteral("--list")});
}

// "default" and every shipped skin.
QStringList Looks() {
    QStringList looks{QStringLiteral("default")};
    for (const QString& file :
         QDir(QStringLiteral(KELBO_SHIPPED_DIR "/skins")).entryList({"*.asz"}, QDir::Files, QDir::Name))
        looks << file.chopped(4);
    return looks;
}

// "english" and every other shipped language (its file's name).
QStringList Languages() {
    QStringList languages{QStringLiteral("english")};
    for (const QString& file : QDir(QStringLiteral(KELBO_SOURCE_DIR "/data/languages"))
                                   .entryList({"*.lng"}, QDir::Files, QDir::Name))
        if (!file.startsWith(QLatin1String("english"))) languages << file.chopped(4);
    return languages;
}

// The one named in the environment variable, or all.
QStringList OnlyOrAll(const char* variable, const QStringList& all) {
    const QString only = qEnvironmentVariable(variable);
    return only.isEmpty() ? all : QStringList{only};
}

QString Folder(const QString& look, const QString& language) {
    return kOut + QLatin1Char('/') + look + QLatin1Char('-') + language + QLatin1Char('/');
}

// The picture of a scene in a look and a language, as the tool names it.
QImage Picture(const QString& scene, const QString& look, const QString& language) {
    return QImage(
        Folder(look, language) + scene + (look == QLatin1String("default") ? QString() : '-' + look) +
        (language == QLatin1String("english") ? QString() : '-' + language) + QStringLiteral(".png"));
}

bool ShowsSomething(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return true;
    return false;
}

// The share of the pixels that differ between two pictures of one scene (1 when their sizes differ).
double ShareChanged(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 changed = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) changed += p[col] != q[col];
    }
    return static_cast<double>(changed) / (static_cast<double>(x.width()) * x.height());
}

TEST(WindowScreenshots, EverySceneRendersAndShowsSomething) {
    const QStringList scenes = Scenes();
    ASSERT_FALSE(scenes.isEmpty());
    ASSERT_GE(Languages().size(), 2);
    ASSERT_GE(Looks().size(), 2);
    for (const QString& look : OnlyOrAll("KELBO_SCREENSHOTS_LOOK", Looks()))
        for (const QString& language : OnlyOrAll("KELBO_SCREENSHOTS_LANGUAGE", Languages())) {
            SCOPED_TRACE((look + ' ' + language).toStdString());
            const QString folder = Folder(look, language);
            QDir(folder).removeRecursively();
            const QStringList written = RunTool({"--look", look, "--language", language, folder});
            EXPECT_EQ(written.size(), scenes.size());
            for (const QString& scene : scenes) {
                const QImage image = Picture(scene, look, language);
                ASSERT_FALSE(image.isNull()) << scene.toStdString();
                EXPECT_TRUE(ShowsSomething(image)) << scene.toStdString();
            }
        }
}

// A skin draws every window with faces of its own: much of each picture differs from the default
// look's. A language changes the texts: part of each picture with text differs from the English one.
TEST(WindowScreenshots, SkinsAndLanguagesChangeThePictures) {
    const QStringList scenes = Scenes();
    ASSERT_FALSE(scenes.isEmpty());
    for (const QString& scene : scenes) {
        SCOPED_TRACE(scene.toStdString());
        for (const QString& language : Languages()) {
            const QImage plain = Picture(scene, "default", language);
            ASSERT_FALSE(plain.isNull()) << language.toStdString();
            for (const QString& look : Looks().mid(1))
                EXPECT_GT(ShareChanged(Picture(scene, look, language), plain), kSkinChanges)
                    << look.toStdString() << " in " << language.toStdString();
            if (language != QLatin1String("english") && !kScenesWithoutText.contains(scene)) {
                EXPECT_GT(ShareChanged(plain, Picture(scene, "default", "english")), kLanguageChanges)
                    << language.toStdString();
            }
        }
    }
}

} // namespace
