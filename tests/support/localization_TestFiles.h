#pragma once
// Small language files for the localization tests, written byte for byte.

#include "QtPrinters.h"
#include <QByteArray>
#include <QFile>
#include <QString>

// Writes bytes to path (replacing it) and returns the path.
inline QString WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path;
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#include <ostream>
