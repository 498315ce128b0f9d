// A theme's font file through the system's font table: its face becomes usable by name, every
// top-level window hears of it, and a window that does not answer holds the program up no longer
// than the timeout.
#include "platform/FontCharsets.h"
#include "platform/Fonts.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Wine shows the Linux file system as drive Z:.
const std::string kFontFile = std::string("Z:") + KELBO_TEST_DATA_DIR "/fonts/KelboBlocks.ttf";
const std::string kProgramFontFile = std::string("Z:") + KELBO_TEST_DATA_DIR "/fonts/KelboDots.ttf";
const std::string kNoFont = std::string("Z:") + KELBO_TEST_DATA_DIR "/../win/fonts_test.cpp";

std::atomic<int> fontChanges{0};

LRESULT CALLBACK CountFontChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_FONTCHANGE) ++fontChanges;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND TopLevelWindow(const wchar_t* className) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountFontChanges;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, L"font listener", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, wc.hInstance, nullptr);
}

TEST(FontsTest, AFontFileBecomesAFaceAndEveryWindowIsTold) {
    const HWND listener = TopLevelWindow(L"KelboFontListener");
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(platform::FontCharsets("Kelbo Blocks").empty());
    std::string error;
    ASSERT_TRUE(platform::AddSessionFont(kFontFile, 2000, error)) << error;
    EXPECT_FALSE(platform::FontCharsets("Kelbo Blocks").empty());
    EXPECT_EQ(fontChanges.load(), 1);

    EXPECT_FALSE(platform::AddSessionFont(kNoFont, 2000, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::AddSessionFont("", 2000, error));
    EXPECT_EQ(fontChanges.load(), 1);

    RemoveFontResourceW(L"Z:" KELBO_TEST_DATA_DIR_W L"/fonts/KelboBlocks.ttf");
    DestroyWindow(listener);
}

TEST(FontsTest, AWindowThatDoesNotAnswerIsNotWaitedForLong) {
    // A top-level window on a thread that stops taking messages.
    std::atomic<bool> ready{false}, release{false};
    std::thread stuck([&] {
        const HWND window = TopLevelWindow(L"KelboStuckWindow");
        ready = true;
        while (!release) Sleep(10); // no message loop
        DestroyWindow(window);
    });
    while (!ready) Sleep(10);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::AddSessionFont(kFontFile, 300, error)) << error;
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 2000);
    release = true;
    stuck.join();
    RemoveFontResourceW(L"Z:" KELBO_TEST_DATA_DIR_W L"/fonts/KelboBlocks.ttf");
}

// A theme's font added again at each start or read of the theme: usable by this program, no window
// told, and a file added once is not added twice.
TEST(FontsTest, AProgramFontIsThisProgramsOnlyAndAddedOnce) {
    const HWND listener = TopLevelWindow(L"KelboProgramFontListener");
    ASSERT_NE(listener, nullptr);
    fontChanges = 0;
    ASSERT_TRUE(platform::FontCharsets("Kelbo Dots").empty());
    std::string error;
    ASSERT_TRUE(platform::AddProgramFont(kProgramFontFile, error)) << error;
    EXPECT_FALSE(platform::FontCharsets("Kelbo Dots").empty());
    EXPECT_TRUE(platform::AddProgramFont(kProgramFontFile, error)) << error;
    // Added once: one removal takes it away again.
    EXPECT_NE(RemoveFontResourceExW(L"Z:" KELBO_TEST_DATA_DIR_W L"/fonts/KelboDots.ttf", FR_PRIVATE, nullptr),
              0);
    EXPECT_TRUE(platform::FontCharsets("Kelbo Dots").empty());
    EXPECT_EQ(fontChanges.load(), 0);

    EXPECT_FALSE(platform::AddProgramFont(kNoFont, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::AddProgramFont("", error));
    DestroyWindow(listener);
}

} // namespace
