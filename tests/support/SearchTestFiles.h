#pragma once
// Small helpers for the file-search and folder-monitor tests: files and folders made from paths
// relative to a root.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Writes a file (and the folders it needs) below root.
inline QString WriteTestFile(const QString& root, const QString& relative, const QByteArray& content = "x") {
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    return path;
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
