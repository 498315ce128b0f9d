// The tests' own waits: each one fails the test when its condition never comes, and passes when it
// comes while the wait runs (a wait that never fails would let every test that leans on it pass).
#include "Waits.h"

#include <QTimer>
#include <gtest/gtest-spi.h>

namespace {

bool g_flag = false; // set by a timer while a wait runs

TEST(TestWaits, EachWaitFailsWhenItsConditionNeverComes) {
    EXPECT_NONFATAL_FAILURE(EXPECT_SOON(1 + 1 == 3), "for: 1 + 1 == 3");
    EXPECT_NONFATAL_FAILURE(EXPECT_SOON_WITH_TIMEOUT(false, 50), "waited 50 ms");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ_SOON(1 + 1, 3), "1 + 1");
    EXPECT_FATAL_FAILURE(ASSERT_SOON(1 + 1 == 3), "for: 1 + 1 == 3");
    EXPECT_FATAL_FAILURE(ASSERT_SOON_WITH_TIMEOUT(false, 50), "waited 50 ms");
    EXPECT_FATAL_FAILURE(ASSERT_EQ_SOON(1 + 1, 3), "1 + 1");
}

TEST(TestWaits, EachWaitPassesWhenItsConditionComesWhileItWaits) {
    const auto later = [] {
        g_flag = false;
        QTimer::singleShot(100, [] { g_flag = true; });
    };
    later();
    EXPECT_SOON(g_flag);
    later();
    EXPECT_EQ_SOON(g_flag, true);
    later();
    ASSERT_SOON(g_flag);
    later();
    ASSERT_EQ_SOON(g_flag, true);
    later();
    EXPECT_TRUE(WaitUntil([] { return g_flag; }));
}

} // namespace
