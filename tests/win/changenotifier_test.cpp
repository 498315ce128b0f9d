// Changes below a watched folder: reported on the thread that made the notifier, from its message
// loop, for the whole subtree; nothing when disabled, nothing after destruction.
#include "platform/ChangeNotifier.h"

#include "WinPump.h"

#include <windows.h>

#include <tlhelp32.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + L"\\" + name);
            else
                DeleteFileW((folder + L"\\" + name).c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

void WriteFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
}

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

class ChangeNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_root = std::wstring(temp) + L"kelbo-notifier-" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(m_root);
        ASSERT_TRUE(CreateDirectoryW(m_root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_root + L"\\Pictures").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_root + L"\\Pictures\\2023").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_root + L"\\Pictures\\2023\\Summer").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_root + L"\\Other").c_str(), nullptr));
        WriteFile(m_root + L"\\Pictures\\old.jpg");
    }
    void TearDown() override { RemoveTree(m_root); }

    std::wstring Path(const wchar_t* relative) const { return m_root + L"\\" + relative; }

    // A notifier on root\Pictures that counts its reports and the threads they ran on.
    struct Counting {
        platform::ChangeNotifier notifier;
        int calls = 0;
        std::vector<DWORD> threads;
        explicit Counting(const std::string& folder) {
            notifier.SetChangeHandler([this] {
                ++calls;
                threads.push_back(GetCurrentThreadId());
            });
            notifier.SetDirectory(folder);
            notifier.SetEnabled(true);
        }
        bool WaitForCall(int total) {
            return wintest::PumpUntil([&] { return calls >= total; }, 5000);
        }
    };

    std::wstring m_root;
};

TEST_F(ChangeNotifierTest, ChangesAnywhereBelowTheFolderAreReportedOnTheOwnerThread) {
    Counting watch(Utf8(Path(L"Pictures")));
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"file created in a sub-subfolder", [&] { WriteFile(Path(L"Pictures\\2023\\Summer\\beach.jpg")); }},
        {"file deleted", [&] { DeleteFileW(Path(L"Pictures\\old.jpg").c_str()); }},
        {"file renamed",
         [&] {
             MoveFileW(Path(L"Pictures\\2023\\Summer\\beach.jpg").c_str(),
                       Path(L"Pictures\\2023\\b.jpg").c_str());
         }},
        {"folder created", [&] { CreateDirectoryW(Path(L"Pictures\\New").c_str(), nullptr); }},
        {"file created in a folder made after watching began",
         [&] { WriteFile(Path(L"Pictures\\New\\n.png")); }},
        {"file moved in from outside",
         [&] {
             WriteFile(Path(L"Other\\in.bmp"));
             MoveFileW(Path(L"Other\\in.bmp").c_str(), Path(L"Pictures\\2023\\in.bmp").c_str());
         }},
        {"folder deleted",
         [&] {
             DeleteFileW(Path(L"Pictures\\New\\n.png").c_str());
             RemoveDirectoryW(Path(L"Pictures\\New").c_str());
         }},
    };
    for (const auto& c : changes) {
        wintest::PumpFor(100); // the reports of the previous change
        const int before = watch.calls;
        c.change();
        EXPECT_TRUE(watch.WaitForCall(before + 1)) << c.what;
    }
    for (DWORD thread : watch.threads) EXPECT_EQ(thread, GetCurrentThreadId());

    // Outside the folder: nothing.
    wintest::PumpFor(200);
    const int before = watch.calls;
    WriteFile(Path(L"Other\\elsewhere.jpg"));
    wintest::PumpFor(400);
    EXPECT_EQ(watch.calls, before) << "a change beside the watched folder";
}

TEST_F(ChangeNotifierTest, ABurstOfChangesIsOneBatch) {
    Counting watch(Utf8(Path(L"Pictures")));
    for (int i = 0; i < 30; ++i)
        WriteFile(Path((L"Pictures\\2023\\burst" + std::to_wstring(i) + L".jpg").c_str()));
    Sleep(300); // all of it seen by the watch before the owner looks
    ASSERT_TRUE(watch.WaitForCall(1));
    wintest::PumpFor(300);
    EXPECT_LE(watch.calls, 2) << "one report per batch, not one per file";
}

