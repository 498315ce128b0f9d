/*
 * Turns search settings into folder targets and judges found entries against them. TFileCriteria
 * parses its location, path patterns and name masks into a TTargetPaths list on the first request
 * and keeps that list until a setter changes a value. The attribute, time-stamp, size and content
 * criteria each test part of a TFoundEntry, and TSearchCriteria chains them. File times become
 * local TDateTime values through a per-thread cache of UTC offsets. The content test reads a
 * regular file in blocks, picks Windows-1252, UTF-16 or UTF-8 from its byte-order mark, and feeds
 * decoded, case-folded characters to a Knuth-Morris-Pratt matcher that also keeps the whole-word
 * rule.
 */
#include "core/search/SearchCriteria.h"

#include "core/Exceptions.h"
#include "core/Paths.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------------
// Times

namespace {
// The local offset (seconds east of UTC) in force at a UTC second. Folders hold many files of nearby
// dates, so offsets are kept per quarter hour: every zone change falls on a quarter hour, and a
// quarter whose two ends disagree is computed second by second.
long OffsetAt(time_t t) {
    tm parts{};
    // localtime_r is the reentrant form, so search threads do not share one static tm; tm_gmtoff
    // holds the offset in seconds east of UTC.
    localtime_r(&t, &parts);
    return parts.tm_gmtoff;
}

long LocalOffsetAt(time_t t) {
    constexpr time_t kQuarter = 900;
    // One cache per thread, so search threads need no lock; keys are quarter-hour numbers and
    // values are offsets.
    thread_local std::unordered_map<long long, long> cache;
    // Floor division, so negative times fall into the right quarter: t = -1 gives (-1 - 900 + 1) /
    // 900 = -1, the quarter covering -900..-1, while t = 1000 gives 1.
    const long long bucket = static_cast<long long>(t >= 0 ? t / kQuarter : (t - kQuarter + 1) / kQuarter);
    const auto found = cache.find(bucket);
    if (found != cache.end()) {
        // LONG_MIN marks a quarter whose two ends had different offsets, so any second inside it
        // is computed on its own.
        if (found->second != LONG_MIN) return found->second;
        return OffsetAt(t);
    }
    // The whole cache is dropped once it passes 8192 quarters, which bounds memory without
    // tracking use.
    if (cache.size() > 8192) cache.clear();
    // Offsets are taken at the first and last second of the quarter; if they agree, that offset
    // holds for every second between them.
    const long first = OffsetAt(static_cast<time_t>(bucket * kQuarter));
    const long last = OffsetAt(static_cast<time_t>(bucket * kQuarter + kQuarter - 1));
    cache.emplace(bucket, first == last ? first : LONG_MIN);
    return first == last ? first : OffsetAt(t);
}
} // namespace

// TDateTime counts days, with the time of day as the fraction. For example, tv_sec = 43200 at
// offset 0 gives 43200000 ms, which is 0.5 days, giving 25569.5, noon on the epoch day.
TDateTime FileTimeToLocalDateTime(const timespec& fileTime) {
    constexpr double kMsecPerDay = 86400000.0;
    constexpr double kUnixEpochDay = 25569.0; // 1970-01-01 as a TDateTime
    const long long localSeconds = static_cast<long long>(fileTime.tv_sec) + LocalOffsetAt(fileTime.tv_sec);
    // Nanoseconds are cut, not rounded, to whole milliseconds.
    const long long msec = localSeconds * 1000 + fileTime.tv_nsec / 1000000;
    return static_cast<double>(msec) / kMsecPerDay + kUnixEpochDay;
}

// ---------------------------------------------------------------------------------------------------
// Wildcards and masks

