// window-screenshots [--look LOOK] [--language LANGUAGE] OUTPUT_FOLDER [SCENE...]
// window-screenshots --list
// Renders every registered window scene (or the ones named) into OUTPUT_FOLDER/<scene>.png with the
// default look, and into OUTPUT_FOLDER/<scene>-<skin>.png with each skin the build packs (the program
// folder's skins/), in English; then the same again in each other language the program ships
// (data/languages), named <scene>[-<skin>]-<language file's name>.png (frmConfig-spanish.png). The
// user's own languages and skins in build/dist are left out.
// --look (a skin's name, or "default") and --language (a language file's name without ".lng", or
// "english") render only that look or that language.
// Runs on any display; scripts/screenshots runs it on its own X server.
#include "Screenshots.h"

#include "ProgramFolder.h"
#include "TestEnvironment.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/Startup.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "localization/LanguageSetup.h"
#include "localization/MemIniFile.h"
#include "localization/QLocalSource.h"
#include "windows/support/SkinManager.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::vector<ScreenshotScene>& Scenes() {
    static std::vector<ScreenshotScene> scenes;
    return scenes;
}

TestProgramFolder* currentFolder = nullptr;
QTemporaryDir* currentPictures = nullptr;
// The languages the windows are photographed in; the active one is in AppConfig.LanguageIndex.
TQLanguageSource* languages = nullptr;
int currentLanguage = -1;

QImage Landscape(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int hue = (200 + seed * 47) % 360;
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 160, 200));
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 60, 250));
    p.fillRect(image.rect(), sky);
    const qreal w = size.width(), h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 226, 122));
    p.drawEllipse(QPointF(w * (0.2 + 0.1 * (seed % 6)), h * 0.25), h * 0.08, h * 0.08);
    QPainterPath hills;
    hills.moveTo(0, h);
    hills.lineTo(0, h * 0.65);
    for (int i = 0; i <= 8; ++i)
        hills.lineTo(w * i / 8.0, h * (0.55 + 0.12 * ((i * 7 + seed * 3) % 5) / 4.0));
    hills.lineTo(w, h);
    p.setBrush(QColor::fromHsv((110 + seed * 13) % 360, 150, 130));
    p.drawPath(hills);
    p.setBrush(QColor::fromHsv((100 + seed * 13) % 360, 170, 90, 200));
    p.drawEllipse(QPointF(w * 0.7, h * 1.05), w * 0.6, h * 0.3);
    return image;
}

// How long a window is to look the same before it is photographed.
constexpr int kSettledMs = 100;

