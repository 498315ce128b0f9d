// Idle priority for the whole process (this test program is its own process under Wine).
#include "platform/ProcessPriority.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(ProcessPriorityTest, ProcessMovesToTheIdleClass) {
    ASSERT_NE(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
    EXPECT_TRUE(platform::LowerProcessPriority());
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
}

} // namespace
