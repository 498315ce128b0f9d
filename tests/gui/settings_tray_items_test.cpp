// The tray menu's items of the settings windows: each opens its window without blocking, and a window
// that is open already is brought back instead of a second one.
#include "WindowTesting.h"
#include "tray/Schedule.h"
#include "windows/settings/MonitorFolders.h"
#include "windows/settings/Preferences.h"
#include "windows/settings/ScheduleProg.h"
#include "windows/support/WindowOpener.h"

#include <QAction>

namespace {

class SettingsTrayItems : public WindowTest {};

template <typename Window> int OpenWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Window*>(w) && w->isVisible()) ++count;
    return count;
}

template <typename Window> void ExpectOneInstance(QAction* item) {
    SCOPED_TRACE(Window::staticMetaObject.className());
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_EQ(OpenWindows<Window>(), 1);
    Window* first = FindOpenWindow<Window>();
    EXPECT_FALSE(first->isModal());
    item->trigger();
    EXPECT_EQ(OpenWindows<Window>(), 1);
    EXPECT_EQ(FindOpenWindow<Window>(), first);
    first->close();
    FreeClosedWindows();
    item->trigger();
    EXPECT_EQ(OpenWindows<Window>(), 1);
    FindOpenWindow<Window>()->close();
    FreeClosedWindows();
}

TEST_F(SettingsTrayItems, OpenOneWindowEach) {
    TestMainForm form;
    ExpectOneInstance<TfrmScheduleConfig>(form->mnuScheduleSettings);
    ExpectOneInstance<TfrmFoldersMonitor>(form->mnuFolderSettings);
    ExpectOneInstance<TfrmPreferences>(form->mnuPreferences);
    EXPECT_TRUE(modals.Shown.isEmpty());
}

} // namespace
