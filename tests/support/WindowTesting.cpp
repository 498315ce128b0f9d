#include "WindowTesting.h"

#include "ConfigStore.h"
#include "ScreenSize.h"
#include "tConfig.h"
#include "uData.h"

QStringList RecordingPrompts::OpenFiles(QWidget*, const QString&, const QString& filter) {
    Filters << filter;
    return FileAnswers.isEmpty() ? QStringList() : FileAnswers.takeFirst();
}

QString RecordingPrompts::ChooseFolder(QWidget*, const QString&, const QString&) {
    return FolderAnswers.isEmpty() ? QString() : FolderAnswers.takeFirst();
}

bool RecordingPrompts::ChooseColor(QWidget*, QColor& color) {
    if (ColorAnswers.isEmpty()) return false;
    color = ColorAnswers.takeFirst();
    return true;
}

bool RecordingPrompts::OpenUrl(const QUrl& url) {
    OpenedUrls << url;
    return OpenUrlAnswer;
}

void RecordingPrompts::ShowHelp(QWidget*, const QString& helpFile, const QString& topic) {
    HelpShown << helpFile + QLatin1Char('#') + topic;
}

ModalRecorder::ModalRecorder() {
    SetModalRunner([this](QWidget* window) {
        Shown << QString::fromLatin1(window->metaObject()->className());
        if (Answer) Answer(window);
    });
}

ModalRecorder::~ModalRecorder() {
    SetModalRunner({});
}

void WindowTest::SetUp() {
    folder.OpenDataModule();
    SetScreenSize(QSize(1920, 1080));
    AppConfig.DpiScale = 1.0f;
}

void WindowTest::TearDown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    FreeClosedWindows();
    SetScreenSize(QSize());
    SetWallpaperChanger({});
}

int WindowTest::AddRow(const QString& dir, const QString& filename) {
    TTable& files = dataMod->tabFiles;
    files.Append();
    files.SetField(QStringLiteral("folder"), dir);
    files.SetField(QStringLiteral("filename"), filename);
    files.Post();
    return files.FieldAsInteger(QStringLiteral("id"));
}

QString WindowTest::Stored(const QString& key) const {
    return GetConfigValue(key);
}

void WindowTest::Store(const QString& key, const QString& value) {
    SetConfigValue(key, value);
    LoadConfiguration();
}

void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
}

void FreeClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
