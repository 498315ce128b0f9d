/*
 * Implements the test doubles and helpers that window tests use. RecordingPrompts and
 * ModalRecorder stand in for the program's prompt and modal-window hooks while they exist, and
 * they answer from queues or from a callback. WindowTest fixes the database, screen size and DPI
 * scale for each test, and then undoes the window-related global hooks afterwards. The free
 * helpers act as a user would, but only after asserting that the control exists and is enabled.
 */
#include "WindowTesting.h"

#include "StartedMainForm.h"
#include "core/ScreenSize.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "tray/Schedule.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

// The filter is recorded even when no answer is queued, so a test can check which dialog was asked
// for. An empty queue returns an empty list, which means cancelled.
QStringList RecordingPrompts::OpenFiles(QWidget*, const QString&, const QString& filter) {
    Filters << filter;
    return FileAnswers.isEmpty() ? QStringList() : FileAnswers.takeFirst();
}

QString RecordingPrompts::ChooseFolder(QWidget*, const QString&, const QString&) {
    return FolderAnswers.isEmpty() ? QString() : FolderAnswers.takeFirst();
}

// With nothing queued, color is left untouched and false is returned.
bool RecordingPrompts::ChooseColor(QWidget*, QColor& color) {
    if (ColorAnswers.isEmpty()) return false;
    color = ColorAnswers.takeFirst();
    return true;
}

// Every URL is recorded whatever OpenUrlAnswer says, so a failed open still shows up.
bool RecordingPrompts::OpenUrl(const QUrl& url) {
    OpenedUrls << url;
    return OpenUrlAnswer;
}

// File "a" and topic "b" record "a#b"; an empty topic still leaves the trailing #.
void RecordingPrompts::ShowHelp(QWidget*, const QString& helpFile, const QString& topic) {
    HelpShown << helpFile + QLatin1Char('#') + topic;
}

// The class name is recorded before Answer runs, so Shown lists the window even when Answer fails
// an assertion.
ModalRecorder::ModalRecorder() {
    SetModalRunner([this](QWidget* window) {
        Shown << QString::fromLatin1(window->metaObject()->className());
        if (Answer) Answer(window);
    });
}

// Without this reset, the runner would keep a lambda that captures a destroyed this.
ModalRecorder::~ModalRecorder() {
    SetModalRunner({});
}

void WindowTest::SetUp() {
    folder.OpenDataModule();
    SetScreenSize(QSize(1920, 1080));
    AppConfig.DpiScale = 1.0f;
}

// Visible top-level windows are closed first and freed next, so no window from one test lives into
// the next. Then the screen size and the wallpaper and language hooks are cleared.
void WindowTest::TearDown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    FreeClosedWindows();
    SetScreenSize(QSize());
    SetWallpaperChanger({});
    SetWindowLanguageSource(nullptr);
}

// The row is posted before id is read, so the id returned is the one the table gave the stored
// row.
int WindowTest::AddRow(const QString& dir, const QString& filename) {
    TTable& files = dataMod->tabFiles;
    files.Append();
    files.SetField(QStringLiteral("folder"), dir);
    files.SetField(QStringLiteral("filename"), filename);
    files.Post();
    return files.FieldAsInteger(QStringLiteral("id"));
}

QString WindowTest::Stored(Setting key) const {
    return GetConfigValue(key);
}

// The reload makes AppConfig hold the raw text as a start-up load would, so a bad number throws
// here.
void WindowTest::Store(Setting key, const QString& value) {
    SetConfigValue(SettingName(key), value);
    LoadConfiguration();
}

// All keys are written before the single reload, so keys that are only valid together are never
// loaded half-changed.
void WindowTest::StoreSettings(const QList<QPair<Setting, QString>>& settings) {
    for (const auto& [key, value] : settings) SetConfigValue(SettingName(key), value);
    LoadConfiguration();
}

// frmMain is set at once for windows built later; the destructor clears it before the delete.
TestMainForm::TestMainForm() : m_form(new StartedMainForm()) {
    frmMain = m_form;
}

TestMainForm::~TestMainForm() {
    frmMain = nullptr;
    delete m_form;
}

// setCurrentIndex alone does not emit activated, so it is emitted here for handlers that react to
// a user's choice.
void Pick(QComboBox* list, int index) {
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled()) << list->objectName().toStdString() << " is disabled";
    ASSERT_LT(index, list->count());
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " is disabled";
    // A check box or radio button takes clicks only on its indicator and text, which a stretched one
    // does not fill: click the middle of that part.
    QPoint at = button->rect().center();
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        at = button->style()
                 ->subElementRect(check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect,
                                  &option, button)
                 .center();
    }
    // The position at is given in the button's own coordinates.
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void CloseByTitleBar(QWidget* window) {
    // windowHandle is null until the widget has a native window, which usually means until it is
    // shown.
    ASSERT_NE(window->windowHandle(), nullptr) << "not shown";
    window->windowHandle()->close();
}

// An unknown name records a failure but does not stop the test.
void CloseWithoutOk(QWidget* window, const char* how) {
    const QString closing = QString::fromLatin1(how);
    if (closing == QLatin1String("cancel"))
        Click(Child<QAbstractButton>(window, "cmdCancel"));
    else if (closing == QLatin1String("esc"))
        QTest::keyClick(window, Qt::Key_Escape);
    else if (closing == QLatin1String("title"))
        CloseByTitleBar(window);
    else
        ADD_FAILURE() << "no closing " << how;
}

// Closed windows that delete themselves are queued as deferred deletes, and sending those events
// now frees them at once.
void FreeClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