bool Render(const ScreenshotScene& scene, const QString& file) {
    // Every scene starts from a fresh program folder.
    TestProgramFolder folder;
    QTemporaryDir pictures;
    currentFolder = &folder;
    currentPictures = &pictures;
    folder.OpenDataModule();
    AppConfig.DpiScale = 1.0f;
    // Opening the folder set the English messages: the language's own come back.
    if (currentLanguage > 0) {
        SetConfigValue(SettingName(Setting::AppLanguage), languages->GetLanguageName(currentLanguage));
        LoadConfiguration();
    }
    AppConfig.LanguageIndex = currentLanguage;
    LoadMessages(*languages);
    ScreenshotStage stage;
    QWidget* window = scene.Show(stage);
    bool ok = false;
    if (window) {
        if (!window->isVisible()) window->show();
        // On the screen, and drawn alike for a while: what the window fills in after its show (a
        // folder tree read on a thread, a picture loaded late) is in.
        if (QTest::qWaitForWindowExposed(window, 5000)) {
            QImage shot = window->grab().toImage();
            for (int look = 0; look < 50; ++look) {
                QTest::qWait(kSettledMs);
                QImage again = window->grab().toImage();
                if (again == shot) break;
                shot = std::move(again);
            }
            ok = shot.save(file, "PNG");
        } else {
            std::fprintf(stderr, "%s: not exposed\n", qPrintable(file));
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    folder.CloseDataModule();
    currentFolder = nullptr;
    currentPictures = nullptr;
    return ok;
}

} // namespace

QString ScreenshotStage::ProgramFolder() const {
    return currentFolder->Path();
}

QString ScreenshotStage::PicturesFolder() const {
    return currentPictures->path() + QLatin1Char('/');
}

QString ScreenshotStage::MakePicture(const QString& name, QSize size, int seed) const {
    const QString path = PicturesFolder() + name;
    const QString ext = QFileInfo(name).suffix().toLower();
    const char* format = ext == QLatin1String("png") ? "PNG" : ext == QLatin1String("bmp") ? "BMP" : "JPEG";
    Landscape(size, seed).save(path, format);
    return path;
}

int ScreenshotStage::AddRow(const QString& dir, const QString& filename) const {
    TTable& files = dataMod->tabFiles;
    files.Append();
    files.SetField(QStringLiteral("folder"), dir);
    files.SetField(QStringLiteral("filename"), filename);
    files.Post();
    return files.FieldAsInteger(QStringLiteral("id"));
}

void ScreenshotStage::Store(Setting key, const QString& value) const {
    SetConfigValue(SettingName(key), value);
    LoadConfiguration();
}

bool RegisterScreenshot(ScreenshotScene scene) {
    Scenes().push_back(std::move(scene));
    return true;
}

int main(int argc, char** argv) {
    PrivateUserFolders userFolders;
    QApplication app(argc, argv);
    // Windows are photographed as they look once shown.
    SetUpTestApplication();
    QImageReader::setAllocationLimit(1024);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--list")) {
        for (const ScreenshotScene& scene : Scenes()) std::printf("%s\n", qPrintable(scene.Name));
        return 0;
    }
    QString onlyLook, onlyLanguage;
    while (args.size() >= 2 &&
           (args[0] == QLatin1String("--look") || args[0] == QLatin1String("--language"))) {
        (args[0] == QLatin1String("--look") ? onlyLook : onlyLanguage) = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: window-screenshots [--look LOOK] [--language LANGUAGE] OUTPUT_FOLDER "
                             "[SCENE...] | --list\n");
        return 2;
    }
    const QString out = args.takeFirst();
    QDir().mkpath(out);

    // English (the design texts) first, then every other shipped language.
    TQLanguageSource source;
    languages = &source;
    SetWindowLanguageSource(&source);
    source.AddLanguage(QStringLiteral("English"), QString());
    QStringList suffixes{QString()};
    QStringList languageNames{QStringLiteral("english")};
    const QDir languageFolder(QStringLiteral(KELBO_SOURCE_DIR "/data/languages"));
    for (const QString& name : languageFolder.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
        if (name.startsWith(QLatin1String("english"))) continue;
        const QString file = languageFolder.filePath(name);
        source.AddLanguage(ReadProfileString(file, QStringLiteral("General Settings"),
                                             QStringLiteral("LanguageName"), name.chopped(4)),
                           file);
        suffixes << QLatin1Char('-') + name.chopped(4);
        languageNames << name.chopped(4);
    }

    QStringList skins{QString()};
    const QDir skinFolder(QStringLiteral(KELBO_SHIPPED_DIR "/skins"));
    for (const QString& name : skinFolder.entryList({QStringLiteral("*.asz")}, QDir::Files, QDir::Name))
        skins << name.chopped(4);

    int failures = 0;
    for (int language = 0; language < source.LanguageCount(); ++language)
        for (const QString& skin : skins) {
            if (!onlyLanguage.isEmpty() && onlyLanguage != languageNames[language]) continue;
            if (!onlyLook.isEmpty() && onlyLook != (skin.isEmpty() ? QStringLiteral("default") : skin))
                continue;
            currentLanguage = language;
            TsSkinManager manager;
            if (!skin.isEmpty()) {
                manager.SetSkinDirectory(skinFolder.path());
                manager.SetSkinName(skin);
                manager.SetActive(true);
                if (!manager.Active()) {
                    std::fprintf(stderr, "skin %s: %s\n", qPrintable(skin), qPrintable(manager.LastError()));
                    ++failures;
                    continue;
                }
            }
            for (const ScreenshotScene& scene : Scenes()) {
                if (!args.isEmpty() && !args.contains(scene.Name)) continue;
                const QString file = out + QLatin1Char('/') + scene.Name +
                                     (skin.isEmpty() ? QString() : QLatin1Char('-') + skin) +
                                     suffixes[language] + QStringLiteral(".png");
                if (Render(scene, file)) {
                    std::printf("%s\n", qPrintable(file));
                } else {
                    std::fprintf(stderr, "%s: not rendered\n", qPrintable(scene.Name));
                    ++failures;
                }
            }
        }
    SetWindowLanguageSource(nullptr);
    languages = nullptr;
    return failures == 0 ? 0 : 1;
}
