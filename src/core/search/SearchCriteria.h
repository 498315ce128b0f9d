#pragma once
// What a file search looks for: in which folders and how deep, under which names, and which
// attributes, sizes, time stamps and contents a found entry must have. TFindFile (FindFile.h) walks
// the folders; the classes here resolve the targets and judge each entry the walk meets.

#include "core/types/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

// Attribute bits of an entry. The file system here has no such bits, so the walk derives them from
// the entry's type, mode and name (see FileAttributesOf in FindFile.cpp).
enum : uint32_t {
    faReadOnly = 0x1,
    faHidden = 0x2,
    faSysFile = 0x4,
    faDirectory = 0x10,
    faArchive = 0x20,
    faDevice = 0x40,
    faNormal = 0x80,
    faTemporary = 0x100,
    faSparseFile = 0x200,
    faReparsePoint = 0x400,
    faCompressed = 0x800,
    faOffline = 0x1000,
    faNotContentIndexed = 0x2000,
    faEncrypted = 0x4000,
    faVirtual = 0x10000,
};

enum TFileAttributeStatus { fsIgnore = 0, fsSet = 1, fsUnset = 2, fsAnySet = 3, fsAnyUnset = 4 };

// One directory entry as the walk delivers it: times in UTC, the full 64-bit size.
struct TFoundEntry {
    QString Name;
    uint32_t Attributes = 0;
    uint64_t Size = 0;
    timespec Created{};
    timespec Modified{};
    timespec Accessed{};
    // False while only the listing is known: the type and name give the attributes but ReadOnly, and
    // the size and times are 0.
    bool DetailsRead = false;
};

// A UTC file time as a local TDateTime (milliseconds kept), with the offset in force at that date.
TDateTime FileTimeToLocalDateTime(const timespec& fileTime);

// '*' any run of characters, '?' one character (a trailing '?' also matches nothing); letters compare
// without regard to case.
bool WildcardMatch(const QString& text, const QString& pattern);

// The masks of a folder listing: without regard to case; "*" and "*.*" match every name, names
// without a dot too; a mask ending in "." matches only names without a dot.
bool FileMaskMatch(const QString& name, const QString& mask);
// The same on a name and a mask already case-folded (QString::toCaseFolded), for the walk.
bool FileMaskMatchFolded(QStringView foldedName, QStringView foldedMask);

// How file and folder names compare: on this file system "Pics" and "pics" are two folders.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// A folder entry as a full path ending in the separator: relative entries are taken from the current
// folder, "." and ".." are resolved by the text alone (symbolic links are left as they are).
QString ExpandFolder(const QString& entry);

// Cuts a list at ";", trims the pieces, drops empty pieces and repeats (without regard to case).
QStringList SplitCriteriaList(const QString& text);

// The location syntax: "min-max>folder", "max>folder", ">folder", "<folder" or a bare folder. Returns
// the folder (full, ending in the separator) and changes the three values the prefix sets.
QString ParseLocation(const QString& entry, bool& subfolders, uint16_t& minLevel, uint16_t& maxLevel);

class TCustomCriteria {
public:
    virtual ~TCustomCriteria() = default;
    // Copies from an object of the same class; any other class raises.
    virtual void Assign(const TCustomCriteria& source) = 0;
    virtual void Clear() = 0;

protected:
    [[noreturn]] void AssignError(const TCustomCriteria& source) const;
};

struct TTargetPath {
    QString Folder;        // full path ending in the separator
    QStringList FileMasks; // never empty
    bool Subfolders = true;
    uint16_t MinLevel = 0;
    uint16_t MaxLevel = 0;
};

class TTargetPaths {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TTargetPath& operator[](int index) { return *m_items[index]; }
    const TTargetPath& operator[](int index) const { return *m_items[index]; }

