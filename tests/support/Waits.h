#pragma once
// Waits for a condition while the event loop runs, as a GoogleTest check: a condition that does not
// come within the time fails the test. (QTest's QTRY_ macros report to QTest, which a GoogleTest
// program never asks, so a failed QTRY_ wait passes silently.)

#include <QTest>
#include <gtest/gtest.h>

#define EXPECT_SOON_WITH_TIMEOUT(condition, timeoutMs)                                                       \
    EXPECT_TRUE(QTest::qWaitFor([&]() -> bool { return static_cast<bool>(condition); }, timeoutMs))          \
        << "waited " << (timeoutMs) << " ms for: " #condition

#define EXPECT_SOON(condition) EXPECT_SOON_WITH_TIMEOUT(condition, 5000)

#define EXPECT_EQ_SOON(actual, expected)                                                                     \
    do {                                                                                                     \
        QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, 5000);                             \
        EXPECT_EQ(actual, expected);                                                                         \
    } while (false)
