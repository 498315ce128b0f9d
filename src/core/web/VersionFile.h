#pragma once
// The version file the maker's web site publishes for the update check: an XML document whose root's
// first entry holds "version", "url" and "comments".

#include <QString>

// What a version file says.
struct TVersionInfo {
    QString Version;
    QString Url;
    QString Comments;
};

// Reads a version file as the update check does: the first "version", "url" and "comments" of the
// root's first entry. False when it is no version file (not XML, no root, nothing in it, not
// well-formed).
bool ReadVersionFile(const QString& fileName, TVersionInfo& info);