    void AddFolder(const QString& entry, const QStringList& masks, bool subfolders, uint16_t minLevel,
                   uint16_t maxLevel);
    void AddPattern(const QString& line, bool subfolders, uint16_t minLevel, uint16_t maxLevel);
    // One folder taken exactly as named: no list, no level prefix.
    void AddLiteralFolder(const QString& folder, const QStringList& masks, bool subfolders, uint16_t minLevel,
                          uint16_t maxLevel);
    // The target of that folder, nullptr when none. Folder names differ by case on this file system, so
    // the comparison is exact here.
    TTargetPath* Find(const QString& folder);

private:
    TTargetPath& FindOrAdd(const QString& folder);
    std::vector<std::unique_ptr<TTargetPath>> m_items;
};

class TFileCriteria : public TCustomCriteria {
public:
    TFileCriteria() = default;
    TFileCriteria(const TFileCriteria& other) { Assign(other); }
    TFileCriteria& operator=(const TFileCriteria& other) {
        Assign(other);
        return *this;
    }

    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& value);
    const QString& Location() const { return m_location; }
    void SetLocation(const QString& value);
    // When set, Location names one folder exactly as it stands: a folder the user chose may hold ";",
    // "<" or ">" in its name and must never be read as several folders or as level syntax.
    void SetLiteralLocation(bool value);
    const QStringList& Paths() const { return m_paths; }
    void SetPaths(const QStringList& value);
    bool Subfolders() const { return m_subfolders; }
    void SetSubfolders(bool value);
    uint16_t MinLevel() const { return m_minLevel; }
    void SetMinLevel(uint16_t value);
    uint16_t MaxLevel() const { return m_maxLevel; }
    void SetMaxLevel(uint16_t value);
    // The folder listing's masks as SetFileName split them (tests check the split).
    const QStringList& Filters() const { return m_filters; }
    void SetFilters(const QStringList& value) { m_filters = value; }

    // Resolved on the first call after a change, then kept.
    TTargetPaths& TargetPaths();
    bool PassesFilters(const QString& folder, const QString& name) const;

    void Assign(const TCustomCriteria& source) override;
    void Clear() override;

private:
    void DropTargets() { m_targets.reset(); }

    QString m_fileName;
    QString m_location;
    bool m_literalLocation = false;
    QStringList m_paths;
    bool m_subfolders = true;
    uint16_t m_minLevel = 0;
    uint16_t m_maxLevel = 0;
    QStringList m_filters;
    std::unique_ptr<TTargetPaths> m_targets;
};

#define KELBO_ATTRIBUTE_PROPERTY(Name, Bit)                                                                  \
    TFileAttributeStatus Name() const {                                                                      \
        return Status(Bit);                                                                                  \
    }                                                                                                        \
    void Set##Name(TFileAttributeStatus value) {                                                             \
        SetStatus(Bit, value);                                                                               \
    }

class TAttributesCriteria : public TCustomCriteria {
public:
    KELBO_ATTRIBUTE_PROPERTY(Readonly, faReadOnly)
    KELBO_ATTRIBUTE_PROPERTY(Hidden, faHidden)
    KELBO_ATTRIBUTE_PROPERTY(System, faSysFile)
    KELBO_ATTRIBUTE_PROPERTY(Directory, faDirectory)
    KELBO_ATTRIBUTE_PROPERTY(Archive, faArchive)
    KELBO_ATTRIBUTE_PROPERTY(Device, faDevice)
    KELBO_ATTRIBUTE_PROPERTY(Normal, faNormal)
    KELBO_ATTRIBUTE_PROPERTY(Temporary, faTemporary)
    KELBO_ATTRIBUTE_PROPERTY(SparseFile, faSparseFile)
    KELBO_ATTRIBUTE_PROPERTY(ReparsePoint, faReparsePoint)
    KELBO_ATTRIBUTE_PROPERTY(Compressed, faCompressed)
    KELBO_ATTRIBUTE_PROPERTY(Offline, faOffline)
    KELBO_ATTRIBUTE_PROPERTY(NotContentIndexed, faNotContentIndexed)
    KELBO_ATTRIBUTE_PROPERTY(Encrypted, faEncrypted)
    KELBO_ATTRIBUTE_PROPERTY(Virtual, faVirtual)

