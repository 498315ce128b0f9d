#pragma once
// What a window test stands on: a program folder of its own (real encrypted data.db opened as
// start-up does, the shipped settings loaded, English message texts), a fixed 1920 x 1080 screen, and
// stand-ins for the user in front of it: message boxes, dialogs and the windows a window opens
// modally are recorded and answered as the test says. Windows are built on the offscreen platform.

#include "ProgramFolder.h"
#include "Recorders.h"
#include "WindowSeams.h"
#include "WindowSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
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

    QStringList Filters;     // of each open dialog shown
    QList<QUrl> OpenedUrls;  // links opened
    QStringList HelpShown;   // "file#topic"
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

// The base of window tests.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Appends a row to the wallpaper list; returns its id.
    int AddRow(const QString& folder, const QString& filename);
    // A setting as stored in the database.
    QString Stored(const QString& key) const;
    // Stores a setting and reloads the settings record, as if it had been so at start.
    void Store(const QString& key, const QString& value);

    TestProgramFolder folder;
    RecordingMessageBoxes boxes;
    RecordingPrompts prompts;
    ModalRecorder modals;
};

// The program's main form (tray icon, alarm, hotkeys, folder monitor) made on the test's database,
// as frmMain, for windows that reach into it; gone with the object.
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

// A user's click on a button (the button must be enabled and visible to take it).
void Click(QAbstractButton* button);
// The window system's close, as the title bar's close box asks for it.
void CloseByTitleBar(QWidget* window);
// Frees windows closed since the last call (they free themselves at the next turn of the event loop).
void FreeClosedWindows();
// The named child of a window, failing the test when it is missing.
template <typename T> T* Child(QObject* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << "no " << name;
    return child;
}