namespace {
// A single-character lowercase mapping; characters whose folding would need several characters
// keep a one-character result.
inline char16_t Fold(QChar c) {
    return c.toLower().unicode();
}

// Matches the literal prefix up to the first '*' character by character, then searches onward for
// the next literal and recurses for each place it occurs.
bool WildcardAt(const QChar* t, const QChar* tEnd, const QChar* p, const QChar* pEnd) {
    while (t < tEnd && p < pEnd && *p != QLatin1Char('*')) {
        if (*p != QLatin1Char('?') && Fold(*p) != Fold(*t)) return false;
        ++t;
        ++p;
    }
    // The pattern is used up but text is left, so no star can absorb the rest.
    if (t < tEnd && p == pEnd) return false;
    while (p < pEnd && (*p == QLatin1Char('*') || *p == QLatin1Char('?'))) ++p;
    if (t == tEnd || p == pEnd) return p == pEnd;
    // Backtracking step: each occurrence of this literal in the text is tried as the end of the
    // star's run. For example, "abcbd" against "*bd" fails at the first 'b' and succeeds at the
    // second.
    const char16_t literal = Fold(*p++);
    bool result = false;
    while (t < tEnd && !result) {
        while (t < tEnd && Fold(*t) != literal) ++t;
        if (t < tEnd) {
            ++t;
            result = WildcardAt(t, tEnd, p, pEnd);
        }
    }
    return result;
}

// Plain glob on already folded text: '*' any run, '?' exactly one character.
bool GlobFolded(QStringView name, QStringView mask) {
    // Iterative glob that remembers only the last '*' and the name position it began at. For
    // example, "abxc" against "a*c" lets the star take "b" and then "bx" before 'c' matches.
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            // Backtrack: the last star swallows one more character of the name, and the mask
            // restarts just after that star.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
    return m == mask.size();
}
} // namespace

// Folding happens character by character inside WildcardAt, so neither string is copied.
bool WildcardMatch(const QString& text, const QString& pattern) {
    return WildcardAt(text.constData(), text.constData() + text.size(), pattern.constData(),
                      pattern.constData() + pattern.size());
}

bool FileMaskMatchFolded(QStringView foldedName, QStringView foldedMask) {
    // These shortcuts are needed because GlobFolded alone would demand a dot for "*.*" and so
    // reject names without one.
    if (foldedMask == u"*" || foldedMask == u"*.*") return true;
    // A trailing dot means "no extension": "readme." matches "readme" but not "readme.txt", and
    // "*." matches every name without a dot.
    if (foldedMask.endsWith(QLatin1Char('.'))) {
        if (foldedName.contains(QLatin1Char('.'))) return false;
        return GlobFolded(foldedName, foldedMask.chopped(1));
    }
    return GlobFolded(foldedName, foldedMask);
}

bool FileMaskMatch(const QString& name, const QString& mask) {
    // Folds both strings on every call; the walk uses FileMaskMatchFolded to fold each mask once.
    return FileMaskMatchFolded(name.toCaseFolded(), mask.toCaseFolded());
}

// ---------------------------------------------------------------------------------------------------
// Locations

QString ExpandFolder(const QString& entry) {
    // A relative entry is resolved against the process's current folder, cleanPath removes "." and
    // ".." from the text, and the separator is appended last.
    return IncludeTrailingPathDelimiter(QDir::cleanPath(QDir::current().absoluteFilePath(entry)));
}

// Keeps the first spelling and the order: " *.jpg; *.JPG;;*.png" gives "*.jpg" and "*.png".
QStringList SplitCriteriaList(const QString& text) {
    QStringList result;
    for (const QString& raw : text.split(QLatin1Char(';'))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty() || result.contains(piece, Qt::CaseInsensitive)) continue;
        result << piece;
    }
    return result;
}

namespace {
// A level that is not a number leaves the value as it was. The cast keeps only the low 16 bits, so
// 70000 becomes 4464 and -1 becomes 65535.
void ParseLevel(const QString& text, uint16_t& level) {
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok, 10);
    if (ok) level = static_cast<uint16_t>(value);
}
} // namespace

QString ParseLocation(const QString& entry, bool& subfolders, uint16_t& minLevel, uint16_t& maxLevel) {
    QString rest = entry;
    // Only the first '>' counts; '<' is looked for only when there is no '>'.
    const int greater = rest.indexOf(QLatin1Char('>'));
    if (greater >= 0) {
        const QString prefix = rest.left(greater).trimmed();
        // An entry that starts with '>' has no prefix, so the levels keep what the caller passed
        // and only subfolders is switched on.
        const bool hadPrefix = greater > 0;
        rest = rest.mid(greater + 1);
        subfolders = true;
        if (hadPrefix) {
            // Worked cases: "2-4>/pics" sets min 2 and max 4, while "3>/pics" sets max 3 and
            // resets min to 0.
            const int dash = prefix.indexOf(QLatin1Char('-'));
            if (dash >= 0) {
                ParseLevel(prefix.left(dash), minLevel);
                ParseLevel(prefix.mid(dash + 1), maxLevel);
            } else {
                ParseLevel(prefix, maxLevel);
                minLevel = 0;
            }
        }
    } else {
        const int less = rest.indexOf(QLatin1Char('<'));
        if (less >= 0) {
            // Anything before '<' is dropped along with it.
            rest = rest.mid(less + 1);
            subfolders = false;
        }
    }
    return ExpandFolder(rest.trimmed());
}