TEST_F(ChangeNotifierTest, DisabledOrPointedElsewhereNothingIsReported) {
    Counting watch(Utf8(Path(L"Pictures")));
    EXPECT_TRUE(watch.notifier.Enabled());
    EXPECT_EQ(watch.notifier.Directory(), Utf8(Path(L"Pictures")));

    // A change noticed while enabled but not yet taken by the owner is dropped by disabling.
    WriteFile(Path(L"Pictures\\pending.jpg"));
    Sleep(300);
    watch.notifier.SetEnabled(false);
    WriteFile(Path(L"Pictures\\2023\\while-off.jpg"));
    wintest::PumpFor(400);
    EXPECT_EQ(watch.calls, 0);

    watch.notifier.SetEnabled(true);
    WriteFile(Path(L"Pictures\\2023\\Summer\\on-again.jpg"));
    EXPECT_TRUE(watch.WaitForCall(1)) << "enabled again";

    // Another folder: the old one is no longer watched.
    wintest::PumpFor(200);
    watch.calls = 0;
    watch.notifier.SetDirectory(Utf8(Path(L"Other")));
    WriteFile(Path(L"Pictures\\after-move.jpg"));
    wintest::PumpFor(400);
    EXPECT_EQ(watch.calls, 0) << "the folder watched before";
    WriteFile(Path(L"Other\\new.jpg"));
    EXPECT_TRUE(watch.WaitForCall(1)) << "the folder watched now";

    // No folder: nothing watched, nothing reported, nothing raised.
    watch.calls = 0;
    watch.notifier.SetDirectory("");
    WriteFile(Path(L"Other\\no-folder.jpg"));
    wintest::PumpFor(400);
    EXPECT_EQ(watch.calls, 0);
}

// The watched folder missing at first, taken away, made again: the nearest existing folder above it is
// watched until it is there, its coming and its going are changes, and then so is everything below it.
// (It is moved away rather than deleted: a folder the watch holds open is only marked for deletion
// under Wine and older Windows, and goes when the watch lets go of it.)
TEST_F(ChangeNotifierTest, PicksTheFolderUpWhenItComesBack) {
    Counting watch(Utf8(Path(L"Card\\DCIM")));
    const struct {
        const char* what;
        std::function<void()> change;
        bool reported;
    } steps[] = {
        {"nothing yet", [] {}, false},
        {"a file beside it", [&] { WriteFile(Path(L"beside.jpg")); }, false},
        {"the folder and its parent made",
         [&] {
             CreateDirectoryW(Path(L"Card").c_str(), nullptr);
             CreateDirectoryW(Path(L"Card\\DCIM").c_str(), nullptr);
         },
         true},
        {"a file in it", [&] { WriteFile(Path(L"Card\\DCIM\\a.jpg")); }, true},
        {"the folder moved away", [&] { MoveFileW(Path(L"Card").c_str(), Path(L"Other\\Card").c_str()); },
         true},
        {"a file in the moved folder", [&] { WriteFile(Path(L"Other\\Card\\DCIM\\c.jpg")); }, false},
        {"the folder made again",
         [&] {
             CreateDirectoryW(Path(L"Card").c_str(), nullptr);
             CreateDirectoryW(Path(L"Card\\DCIM").c_str(), nullptr);
         },
         true},
        {"a file in it again", [&] { WriteFile(Path(L"Card\\DCIM\\b.jpg")); }, true},
    };
    for (const auto& step : steps) {
        wintest::PumpFor(200); // the reports of the step before
        const int before = watch.calls;
        step.change();
        if (step.reported)
            EXPECT_TRUE(watch.WaitForCall(before + 1)) << step.what;
        else {
            wintest::PumpFor(1500); // longer than the watch's own second look
            EXPECT_EQ(watch.calls, before) << step.what;
        }
    }

    // Switched on again, the watch reports the folder it finds: what happened meanwhile went unseen.
    watch.notifier.SetEnabled(false);
    wintest::PumpFor(200);
    const int before = watch.calls;
    watch.notifier.SetEnabled(true);
    EXPECT_TRUE(watch.WaitForCall(before + 1)) << "switched on again";
}

TEST_F(ChangeNotifierTest, DestructionStopsTheWorkerAndDropsAPendingReport) {
    const int threadsBefore = ThreadsOfThisProcess();
    int calls = 0;
    for (int round = 0; round < 3; ++round) {
        auto notifier = std::make_unique<platform::ChangeNotifier>();
        notifier->SetChangeHandler([&] { ++calls; });
        notifier->SetDirectory(Utf8(Path(L"Pictures")));
        notifier->SetEnabled(true);
        WriteFile(Path((L"Pictures\\2023\\pending" + std::to_wstring(round) + L".jpg").c_str()));
        Sleep(200); // the report is posted and waits in the queue
        notifier.reset();
        wintest::PumpFor(200);
    }
    EXPECT_EQ(calls, 0) << "no handler call after destruction";
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore) << "no watch thread left running";
}

} // namespace
