#pragma once
// What a window test stands on: a program folder of its own (real encrypted data.db opened as
// start-up does, the shipped settings loaded, English message texts), a fixed 1920 x 1080 screen, and
// stand-ins for the user in front of it: message boxes, dialogs and the windows a window opens
// modally are recorded and answered as the test says. Windows are built on the offscreen platform.

#include "ProgramFolder.h"
#include "QtPrinters.h"
#include "Recorders.h"
#include "core/data/SettingsKeys.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Dialog answers: queued per kind, taken in order; an empty queue answers "cancelled".
class RecordingPrompts final : public IWindowPrompts {
public:
    RecordingPrompts() { SetPrompts(this); }
    ~RecordingPrompts() override { SetPrompts(nullptr); }

    QStringList OpenFiles(QWidget*, const QString& title, const QString& filter) override;
    QString ChooseFolder(QWidget*, const QString& title, const QString& start) override;
    bool ChooseColor(QWidget*, QColor& color) override;
    bool OpenUrl(const QUrl& url) override;
    void ShowHelp(QWidget*, const QString& helpFile, const QString& topic) override;

    QList<QStringList> FileAnswers;
    QStringList FolderAnswers;
    QList<QColor> ColorAnswers;
    bool OpenUrlAnswer = true;

    QStringList Filters;    // of each open dialog shown
    QList<QUrl> OpenedUrls; // links opened
    QStringList HelpShown;  // "file#topic"
};

// The windows shown modally: their class names in order. Each is handed to Answer (when set) before it
// is closed and freed.
class ModalRecorder {
public:
    ModalRecorder();
    ~ModalRecorder();
    QStringList Shown;
    std::function<void(QWidget*)> Answer;
};

// One control of a settings window in a test of the window's OK: the key the OK writes for it, the
// value the key must then hold, the user's change of the control on a window opened on the stored
// settings, and any other keys the same change moves (with their values).
template <typename Window> struct OkRow {
    OkRow(Setting key, QString after, std::function<void(Window*)> change,
          QList<QPair<Setting, QString>> alsoMoves = {})
        : key(key), after(std::move(after)), change(std::move(change)), alsoMoves(std::move(alsoMoves)) {}
    Setting key;
    QString after;
    std::function<void(Window*)> change;
    QList<QPair<Setting, QString>> alsoMoves;
};

// The base of window tests.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Appends a row to the wallpaper list; returns its id.
    int AddRow(const QString& folder, const QString& filename);
    // A setting as stored in the database.
    QString Stored(Setting key) const;
    // Stores a setting's text as it is (whatever its encoding) and reloads the settings record, as if
    // it had been so at start.
    void Store(Setting key, const QString& value);
    // Stores the settings, then reloads the settings record once.
    void StoreSettings(const QList<QPair<Setting, QString>>& settings);

    // For each row on its own: puts back the settings as they were when called (and runs reset, for
    // what lies outside the settings), opens a new Window, makes the row's change and presses its OK.
    // The row's key must then hold the row's value, which must differ from the one stored before, the
    // keys the row names as moved with it their values, and every other key of the settings table
    // what it held before: a key the OK fails to write, writes from another control, or moves
    // unasked, shows.
    template <typename Window>
    void ExpectOkStoresEachChange(const QList<OkRow<Window>>& rows, const std::function<void()>& reset = {});

    TestProgramFolder folder;
    RecordingMessageBoxes boxes;
    RecordingPrompts prompts;
    ModalRecorder modals;
};

// The program's main form (tray icon, alarm, hotkeys, folder monitor) made on the test's database,
// as frmMain, for windows that reach into it; gone with the object. A form that the one-copy guard
// stops fails the test (StartedMainForm).
class TfrmMain;
class TestMainForm {
public:
    TestMainForm();
    ~TestMainForm();
    TestMainForm(const TestMainForm&) = delete;
    TestMainForm& operator=(const TestMainForm&) = delete;
    TfrmMain* operator->() const { return m_form; }
    TfrmMain* get() const { return m_form; }

private:
    TfrmMain* m_form;
};

// The user picks an item of a drop-down list.
void Pick(QComboBox* list, int index);
// A user's click on a button (the button must be enabled and visible to take it).
void Click(QAbstractButton* button);
// The window system's close, as the title bar's close box asks for it.
void CloseByTitleBar(QWidget* window);
// The three ways to close a dialog without its OK, each by its name: "cancel" (its cmdCancel button),
// "esc" (the Esc key) and "title" (the title bar's close box).
inline const char* const kClosingsWithoutOk[] = {"cancel", "esc", "title"};
void CloseWithoutOk(QWidget* window, const char* how);
// Frees windows closed since the last call (they free themselves at the next turn of the event loop).
void FreeClosedWindows();
// The named child of a window, failing the test when it is missing.
template <typename T> T* Child(QObject* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << "no " << name;
    return child;
}

template <typename Window>
void WindowTest::ExpectOkStoresEachChange(const QList<OkRow<Window>>& rows,
                                          const std::function<void()>& reset) {
    QList<QPair<Setting, QString>> before;
    for (int i = 0; i < kSettingCount; ++i)
        before.append({static_cast<Setting>(i), Stored(static_cast<Setting>(i))});
    for (const OkRow<Window>& row : rows) {
        SCOPED_TRACE(KeyOf(row.key).Name);
        // What the last row's OK moved goes back.
        QList<QPair<Setting, QString>> moved;
        for (const auto& [key, value] : before)
            if (Stored(key) != value) moved.append({key, value});
        StoreSettings(moved);
        if (reset) reset();
        QMap<Setting, QString> expected;
        for (const auto& [key, value] : before) expected[key] = Stored(key);
        EXPECT_NE(expected[row.key], row.after) << "the change must differ from the stored value";
        expected[row.key] = row.after;
        for (const auto& [key, value] : row.alsoMoves) expected[key] = value;
        auto* window = new Window();
        const QPointer<QWidget> alive(window);
        window->show();
        row.change(window);
        Click(Child<QAbstractButton>(window, "cmdOk"));
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << "OK closes the window";
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(Stored(it.key()), it.value()) << KeyOf(it.key()).Name;
        if (alive) alive->close();
        FreeClosedWindows();
    }
}
