#pragma once
// Waits for a condition while the event loop runs (timers fire, windows are drawn, late deletions
// happen). WaitUntil gives the answer to the caller; the checks report to GoogleTest: EXPECT_SOON
// marks the test failed when the condition does not come within the time, ASSERT_SOON also ends the
// test there, so that nothing runs on into what did not come. (QTest's QTRY_ macros report to QTest,
// which a GoogleTest program never asks, so a failed QTRY_ wait passes silently: do not use them.)

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// Lets the event loop run until condition() holds or timeoutMs has passed, looking every pollMs;
// the last value of condition().
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000, int pollMs = 10) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, pollMs)));
    }
    return true;
}

// Lets the event loop run until timer has fired ticks more times (its own handlers ran each time:
// they were connected first); false when timeoutMs passes first.
inline bool WaitForTicks(QTimer& timer, int ticks, int timeoutMs = 5000) {
    QSignalSpy fired(&timer, &QTimer::timeout);
    return WaitUntil([&] { return fired.size() >= ticks; }, timeoutMs);
}

// Lets the event loop run for as long as a timer of intervalMs takes to fire once, started now: what
// a timer of the program started earlier with that interval has done by then. True once it fired.
inline bool WaitOneTimerLength(int intervalMs) {
    QTimer probe;
    probe.setSingleShot(true);
    probe.setTimerType(Qt::PreciseTimer);
    probe.start(intervalMs);
    return WaitForTicks(probe, 1, intervalMs + 10000);
}

// Lets the event loop go round a few times (a zero timer fires each time round): whatever was posted
// or queued before has had its turn.
inline void LetTheEventLoopTurn(int turns = 3) {
    QTimer zero;
    zero.start(0);
    WaitForTicks(zero, turns);
}

#define KELBO_SOON_CHECK(check, condition, timeoutMs)                                                        \
    check(WaitUntil([&]() -> bool { return static_cast<bool>(condition); }, timeoutMs))                      \
        << "waited " << (timeoutMs) << " ms for: " #condition

#define EXPECT_SOON_WITH_TIMEOUT(condition, timeoutMs) KELBO_SOON_CHECK(EXPECT_TRUE, condition, timeoutMs)
#define ASSERT_SOON_WITH_TIMEOUT(condition, timeoutMs) KELBO_SOON_CHECK(ASSERT_TRUE, condition, timeoutMs)
#define EXPECT_SOON(condition) EXPECT_SOON_WITH_TIMEOUT(condition, 5000)
#define ASSERT_SOON(condition) ASSERT_SOON_WITH_TIMEOUT(condition, 5000)

// Waits until actual equals expected, then compares them (the message shows both values).
#define KELBO_EQ_SOON_CHECK(check, actual, expected)                                                         \
    do {                                                                                                     \
        WaitUntil([&]() -> bool { return (actual) == (expected); });                                         \
        check(actual, expected);                                                                             \
    } while (false)

#define EXPECT_EQ_SOON(actual, expected) KELBO_EQ_SOON_CHECK(EXPECT_EQ, actual, expected)
#define ASSERT_EQ_SOON(actual, expected) KELBO_EQ_SOON_CHECK(ASSERT_EQ, actual, expected)
