#pragma once
// What every fuzz target shares: a check that stops the run with a message when an invariant breaks
// (libFuzzer keeps the input as a finding), and a scratch folder whose surroundings can be checked.
//
// A check that can never fail would let every run pass. So each target has a self-test: with
// KELBO_FUZZ_PLANT set, it spoils on purpose what the reader gave before checking it, and its canary
// input (fuzz/canaries) must then be reported as breaking an invariant. scripts/fuzz runs the
// self-test before fuzzing; the tests (fuzz.*) run it and replay every seed.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// The self-test: true when each target is to spoil what it checks.
inline bool FuzzPlanted() {
    static const bool planted = qEnvironmentVariableIsSet("KELBO_FUZZ_PLANT");
    return planted;
}

// Writes bytes into a file; false when it cannot.
inline bool WriteInput(const QString& fileName, const uint8_t* data, size_t size) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
           static_cast<qint64>(size);
}

// Every entry below folder (relative paths, "/" separated), hidden ones and symbolic links included.
inline QStringList EntriesBelow(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}