// ---------------------------------------------------------------------------------------------------
// Criteria classes

void TCustomCriteria::AssignError(const TCustomCriteria& source) const {
    // typeid names are implementation-defined and often mangled, so the message is meant for
    // diagnosis, not for users.
    throw Exception(
        QStringLiteral("Cannot assign a %1 to a %2")
            .arg(QString::fromLatin1(typeid(source).name()), QString::fromLatin1(typeid(*this).name())));
}

TTargetPath* TTargetPaths::Find(const QString& folder) {
    // A linear scan; the number of targets is the number of distinct folders named.
    for (auto& item : m_items)
        if (item->Folder.compare(folder, kFileNameCase) == 0) return item.get();
    return nullptr;
}

TTargetPath& TTargetPaths::FindOrAdd(const QString& folder) {
    if (TTargetPath* found = Find(folder)) return *found;
    // The new target has default fields and an empty folder; AddLiteralFolder fills them right
    // after.
    m_items.push_back(std::make_unique<TTargetPath>());
    return *m_items.back();
}

void TTargetPaths::AddLiteralFolder(const QString& folder, const QStringList& masks, bool subfolders,
                                    uint16_t minLevel, uint16_t maxLevel) {
    // Naming the same folder again merges into one target. The later call's subfolder and level
    // settings replace the earlier ones, and its masks are appended, so "/a/" with "*.jpg" and
    // then with "*.png" searches both masks.
    TTargetPath& target = FindOrAdd(folder);
    target.Folder = folder;
    target.Subfolders = subfolders;
    target.MinLevel = minLevel;
    target.MaxLevel = maxLevel;
    target.FileMasks << masks;
}

void TTargetPaths::AddFolder(const QString& entry, const QStringList& masks, bool subfolders,
                             uint16_t minLevel, uint16_t maxLevel) {
    const QString folder = ParseLocation(entry, subfolders, minLevel, maxLevel);
    AddLiteralFolder(folder, masks, subfolders, minLevel, maxLevel);
}

void TTargetPaths::AddPattern(const QString& line, bool subfolders, uint16_t minLevel, uint16_t maxLevel) {
    // Only the separator splits here: ":" is an ordinary character in names on this system.
    const int split = line.lastIndexOf(PathDelim());
    const QString folderPart = line.left(split + 1);
    QString namePart = line.mid(split + 1);
    // A line ending in the separator names a folder, so all of its files are taken.
    if (namePart.isEmpty()) namePart = QStringLiteral("*.*");
    const QString folder = ParseLocation(folderPart, subfolders, minLevel, maxLevel);
    AddLiteralFolder(folder, QStringList{namePart}, subfolders, minLevel, maxLevel);
}

// Each of the seven setters that feed TargetPaths compares first, so setting an equal value keeps
// the resolved targets; SetFilters does not drop them because the targets do not use the filters.
void TFileCriteria::SetFileName(const QString& value) {
    if (value == m_fileName) return;
    m_fileName = value;
    DropTargets();
}

void TFileCriteria::SetLocation(const QString& value) {
    if (value == m_location) return;
    m_location = value;
    DropTargets();
}

void TFileCriteria::SetLiteralLocation(bool value) {
    if (value == m_literalLocation) return;
    m_literalLocation = value;
    DropTargets();
}

void TFileCriteria::SetPaths(const QStringList& value) {
    if (value == m_paths) return;
    m_paths = value;
    DropTargets();
}

void TFileCriteria::SetSubfolders(bool value) {
    if (value == m_subfolders) return;
    m_subfolders = value;
    DropTargets();
}

void TFileCriteria::SetMinLevel(uint16_t value) {
    if (value == m_minLevel) return;
    m_minLevel = value;
    DropTargets();
}

void TFileCriteria::SetMaxLevel(uint16_t value) {
    if (value == m_maxLevel) return;
    m_maxLevel = value;
    DropTargets();
}

