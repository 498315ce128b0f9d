#pragma once
// Files a test puts in place: written whole, the folders they need made first.

#include "QtPrinters.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// Writes data to path (replacing what is there); a test failure when it cannot.
inline void WriteFile(const QString& path, const QByteArray& data = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size()) << path.toStdString();
}
