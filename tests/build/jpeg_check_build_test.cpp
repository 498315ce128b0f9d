// The configure check for the block-by-block JPEG decoder (cmake/JpegInnerModules.cmake), on a project
// of its own that reads a copy of the JPEG library's headers: its cached result is found again when
// the library's version changes (the headers alone reconfigure the build) and when the check changes.
#include "TestFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs cmake with args; the output when it fails.
QString RunCMake(const QStringList& args) {
    // Gives an empty string on success, so ASSERT_EQ against QString() prints cmake's output on
    // failure; a timeout after 300 s, a crash or a non-zero exit all count as failure.
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral("cmake"), args);
    if (!cmake.waitForFinished(300000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0)
        return QString::fromLocal8Bit(cmake.readAll()) + QStringLiteral("\ncmake failed");
    return QString();
}

// A missing file reads as empty, so known() before any configure matches neither "known" nor
// "unknown".
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(JpegCheckBuild, TheCheckRunsAgainWhenTheLibraryOrTheCheckChanges) {
#ifndef KELBO_JPEG_HEADER_FILES
    // KELBO_JPEG_HEADER_FILES is the library's header list, joined by '|'; without it there is
    // nothing to copy.
    GTEST_SKIP() << "built without the block-by-block JPEG decoder";
#else
    QTemporaryDir work;
    const QString headers = work.filePath(QStringLiteral("jpeg")),
                  module = work.filePath(QStringLiteral("cmake")),
                  project = work.filePath(QStringLiteral("project")),
                  build = work.filePath(QStringLiteral("build"));
    // Only file names are kept, so every header lands in the one folder the test project uses as
    // LIBJPEG_INCLUDE_DIRS.
    for (const QString& header : QStringLiteral(KELBO_JPEG_HEADER_FILES).split(QLatin1Char('|'))) {
        WriteFile(headers + QLatin1Char('/') + QFileInfo(header).fileName(), ReadFile(header));
    }
    for (const char* name : {"JpegInnerModules.cmake", "JpegInnerModules.cpp"})
        WriteFile(module + QLatin1Char('/') + QLatin1String(name),
                  ReadFile(QStringLiteral(KELBO_SOURCE_DIR "/cmake/") + QLatin1String(name)));
    // Each configure writes known.txt from KELBO_JPEG_INNER_MODULES_KNOWN as the module set it, so
    // the test reads the result without parsing the cache.
    WriteFile(project + QStringLiteral("/CMakeLists.txt"),
              QStringLiteral("cmake_minimum_required(VERSION 3.25)\nproject(JpegCheck CXX)\n"
                             "set(LIBJPEG_INCLUDE_DIRS \"%1\")\ninclude(\"%2/JpegInnerModules.cmake\")\n"
                             "if(KELBO_JPEG_INNER_MODULES_KNOWN)\n"
                             "    file(WRITE ${CMAKE_BINARY_DIR}/known.txt known)\n"
                             "else()\n"
                             "    file(WRITE ${CMAKE_BINARY_DIR}/known.txt unknown)\n"
                             "endif()\n")
                  .arg(headers, module)
                  .toUtf8());
    const QString config = headers + QStringLiteral("/jconfig.h");
    const QByteArray original = ReadFile(config);
    // Only libjpeg-turbo's jconfig.h has this line; the test changes the library's version by
    // rewriting it.
    const QRegularExpression versionLine(QStringLiteral("#define LIBJPEG_TURBO_VERSION_NUMBER\\s+\\d+"));
    if (!QString::fromUtf8(original).contains(versionLine)) GTEST_SKIP() << "not libjpeg-turbo";
    auto version = [&](int number) {
        // Always starts from the original text, so each call changes only the number.
        WriteFile(config, QString::fromUtf8(original)
                              .replace(versionLine,
                                       QStringLiteral("#define LIBJPEG_TURBO_VERSION_NUMBER %1").arg(number))
                              .toUtf8());
    };
    auto known = [&] { return ReadFile(build + QStringLiteral("/known.txt")); };

    version(KELBO_JPEG_KNOWN_FROM);
    // The first configure, at the first version the decoder knows, must give "known".
    ASSERT_EQ(RunCMake({QStringLiteral("-S"), project, QStringLiteral("-B"), build, QStringLiteral("-G"),
                        QStringLiteral("Ninja")}),
              QString());
    ASSERT_EQ(known(), QByteArray("known"));
    // Building again reconfigures: the headers changed.
    const QStringList buildAgain{QStringLiteral("--build"), build};
    // KELBO_JPEG_KNOWN_BELOW must give "unknown" and a version 1000 lower "known" again, so the
    // cached result has to be recomputed in both directions.
    version(KELBO_JPEG_KNOWN_BELOW);
    ASSERT_EQ(RunCMake(buildAgain), QString());
    EXPECT_EQ(known(), QByteArray("unknown")) << "a version the decoder does not know";
    version(KELBO_JPEG_KNOWN_BELOW - 1000);
    ASSERT_EQ(RunCMake(buildAgain), QString());
    EXPECT_EQ(known(), QByteArray("known")) << "the last version the decoder knows";
    // A check that no longer compiles.
    const QString check = module + QStringLiteral("/JpegInnerModules.cpp");
    // Appending #error makes the check's source fail to compile, so "known" may come only from a
    // result cached before the change.
    WriteFile(check, ReadFile(check) + "#error \"a changed check\"\n");
    // cmake itself still succeeds: a check that fails only yields "unknown".
    ASSERT_EQ(RunCMake(buildAgain), QString());
    EXPECT_EQ(known(), QByteArray("unknown")) << "a changed check";
#endif
}
