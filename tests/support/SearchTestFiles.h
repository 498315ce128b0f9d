#pragma once
// Small helpers for the file-search and folder-monitor tests: files and folders made from paths
// relative to a root.

#include "QtPrinters.h"
#include "TestFiles.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// Writes a file (and the folders it needs) below root.
inline QString WriteTestFile(const QString& root, const QString& relative, const QByteArray& content = "x") {
    const QString path = root + QLatin1Char('/') + relative;
    WriteFile(path, content);
    return path;
}

// Writes a file below root whose path is given as the file system's own bytes (names that are not
// valid text in any encoding Qt would read back).
inline void WriteRawTestFile(const QString& root, const QByteArray& relative) {
    const QByteArray path = QFile::encodeName(root) + '/' + relative;
    const int slash = path.lastIndexOf('/');
    QDir().mkpath(root);
    ASSERT_TRUE(slash <= 0 || ::mkdir(path.left(slash).constData(), 0700) == 0 || errno == EEXIST);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path.toHex().toStdString();
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
}

// Makes every path: names ending in "/" are folders, the others files.
inline void MakeTestTree(const QString& root, const QStringList& paths) {
    for (const QString& p : paths) {
        if (p.endsWith(QLatin1Char('/')))
            QDir().mkpath(root + QLatin1Char('/') + p);
        else
            WriteTestFile(root, p);
    }
}
