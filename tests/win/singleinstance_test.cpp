// One copy per user: a later copy of the same name sees the first one and calls it forward; the first
// copy's handler runs on its own thread, from its message loop.
#include "platform/SingleInstance.h"

#include "WinPump.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(SingleInstanceTest, ALaterCopyFindsTheFirstAndCallsItForward) {
    // Titles with characters that object names do not take as they stand.
    for (const char* name : {"Kelbo Wallpaper Vozirid", "Kelbo\\Wallpaper: 2", "Kelbo Wallpaper \xc3\xbc"}) {
        SCOPED_TRACE(name);
        int calls = 0;
        DWORD thread = 0;
        platform::SingleInstance first(name);
        first.SetActivateHandler([&] {
            ++calls;
            thread = GetCurrentThreadId();
        });
        EXPECT_FALSE(first.AnotherInstanceRunning());

        // From another thread, as another process on the same desktop would: the handler still runs on
        // the first's thread.
        bool seen = false;
        const HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
        std::thread([&] {
            SetThreadDesktop(desktop);
            seen = platform::SingleInstance(name).AnotherInstanceRunning();
        }).join();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(wintest::PumpUntil([&] { return calls == 1; }, 3000));
        EXPECT_EQ(thread, GetCurrentThreadId());

        // Every later copy asks again.
        EXPECT_TRUE(platform::SingleInstance(name).AnotherInstanceRunning());
        EXPECT_TRUE(wintest::PumpUntil([&] { return calls == 2; }, 3000));
        wintest::PumpFor(100);
        EXPECT_EQ(calls, 2);
    }
}

TEST(SingleInstanceTest, OtherNamesAreIndependentAndTheNameIsFreedWithTheFirstCopy) {
    int oldCalls = 0, newCalls = 0;
    {
        platform::SingleInstance first("Kelbo Wallpaper Vozirid");
        first.SetActivateHandler([&] { ++oldCalls; });
        EXPECT_FALSE(platform::SingleInstance("Kelbo Wallpaper Vozirid 2").AnotherInstanceRunning());
        EXPECT_FALSE(platform::SingleInstance("kelbo wallpaper vozirid").AnotherInstanceRunning())
            << "names are told apart by case";
        platform::SingleInstance second("Kelbo Wallpaper Vozirid");
        EXPECT_TRUE(second.AnotherInstanceRunning());
        // The later copy holds nothing: the name goes when the first copy ends.
    }
    wintest::PumpFor(100);
    platform::SingleInstance next("Kelbo Wallpaper Vozirid");
    next.SetActivateHandler([&] { ++newCalls; });
    EXPECT_FALSE(next.AnotherInstanceRunning());
    EXPECT_TRUE(platform::SingleInstance("Kelbo Wallpaper Vozirid").AnotherInstanceRunning());
    EXPECT_TRUE(wintest::PumpUntil([&] { return newCalls == 1; }, 3000));
    EXPECT_EQ(oldCalls, 0) << "the copy that has ended is not called";
}

} // namespace