TTargetPaths& TFileCriteria::TargetPaths() {
    if (m_targets) return *m_targets;
    auto targets = std::make_unique<TTargetPaths>();
    QStringList masks = SplitCriteriaList(m_fileName);
    // No name masks means every file.
    if (masks.isEmpty()) masks << QStringLiteral("*.*");
    if (m_literalLocation) {
        // A literal location that is empty adds no target; a non-literal empty location also
        // splits into nothing.
        if (!m_location.isEmpty())
            targets->AddLiteralFolder(ExpandFolder(m_location), masks, m_subfolders, m_minLevel, m_maxLevel);
    } else {
        for (const QString& piece : SplitCriteriaList(m_location))
            targets->AddFolder(piece, masks, m_subfolders, m_minLevel, m_maxLevel);
    }
    for (const QString& raw : m_paths) {
        const QString line = raw.trimmed();
        if (!line.isEmpty()) targets->AddPattern(line, m_subfolders, m_minLevel, m_maxLevel);
    }
    // The cache is stored only once the whole list is built.
    m_targets = std::move(targets);
    return *m_targets;
}

bool TFileCriteria::PassesFilters(const QString& folder, const QString& name) const {
    // With no filter lines every file passes.
    if (m_filters.isEmpty()) return true;
    QString path = folder + name;
    // A name without a dot gets one appended, so a pattern ending in "." can single out names
    // without an extension.
    if (!name.contains(QLatin1Char('.'))) path += QLatin1Char('.');
    for (const QString& line : m_filters) {
        bool accepting = false;
        QString pattern = line;
        // A line starting with '>' accepts. A line starting with '<' rejects, as does a line with
        // neither prefix, in which case the whole line is the pattern.
        if (line.startsWith(QLatin1Char('>'))) {
            accepting = true;
            pattern = line.mid(1);
        } else if (line.startsWith(QLatin1Char('<'))) {
            pattern = line.mid(1);
        }
        // The first matching line decides. For example, with "<*.tmp" first, "/p/a.tmp" is
        // rejected before any later '>' line is tried; a path no line matches passes.
        if (WildcardMatch(path, pattern)) return accepting;
    }
    return true;
}

void TFileCriteria::Assign(const TCustomCriteria& source) {
    const auto* other = dynamic_cast<const TFileCriteria*>(&source);
    // AssignError never returns, so other is non-null below.
    if (!other) AssignError(source);
    if (other == this) return;
    // Going through the setters means the cached targets are dropped only when some value actually
    // differs.
    SetFileName(other->m_fileName);
    SetLocation(other->m_location);
    SetLiteralLocation(other->m_literalLocation);
    SetPaths(other->m_paths);
    SetSubfolders(other->m_subfolders);
    SetMinLevel(other->m_minLevel);
    SetMaxLevel(other->m_maxLevel);
    SetFilters(other->m_filters);
}

void TFileCriteria::Clear() {
    SetFileName(QString());
    SetLocation(QString());
    SetLiteralLocation(false);
    SetPaths(QStringList());
    SetFilters(QStringList());
    // Clearing leaves subfolders on and no level bounds, the same as a new object.
    SetSubfolders(true);
    SetMinLevel(0);
    SetMaxLevel(0);
}

TFileAttributeStatus TAttributesCriteria::Status(uint32_t bit) const {
    // The order of checks decides only if a bit sits in several masks, which SetStatus never
    // allows.
    if (m_mustSet & bit) return fsSet;
    if (m_mustUnset & bit) return fsUnset;
    if (m_anySet & bit) return fsAnySet;
    if (m_anyUnset & bit) return fsAnyUnset;
    return fsIgnore;
}

void TAttributesCriteria::SetStatus(uint32_t bit, TFileAttributeStatus value) {
    // The bit is removed from all four masks first, so it ends with exactly the one status given.
    m_mustSet &= ~bit;
    m_mustUnset &= ~bit;
    m_anySet &= ~bit;
    m_anyUnset &= ~bit;
    switch (value) {
    case fsSet:
        m_mustSet |= bit;
        break;
    case fsUnset:
        m_mustUnset |= bit;
        break;
    case fsAnySet:
        m_anySet |= bit;
        break;
    case fsAnyUnset:
        m_anyUnset |= bit;
        break;
    case fsIgnore:
        break;
    }
}

bool TAttributesCriteria::Matches(uint32_t attributes) const {
    // All must-set bits present, no must-unset bit present, at least one any-set bit present if
    // any are given, and at least one any-unset bit clear if any are given. For example, anySet =
    // faHidden | faSysFile accepts attributes of faHidden alone.
    return (attributes & m_mustSet) == m_mustSet && (attributes & m_mustUnset) == 0 &&
           (m_anySet == 0 || (attributes & m_anySet) != 0) &&
           (m_anyUnset == 0 || (~attributes & m_anyUnset) != 0);
}

