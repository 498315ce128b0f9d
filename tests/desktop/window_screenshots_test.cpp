// Every window scene renders on a real X server, with the default look and with each shipped skin, in
// each shipped language, into a picture that shows something (not one flat colour).
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList RunTool(const QStringList& args, int* exitCode) {
    QProcess p;
    p.start(QStringLiteral(KELBO_SCREENSHOTS_TOOL), args);
    EXPECT_TRUE(p.waitForFinished(300000));
    *exitCode = p.exitCode();
    if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool ShowsSomething(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return true;
    return false;
}

TEST(WindowScreenshots, EverySceneWithEverySkin) {
    int code = 0;
    const QStringList scenes = RunTool({QStringLiteral("--list")}, &code);
    ASSERT_FALSE(scenes.isEmpty());
    QTemporaryDir out;
    const QStringList written = RunTool({out.path()}, &code);
    ASSERT_EQ(code, 0);
    const QStringList skins = QDir(QStringLiteral(KELBO_DIST_DIR "/skins")).entryList({"*.asz"}, QDir::Files);
    // English and every other shipped language.
    const QStringList languages =
        QDir(QStringLiteral(KELBO_DIST_DIR "/languages")).entryList({"*.lng"}, QDir::Files);
    ASSERT_GE(languages.size(), 2);
    EXPECT_EQ(written.size(), scenes.size() * (1 + skins.size()) * languages.size());
    for (const QString& file : written) {
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_TRUE(ShowsSomething(image)) << file.toStdString();
    }
}

} // namespace
