#pragma once
// Tests that mount things (a disk at a watched folder, a read-only place that holds for root too) run
// again in a user and mount namespace of their own (unshare -rm): mounting there needs no privileges,
// and nothing outside sees it. The test's body begins with
//     if (!InPrivateMountNamespace()) return RunAgainInPrivateMountNamespace();
// and runs its mounts in the second run. Where no namespace can be made, the test is skipped.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

inline bool InPrivateMountNamespace() {
    return !qEnvironmentVariableIsEmpty("KELBO_TEST_MOUNT_NAMESPACE");
}

// Runs the current test again in a namespace of its own; fails when that run fails.
inline void RunAgainInPrivateMountNamespace() {
    if (QProcess::execute(QStringLiteral("unshare"), {"-rm", "true"}) != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELBO_TEST_MOUNT_NAMESPACE"), QStringLiteral("1"));
    // The one test runs whole there, whatever share of its program this run has.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QStringLiteral("unshare"),
                {"-rm", "--", QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(inner.waitForFinished(50000));
    const QByteArray output = inner.readAll();
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Runs mount (or umount) with the arguments; true when it succeeded.
inline bool Mount(const QStringList& arguments, const QString& program = QStringLiteral("mount")) {
    return QProcess::execute(program, arguments) == 0;
}