void TAttributesCriteria::Assign(const TCustomCriteria& source) {
    const auto* other = dynamic_cast<const TAttributesCriteria*>(&source);
    if (!other) AssignError(source);
    m_mustSet = other->m_mustSet;
    m_mustUnset = other->m_mustUnset;
    m_anySet = other->m_anySet;
    m_anyUnset = other->m_anyUnset;
}

void TAttributesCriteria::Clear() {
    // All four masks become 0, so after Clear nothing is excluded by attributes.
    m_mustSet = m_mustUnset = m_anySet = m_anyUnset = 0;
}

namespace {
// The part of t a bound compares with: the date for a bound without time of day, the time of day for
// a bound without date, else all of it.
double ComparedPart(double t, double bound) {
    double whole = 0;
    // modf splits the bound into its date and its time of day.
    const double fraction = std::modf(bound, &whole);
    // A bound of 45000.0 against t = 45000.75 compares 45000 with 45000, so the file passes as on
    // or before that date.
    if (fraction == 0) return std::trunc(t);
    // A bound below one day is a time of day: with 0.5 (noon), t = 45000.75 yields 0.75, which is
    // later than noon.
    if (whole == 0) return t - std::trunc(t);
    return t;
}

bool PairMatches(TDateTime before, TDateTime after, const timespec& fileTime) {
    // With both bounds unset, the file time is not converted at all.
    if (before == 0 && after == 0) return true;
    const TDateTime t = FileTimeToLocalDateTime(fileTime);
    if (before != 0 && ComparedPart(t, before) > before) return false;
    if (after != 0 && ComparedPart(t, after) < after) return false;
    return true;
}
} // namespace

bool TDateTimeCriteria::Matches(const timespec& created, const timespec& modified,
                                const timespec& accessed) const {
    return PairMatches(CreatedBefore, CreatedAfter, created) &&
           PairMatches(ModifiedBefore, ModifiedAfter, modified) &&
           PairMatches(AccessedBefore, AccessedAfter, accessed);
}

void TDateTimeCriteria::Assign(const TCustomCriteria& source) {
    const auto* other = dynamic_cast<const TDateTimeCriteria*>(&source);
    if (!other) AssignError(source);
    CreatedBefore = other->CreatedBefore;
    CreatedAfter = other->CreatedAfter;
    ModifiedBefore = other->ModifiedBefore;
    ModifiedAfter = other->ModifiedAfter;
    AccessedBefore = other->AccessedBefore;
    AccessedAfter = other->AccessedAfter;
}

void TDateTimeCriteria::Clear() {
    CreatedBefore = CreatedAfter = ModifiedBefore = ModifiedAfter = AccessedBefore = AccessedAfter = 0;
}

bool TSizeCriteria::Matches(uint64_t size) const {
    // The uint32 bounds widen to 64 bits, so with Max = 1000 a 5,000,000,000-byte file is rejected
    // rather than wrapped.
    if (Min != 0 && size < Min) return false;
    if (Max != 0 && size > Max) return false;
    return true;
}

void TSizeCriteria::Assign(const TCustomCriteria& source) {
    const auto* other = dynamic_cast<const TSizeCriteria*>(&source);
    if (!other) AssignError(source);
    Min = other->Min;
    Max = other->Max;
}

void TSizeCriteria::Clear() {
    Min = Max = 0;
}

// ---------------------------------------------------------------------------------------------------
// Content search