    TFileAttributeStatus Status(uint32_t bit) const;
    void SetStatus(uint32_t bit, TFileAttributeStatus value);

    uint32_t MustSetMask() const { return m_mustSet; }
    uint32_t MustUnsetMask() const { return m_mustUnset; }
    uint32_t AnySetMask() const { return m_anySet; }
    uint32_t AnyUnsetMask() const { return m_anyUnset; }

    bool Matches(uint32_t attributes) const;

    void Assign(const TCustomCriteria& source) override;
    void Clear() override;

private:
    uint32_t m_mustSet = 0;
    uint32_t m_mustUnset = faHidden | faSysFile | faDirectory;
    uint32_t m_anySet = 0;
    uint32_t m_anyUnset = 0;
};

#undef KELBO_ATTRIBUTE_PROPERTY

class TDateTimeCriteria : public TCustomCriteria {
public:
    // 0 means no bound. A bound without time of day compares dates, one without date compares times of
    // day, any other the full value; all bounds are inclusive.
    TDateTime CreatedBefore = 0;
    TDateTime CreatedAfter = 0;
    TDateTime ModifiedBefore = 0;
    TDateTime ModifiedAfter = 0;
    TDateTime AccessedBefore = 0;
    TDateTime AccessedAfter = 0;

    bool Matches(const timespec& created, const timespec& modified, const timespec& accessed) const;

    void Assign(const TCustomCriteria& source) override;
    void Clear() override;
};

class TSizeCriteria : public TCustomCriteria {
public:
    // 0 means no bound; both inclusive.
    uint32_t Min = 0;
    uint32_t Max = 0;

    // Judged on the whole size: a file of 4 GiB and more is never taken for a small one.
    bool Matches(uint64_t size) const;

    void Assign(const TCustomCriteria& source) override;
    void Clear() override;
};

enum TContentSearchOption : unsigned { csoCaseSensitive = 1, csoWholeWord = 2 };
using TContentSearchOptions = unsigned;

// The phrase prepared once for each encoding a file may use.
struct TStringVariants {
    QByteArray Ansi; // Windows-1252, "?" for characters it cannot hold
    QString Unicode; // composed (NFC) UTF-16
    QByteArray Utf8; // from the composed form
};

class TContentCriteria : public TCustomCriteria {
public:
    void SetPhrase(const QString& value);
    // The phrase in the three encodings a file may hold (tests check the conversions).
    const TStringVariants& Prepared() const { return m_prepared; }
    TContentSearchOptions Options = 0;

    // True for an empty phrase (nothing is opened); false for anything that is not a readable regular
    // file.
    bool Matches(const QString& fileName) const;

    void Assign(const TCustomCriteria& source) override;
    void Clear() override;

private:
    QString m_phrase;
    TStringVariants m_prepared;
};

TStringVariants PreparePhrase(const QString& phrase);

// Looks for the phrase in the file, in the encoding its byte-order mark names (none: Windows-1252).
// Only regular files are opened, so a FIFO or device never blocks the search.
bool FileContainsPhrase(const QString& fileName, const TStringVariants& phrase,
                        TContentSearchOptions options);

class TSearchCriteria : public TCustomCriteria {
public:
    TSearchCriteria() = default;
    TSearchCriteria(const TSearchCriteria& other) { Assign(other); }
    TSearchCriteria& operator=(const TSearchCriteria& other) {
        Assign(other);
        return *this;
    }

    TFileCriteria Files;
    TAttributesCriteria Attributes;
    TDateTimeCriteria TimeStamp;
    TSizeCriteria Size;
    TContentCriteria Content;

    // Attributes, size, time stamps, filters, then the content, which opens the file, last.
    bool Matches(const QString& folder, const TFoundEntry& entry) const;

    void Assign(const TCustomCriteria& source) override;
    void Clear() override;
};
