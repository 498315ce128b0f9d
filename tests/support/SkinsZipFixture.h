#pragma once
// Writes small ZIP archives for the tests, including the hostile kinds a real archive tool would refuse
// to make (names with "..", absolute names, symbolic-link entries).

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct ZipFixtureMember {
    std::string name;     // stored exactly as given; a name ending in "/" is a folder entry
    std::string data;     // the file's bytes (stored uncompressed, so tests can find and damage them)
    bool symlink = false; // marks the entry as a Unix symbolic link whose target is `data`
};

// Writes the archive; fails the current test when libzip refuses.
void WriteZip(const QString& path, const std::vector<ZipFixtureMember>& members);

// Every file below `folder` (relative paths, "/"-separated, sorted); folders are listed with a trailing "/".
std::vector<std::string> ListTree(const QString& folder);

// A deflated member of `inflatedSize` copies of `fill` whose headers claim `declaredSize` bytes (the
// truth when 0). The compressed data is built from one deflated mebibyte repeated, so a member of a
// gibibyte costs about a megabyte on disk and no time to make, like a real archive bomb.
struct DeflatedFixtureMember {
    std::string name;
    std::uint64_t inflatedSize = 0;
    std::uint64_t declaredSize = 0;
    char fill = ' ';
};

// Writes the archive byte by byte (a real archive tool would not write a header that lies).
void WriteDeflatedZip(const QString& path, const std::vector<DeflatedFixtureMember>& members);