namespace {
// Case folding and word tables for 16-bit characters, built once.
struct WideTables {
    std::vector<char16_t> lower;
    std::vector<uint8_t> nonWord;
    // 65536 entries each, built on the first call to Wide(); a function-local static is
    // initialised once, even with several threads.
    WideTables() : lower(65536), nonWord(65536) {
        for (uint32_t u = 0; u < 65536; ++u) {
            const QChar c(static_cast<char16_t>(u));
            // A lone surrogate half has no case or class of its own, so it maps to itself and
            // counts as non-word.
            lower[u] = c.isSurrogate() ? char16_t(u) : c.toLower().unicode();
            nonWord[u] = c.isSurrogate() || !c.isLetterOrNumber();
        }
    }
};
const WideTables& Wide() {
    static const WideTables tables;
    return tables;
}

constexpr char32_t kInvalidBase = 0x110000; // stands for a byte that starts no valid UTF-8 character

inline char32_t FoldChar(char32_t c, bool caseSensitive) {
    // Markers for undecodable bytes never fold, so they match only the same byte.
    if (caseSensitive || c >= kInvalidBase) return c;
    if (c < 0x10000) return Wide().lower[c];
    return QChar::toLower(c);
}
inline bool NonWord(char32_t c) {
    // Everything beyond the 16-bit range, including the undecodable-byte markers, counts as
    // non-word.
    return c >= 0x10000 || Wide().nonWord[c];
}

// Finds the phrase in a stream of characters, overlapping occurrences included (Knuth-Morris-Pratt),
// with the whole-word rule: the character before the start and the one after the end must be
// non-word characters; the file's start and end count as such.
class PhraseMatcher {
public:
    // The phrase must not be empty, because Feed reads m_phrase[m_state]; FileContainsPhrase
    // returns before any matcher is built for an empty phrase.
    PhraseMatcher(std::vector<char32_t> phrase, bool wholeWord)
        : m_phrase(std::move(phrase)), m_failure(m_phrase.size(), 0), m_wholeWord(wholeWord),
          m_history(m_phrase.size() + 1, 1) {
        // Builds the failure table: m_failure[i] is the length of the longest proper prefix of
        // phrase[0..i] that is also its suffix. For example, "abab" gives 0, 0, 1, 2.
        for (size_t i = 1, k = 0; i < m_phrase.size(); ++i) {
            while (k > 0 && m_phrase[i] != m_phrase[k]) k = m_failure[k - 1];
            if (m_phrase[i] == m_phrase[k]) ++k;
            m_failure[i] = k;
        }
    }

