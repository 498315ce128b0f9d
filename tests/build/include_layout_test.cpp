// scripts/check-includes on copies of the sources with one wrong include planted in each: every
// include from a folder above the file's own (a window's folder is above the windows' shared one, the
// core's subsystems above the settings and the settings above the value types), a header named by
// anything but its path below src/, and a widget in the core or the platform layer fail it; the real
// tree passes.
#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(KELBO_SOURCE_DIR);

// Runs the check on `tree`; returns its exit code and what it printed.
int Check(const QString& tree, QByteArray* said) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kSource + QStringLiteral("/scripts/check-includes"), {tree});
    if (!p.waitForFinished(60000)) return -1;
    *said = p.readAll();
    return p.exitCode();
}

TEST(IncludeLayout, TheTreeAsItIsPasses) {
    QByteArray said;
    EXPECT_EQ(Check(kSource + QStringLiteral("/src"), &said), 0) << said.toStdString();
}

TEST(IncludeLayout, EveryWrongIncludeFailsTheCheck) {
    struct Case {
        const char* file;    // the file the include is planted in (below src/)
        const char* include; // the line planted
    } cases[] = {
        {"windows/support/Planted.cpp", "#include \"tray/Schedule.h\"\n"},
        {"windows/support/Planted.h", "#include \"windows/help/HelpViewer.h\"\n"},
        {"tray/Planted.cpp", "#include \"app/Planted.h\"\n"},
        {"localization/Planted.cpp", "#include \"windows/support/SkinManager.h\"\n"},
        {"core/Planted.cpp", "#include \"localization/QLocal.h\"\n"},
        {"core/image/Planted.cpp", "#include \"windows/support/SkinManager.h\"\n"},
        {"core/data/Planted.h", "#include \"core/image/Composer.h\"\n"},
        {"core/data/Planted.cpp", "#include \"core/change/ScheduleCalc.h\"\n"},
        {"core/types/Planted.h", "#include \"core/data/tConfig.h\"\n"},
        {"platform/linux/Planted.cpp", "#include \"core/Seams.h\"\n"},
        {"windows/list/Planted.cpp", "#include \"Config.h\"\n"},
        {"core/Planted.cpp", "#include <QWidget>\n"},
        {"platform/Planted.h", "#include <QtWidgets/QLabel>\n"},
    };
    // One copy of the sources; each case plants its file, runs the check and takes the file away.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CopyTree(kSource + QStringLiteral("/src"), dir.path());
    // The app folder has no header of its own: give it one to include upward.
    QFile h(dir.path() + QStringLiteral("/app/Planted.h"));
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.include);
        const QString planted = dir.path() + QLatin1Char('/') + QLatin1String(c.file);
        QFile f(planted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.include);
        f.close();
        QByteArray said;
        const int code = Check(dir.path(), &said);
        EXPECT_EQ(code, 1) << said.toStdString();
        EXPECT_TRUE(said.contains("check-includes:")) << said.toStdString();
        QFile::remove(planted);
    }
    // With every planted file gone the copy passes again: the failures were the planted includes'.
    QByteArray said;
    EXPECT_EQ(Check(dir.path(), &said), 0) << said.toStdString();
}

} // namespace
