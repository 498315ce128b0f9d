#pragma once
// Paths as the program forms them: folders end in the platform's separator, and a picture's path is
// its folder followed directly by its file name.

#include <QDir>
#include <QString>

inline QChar PathDelim() {
    return QDir::separator();
}

// The folder with exactly one separator at its end.
inline QString IncludeTrailingPathDelimiter(const QString& folder) {
    QString result = folder;
    while (result.size() > 1 && (result.endsWith(QLatin1Char('/')) || result.endsWith(PathDelim())))
        result.chop(1);
    if (result != QLatin1String("/") && result != PathDelim()) result += PathDelim();
    return result;
}

inline QString ExcludeTrailingPathDelimiter(const QString& folder) {
    QString result = folder;
    while (result.size() > 1 && result.endsWith(PathDelim())) result.chop(1);
    return result;
}

// The part after the last separator.
inline QString ExtractFileName(const QString& path) {
    return path.mid(path.lastIndexOf(PathDelim()) + 1);
}
// Everything up to and including the last separator.
inline QString ExtractFilePath(const QString& path) {
    return path.left(path.lastIndexOf(PathDelim()) + 1);
}
// The extension with its dot, from the file name only ("" when none).
inline QString ExtractFileExt(const QString& path) {
    const QString name = ExtractFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}