    // True once the phrase has been found.
    bool Feed(char32_t c, bool nonWord) {
        // A whole-word match that began well waits here for the next character. If that character
        // is a non-word, the match ends a word; otherwise the character is matched as usual.
        if (m_pending) {
            m_pending = false;
            if (nonWord) return true;
        }
        const size_t ring = m_history.size();
        // The ring holds length + 1 flags, which is exactly enough to reach the character before a
        // match's first one.
        m_history[m_position % ring] = nonWord;
        while (m_state > 0 && m_phrase[m_state] != c) m_state = m_failure[m_state - 1];
        if (m_phrase[m_state] == c) ++m_state;
        if (m_state == m_phrase.size()) {
            // Falling back through the failure table keeps overlapping occurrences in play: in
            // "aaa" the phrase "aa" is found again at the third 'a'.
            m_state = m_failure[m_state - 1];
            const uint64_t length = m_phrase.size();
            const bool startsWord =
                !m_wholeWord || m_position + 1 == length || m_history[(m_position - length) % ring];
            if (startsWord) {
                if (!m_wholeWord) return true;
                m_pending = true;
            }
        }
        ++m_position;
        return false;
    }
    // A match still pending at the end of the file ends at the file's end, which counts as a
    // non-word boundary.
    bool Finish() const { return m_pending; }

private:
    std::vector<char32_t> m_phrase;
    std::vector<size_t> m_failure;
    bool m_wholeWord;
    std::vector<uint8_t> m_history; // non-word flags of the last characters, by position
    uint64_t m_position = 0;
    size_t m_state = 0;
    bool m_pending = false;
};

class BlockReader {
public:
    // A 61440-byte buffer is refilled whenever it runs out, so memory does not grow with the file
    // size.
    explicit BlockReader(int fd) : m_fd(fd), m_buffer(61440) {}
    bool Next(uint8_t& byte) {
        if (m_pos == m_len && !Fill()) return false;
        byte = m_buffer[m_pos++];
        return true;
    }
    // Steps back over the byte just read (always in the current block).
    void Unget() { --m_pos; }
    // Back to the file's start; only valid while the first block is still held.
    void Rewind() { m_pos = 0; }

private:
    bool Fill() {
        ssize_t n;
        // A read interrupted by a signal is retried; any other failure raises, and the content
        // criteria treat that as no match.
        do n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        while (n < 0 && errno == EINTR);
        if (n < 0) throw EInOutError(QStringLiteral("Read error"));
        // At the end of the file, m_len and m_pos are left alone, so the last block stays in the
        // buffer.
        if (n == 0) return false;
        m_len = static_cast<size_t>(n);
        m_pos = 0;
        return true;
    }
    int m_fd;
    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;
    size_t m_len = 0;
};

std::vector<char32_t> FoldedPhrase(const std::vector<char32_t>& chars, bool caseSensitive) {
    std::vector<char32_t> result;
    result.reserve(chars.size());
    // The phrase is folded exactly like the file's characters, so the matcher compares folded
    // values on both sides.
    for (char32_t c : chars) result.push_back(FoldChar(c, caseSensitive));
    return result;
}

bool SearchAnsi(BlockReader& reader, const TStringVariants& phrase, bool caseSensitive, bool wholeWord) {
    std::vector<char32_t> chars;
    // The phrase's bytes are decoded through the same table as the file's bytes, so both sides are
    // compared as Unicode characters.
    for (const char b : phrase.Ansi) chars.push_back(Cp1252ToUnicode(static_cast<uint8_t>(b)));
    PhraseMatcher matcher(FoldedPhrase(chars, caseSensitive), wholeWord);
    uint8_t byte;
    while (reader.Next(byte)) {
        // Decoding before folding and classifying means that letters in the 0x80 to 0xFF range
        // fold and count as word characters by their Unicode meaning.
        const char32_t c = Cp1252ToUnicode(byte);
        if (matcher.Feed(FoldChar(c, caseSensitive), NonWord(c))) return true;
    }
    return matcher.Finish();
}

bool SearchUtf16(BlockReader& reader, const TStringVariants& phrase, bool bigEndian, bool caseSensitive,
                 bool wholeWord) {
    std::vector<char32_t> chars;
    // The phrase is compared by UTF-16 code units, so a surrogate pair matches as two units, each
    // of them a non-word.
    for (const QChar c : phrase.Unicode) chars.push_back(c.unicode());
    PhraseMatcher matcher(FoldedPhrase(chars, caseSensitive), wholeWord);
    uint8_t first, second;
    while (reader.Next(first)) {
        if (!reader.Next(second)) break; // a last odd byte is no character
        // The bytes 0x41 0x00 give 0x0041 ('A') in little-endian order and 0x4100 in big-endian
        // order; the byte-order mark itself was already read by FileContainsPhrase.
        const char32_t c = bigEndian ? (char32_t(first) << 8 | second) : (char32_t(second) << 8 | first);
        if (matcher.Feed(FoldChar(c, caseSensitive), NonWord(c))) return true;
    }
    return matcher.Finish();
}

// Reads one UTF-8 character; a byte that starts no valid character stands for itself (kInvalidBase +
// byte) and the search goes on with the byte after it.
bool NextUtf8(BlockReader& reader, char32_t& result) {
    uint8_t lead;
    if (!reader.Next(lead)) return false;
    int more = 0;
    char32_t c = 0;
    // Lead byte classes: 0xxxxxxx is a single byte, while 110xxxxx, 1110xxxx and 11110xxx start
    // sequences of 2, 3 and 4 bytes; any other lead, including a stray continuation byte, becomes
    // a marker.
    if (lead < 0x80) {
        result = lead;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else {
        result = kInvalidBase + lead;
        return true;
    }
    for (int i = 0; i < more; ++i) {
        uint8_t next;
        if (!reader.Next(next)) {
            result = kInvalidBase + lead;
            return true; // the bytes read are the file's last: nothing follows them
        }
        if ((next & 0xC0) != 0x80) {
            // The byte that broke the sequence is given back, so it is read again as the start of
            // the next character.
            reader.Unget();
            result = kInvalidBase + lead;
            return true;
        }
        // Six payload bits come from each continuation byte: C3 A9 gives (0x03 << 6) | 0x29 =
        // 0xE9, 'é'.
        c = (c << 6) | (next & 0x3F);
    }
    // Only values above 0x10FFFF are turned into a marker here.
    result = c > 0x10FFFF ? kInvalidBase + lead : c;
    return true;
}

bool SearchUtf8(BlockReader& reader, const TStringVariants& phrase, bool caseSensitive, bool wholeWord) {
    std::vector<char32_t> chars;
    // The phrase goes through UTF-8 to UCS-4, so it is compared by whole code points, the same way
    // the file is decoded.
    for (const char32_t c : QString::fromUtf8(phrase.Utf8).toUcs4()) chars.push_back(c);
    PhraseMatcher matcher(FoldedPhrase(chars, caseSensitive), wholeWord);
    char32_t c;
    while (NextUtf8(reader, c))
        if (matcher.Feed(FoldChar(c, caseSensitive), NonWord(c))) return true;
    return matcher.Finish();
}

struct FileCloser {
    int fd;
    ~FileCloser() {
        // Closes the descriptor on every return and when the reader raises.
        if (fd >= 0) ::close(fd);
    }
};
} // namespace

TStringVariants PreparePhrase(const QString& phrase) {
    TStringVariants result;
    // Windows-1252 is made from the phrase as given; the UTF-16 and UTF-8 forms use the NFC form.
    result.Ansi = EncodeCp1252(phrase);
    result.Unicode = phrase.normalized(QString::NormalizationForm_C);
    result.Utf8 = result.Unicode.toUtf8();
    return result;
}

bool FileContainsPhrase(const QString& fileName, const TStringVariants& phrase,
                        TContentSearchOptions options) {
    if (phrase.Unicode.isEmpty()) return true;
    // Non-blocking open: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened raises; TContentCriteria::Matches turns that into no match.
    if (fd < 0) throw EInOutError(QStringLiteral("Cannot open file"));
    FileCloser closer{fd};
    struct stat info {};
    // Directories, FIFOs, devices and sockets are rejected here, before any read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;

    const bool caseSensitive = options & csoCaseSensitive;
    const bool wholeWord = options & csoWholeWord;
    BlockReader reader(fd);
    uint8_t b0 = 0, b1 = 0, b2 = 0;
    // Up to two bytes are peeked: FF FE means UTF-16 little-endian and FE FF big-endian, while EF
    // BB followed by BF means UTF-8. In each case the search starts after the mark.
    const bool two = reader.Next(b0) && reader.Next(b1);
    if (two && b0 == 0xFF && b1 == 0xFE) return SearchUtf16(reader, phrase, false, caseSensitive, wholeWord);
    if (two && b0 == 0xFE && b1 == 0xFF) return SearchUtf16(reader, phrase, true, caseSensitive, wholeWord);
    if (two && b0 == 0xEF && b1 == 0xBB && reader.Next(b2) && b2 == 0xBF)
        return SearchUtf8(reader, phrase, caseSensitive, wholeWord);
    // With no mark, the peeked bytes belong to the text, so reading restarts at byte 0 in
    // Windows-1252; files of 0 or 1 byte end up here too.
    reader.Rewind();
    return SearchAnsi(reader, phrase, caseSensitive, wholeWord);
}

void TContentCriteria::SetPhrase(const QString& value) {
    if (value == m_phrase) return;
    m_phrase = value;
    // The encodings are prepared once per change, not once per file searched.
    m_prepared = PreparePhrase(value);
}

bool TContentCriteria::Matches(const QString& fileName) const {
    if (m_phrase.isEmpty()) return true;
    try {
        return FileContainsPhrase(fileName, m_prepared, Options);
    } catch (...) {
        return false;
    }
}

void TContentCriteria::Assign(const TCustomCriteria& source) {
    const auto* other = dynamic_cast<const TContentCriteria*>(&source);
    if (!other) AssignError(source);
    SetPhrase(other->m_phrase);
    Options = other->Options;
}

void TContentCriteria::Clear() {
    SetPhrase(QString());
    Options = 0;
}

// ---------------------------------------------------------------------------------------------------

bool TSearchCriteria::Matches(const QString& folder, const TFoundEntry& entry) const {
    // Content gets folder + name as the file's path, so the folder must end in the separator, as
    // target folders do.
    return Attributes.Matches(entry.Attributes) && Size.Matches(entry.Size) &&
           TimeStamp.Matches(entry.Created, entry.Modified, entry.Accessed) &&
           Files.PassesFilters(folder, entry.Name) && Content.Matches(folder + entry.Name);
}

void TSearchCriteria::Assign(const TCustomCriteria& source) {
    const auto* other = dynamic_cast<const TSearchCriteria*>(&source);
    if (!other) AssignError(source);
    if (other == this) return;
    // Each part copies through its own Assign, so the file part keeps its resolved targets unless
    // a value differs.
    Files.Assign(other->Files);
    Attributes.Assign(other->Attributes);
    TimeStamp.Assign(other->TimeStamp);
    Size.Assign(other->Size);
    Content.Assign(other->Content);
}

void TSearchCriteria::Clear() {
    Files.Clear();
    Attributes.Clear();
    TimeStamp.Clear();
    Size.Clear();
    Content.Clear();
}
