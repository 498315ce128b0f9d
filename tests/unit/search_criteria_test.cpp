// Search criteria: list splitting, locations and targets, masks and wildcards, filters, attributes,
// sizes, time stamps and the content search, each against tables of cases.
#include "SearchTestFiles.h"
#include "core/Exceptions.h"
#include "core/search/SearchCriteria.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// Entries are split at ';', trimmed and dropped when empty. Repeats are removed without regard to
// case, and the first spelling is kept: " *.JPG " disappears behind "*.jpg".
TEST(SearchCriteria, ListsAreSplitTrimmedAndFreedOfRepeats) {
    EXPECT_EQ(SplitCriteriaList(QStringLiteral(" *.jpg ; *.JPG ; ")), QStringList{"*.jpg"});
    EXPECT_EQ(SplitCriteriaList(QStringLiteral("*.png;;*.bmp")), (QStringList{"*.png", "*.bmp"}));
    EXPECT_TRUE(SplitCriteriaList(QStringLiteral(" ; ")).isEmpty());
}

TEST(SearchCriteria, LocationSyntaxSetsFolderAndLevels) {
    // One location entry, with the subfolder flag passed in and the flag and levels expected back.
    struct Case {
        const char* entry;
        bool subIn;
        bool subOut;
        int minOut;
        int maxOut;
    };
    // The criteria come in with levels 5 and 7.
    const Case cases[] = {
        {"2-3>/pics", false, true, 2, 3}, {"3>/pics", false, true, 0, 3},
        {">/pics", false, true, 5, 7},    {"</pics", true, false, 5, 7},
        {"x>/pics", false, true, 0, 7},   {"a-b>/pics", false, true, 5, 7},
        {" /pics ", true, true, 5, 7},    {"1 - 4 > /pics", false, true, 1, 4},
    };
    // The table shows the prefix rules. "N-M>" sets both levels and "N>" sets the maximum with a
    // minimum of 0. A bare ">" only turns subfolders on, "<" turns them off, and no prefix leaves
    // flag and levels as passed. Spaces around the parts are allowed, and every folder comes back
    // ending in '/'.
    for (const Case& c : cases) {
        bool sub = c.subIn;
        uint16_t minLevel = 5, maxLevel = 7;
        EXPECT_EQ(ParseLocation(QString::fromUtf8(c.entry), sub, minLevel, maxLevel),
                  QStringLiteral("/pics/"))
            << c.entry;
        EXPECT_EQ(sub, c.subOut) << c.entry;
        EXPECT_EQ(minLevel, c.minOut) << c.entry;
        EXPECT_EQ(maxLevel, c.maxOut) << c.entry;
    }
    bool sub = true;
    uint16_t minLevel = 0, maxLevel = 0;
    // A relative location is resolved against the current directory, with ".." collapsed.
    EXPECT_EQ(ParseLocation(QStringLiteral("rel/../pics"), sub, minLevel, maxLevel),
              QDir::currentPath() + QStringLiteral("/pics/"));
}

// The target list is built when first asked for and then kept until a setting it depends on
// changes.
TEST(SearchCriteria, TargetsAreResolvedOnceAndMerged) {
    TFileCriteria files;
    EXPECT_EQ(files.TargetPaths().Count(), 0);

    // "/pics" and "/pics/" end up in one target that repeats its mask, while "/PICS/." forms a
    // second target.
    files.SetLocation(QStringLiteral("/pics;/pics/;/PICS/."));
    TTargetPaths& targets = files.TargetPaths();
    ASSERT_EQ(targets.Count(), 2); // folder names differ by case here
    EXPECT_EQ(targets[0].Folder, QStringLiteral("/pics/"));
    EXPECT_EQ(targets[0].FileMasks, (QStringList{"*.*", "*.*"})); // every file would be reported twice
    EXPECT_EQ(&files.TargetPaths(), &targets);                    // kept while nothing changes

    // Changing the filters does not rebuild the targets, because the same object comes back.
    files.SetFilters(QStringList{"*.tmp"});
    EXPECT_EQ(&files.TargetPaths(), &targets);
    files.SetFileName(QStringLiteral("*.jpg"));
    files.SetLocation(QString());
    files.SetPaths(QStringList{"/pics/*.png", "  ", "/pics", "2>/deep/"});
    TTargetPaths& fromPaths = files.TargetPaths();
    ASSERT_EQ(fromPaths.Count(), 3);
    EXPECT_EQ(fromPaths[0].Folder, QStringLiteral("/pics/"));
    EXPECT_EQ(fromPaths[0].FileMasks, QStringList{"*.png"});
    EXPECT_EQ(fromPaths[1].Folder, QStringLiteral("/")); // a line without a final separator names a mask
    EXPECT_EQ(fromPaths[1].FileMasks, QStringList{"pics"});
    EXPECT_EQ(fromPaths[2].FileMasks, QStringList{"*.*"});
    EXPECT_EQ(fromPaths[2].MaxLevel, 2);
}

// With a literal location the text is one folder name: ';', '<', '>' and the level prefix are not
// parsed. Subfolders are on and MaxLevel stays 0.
TEST(SearchCriteria, LiteralLocationIsOneFolderWhateverItsName) {
    TFileCriteria files;
    files.SetFileName(QStringLiteral("*.jpg"));
    files.SetLiteralLocation(true);
    files.SetLocation(QStringLiteral("/data/2-3>a;b<c"));
    ASSERT_EQ(files.TargetPaths().Count(), 1);
    EXPECT_EQ(files.TargetPaths()[0].Folder, QStringLiteral("/data/2-3>a;b<c/"));
    EXPECT_TRUE(files.TargetPaths()[0].Subfolders);
    EXPECT_EQ(files.TargetPaths()[0].MaxLevel, 0);
}

// For WildcardMatch, '?' takes one character or none, so "a" matches "a?". '*' takes any run, with
// backtracking ("abcbc" ~ "a*bc"). Case is ignored, and the whole text must match, so "abc" does
// not match "*b".
TEST(SearchCriteria, WildcardsAndMasks) {
    struct Case {
        const char* text;
        const char* pattern;
        bool wildcard;
    };
    const Case wildcards[] = {
        {"a", "a?", true},    {"ab", "a?", true},       {"ac", "a*?c", true},    {"", "*", true},
        {"ABC", "a*c", true}, {"abd", "a*c", false},    {"abcbc", "a*bc", true}, {"ab", "a", false},
        {"a", "ab", false},   {"x.tmp", "*.TMP", true}, {"abc", "a?c", true},    {"abc", "*b", false},
    };
    for (const Case& c : wildcards)
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.wildcard)
            << c.text << " ~ " << c.pattern;

    // File masks differ from plain wildcards. '?' needs exactly one character ("ac" fails "a?c").
    // "*.*" also matches names without a dot, "*." matches only names without an extension, and
    // case folding works beyond ASCII.
    const Case masks[] = {
        {"x.JPG", "*.jpg", true},       {"x.jpgx", "*.jpg", false}, {"readme", "*.*", true},
        {"readme", "*", true},          {"readme", "*.", true},     {"a.b", "*.", false},
        {"abc", "a?c", true},           {"ac", "a?c", false},       {"Ünï.Jpeg", "ünï.*", true},
        {"photo.jpeg", "*.jpg", false},
    };
    for (const Case& c : masks)
        EXPECT_EQ(FileMaskMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.wildcard)
            << c.text << " ~ " << c.pattern;
}

// With no filters every file passes. A '>' filter is matched against folder plus name and lets a
// file through even when a later plain filter would reject it.
TEST(SearchCriteria, FiltersAcceptBeforeRejecting) {
    TFileCriteria files;
    EXPECT_TRUE(files.PassesFilters(QStringLiteral("/a/"), QStringLiteral("b.tmp")));
    files.SetFilters(QStringList{">*/keep/*", "*.tmp"});
    EXPECT_TRUE(files.PassesFilters(QStringLiteral("/a/keep/"), QStringLiteral("b.tmp")));
    EXPECT_FALSE(files.PassesFilters(QStringLiteral("/a/"), QStringLiteral("b.tmp")));
    EXPECT_TRUE(files.PassesFilters(QStringLiteral("/a/"), QStringLiteral("b.jpg")));
    // With "<*." a name without an extension fails and one with an extension passes.
    files.SetFilters(QStringList{"<*."});
    EXPECT_FALSE(files.PassesFilters(QStringLiteral("/a/"), QStringLiteral("README")));
    EXPECT_TRUE(files.PassesFilters(QStringLiteral("/a/"), QStringLiteral("x.txt")));
}

TEST(SearchCriteria, AttributeStatesAndMatching) {
    TAttributesCriteria attributes;
    // Defaults: Hidden must be unset and Readonly is ignored. Setting Hidden to ignore drops its
    // bit from the must-unset mask.
    EXPECT_EQ(attributes.MustUnsetMask(), 0x16u);
    EXPECT_EQ(attributes.Hidden(), fsUnset);
    EXPECT_EQ(attributes.Readonly(), fsIgnore);
    attributes.SetDirectory(fsAnySet);
    EXPECT_EQ(attributes.Directory(), fsAnySet);
    attributes.SetHidden(fsIgnore);
    EXPECT_EQ(attributes.MustUnsetMask(), 0x4u);
    // Clear sets every attribute to fsIgnore.
    attributes.Clear();
    EXPECT_EQ(attributes.System(), fsIgnore);

    struct Case {
        uint32_t attributes;
        bool matches;
    };
    // fsAnySet on several attributes is an either-or: one of them set is enough, and none set
    // fails.
    TAttributesCriteria either;
    either.Clear();
    either.SetReadonly(fsAnySet);
    either.SetArchive(fsAnySet);
    for (const Case& c : {Case{faReadOnly, true}, Case{faArchive, true}, Case{faReadOnly | faArchive, true},
                          Case{faNormal, false}})
        EXPECT_EQ(either.Matches(c.attributes), c.matches) << c.attributes;

    // Only Directory is changed here, so Hidden keeps its default of unset, and a hidden folder
    // fails.
    TAttributesCriteria folders;
    folders.SetDirectory(fsSet);
    for (const Case& c :
         {Case{faDirectory, true}, Case{faArchive, false}, Case{faDirectory | faHidden, false}})
        EXPECT_EQ(folders.Matches(c.attributes), c.matches) << c.attributes;

    // fsAnyUnset on several attributes needs at least one of them clear; with both set the file
    // fails.
    TAttributesCriteria notBoth;
    notBoth.Clear();
    notBoth.SetReadonly(fsAnyUnset);
    notBoth.SetHidden(fsAnyUnset);
    EXPECT_TRUE(notBoth.Matches(faReadOnly));
    EXPECT_FALSE(notBoth.Matches(faReadOnly | faHidden));
}

// A bound of 0 means no bound, and both bounds are inclusive. The size is compared as 64 bits:
// 2^32 + 10 cut to 32 bits would be 10 and pass the maximum of 100, so it must fail.
TEST(SearchCriteria, SizeBoundsAreInclusiveOnTheWholeSize) {
    struct Case {
        uint32_t min, max;
        uint64_t size;
        bool matches;
    };
    const Case cases[] = {
        {100, 0, 99, false}, {100, 0, 100, true},  {0, 100, 0, true},
        {0, 100, 100, true}, {0, 100, 101, false}, {0, 100, (uint64_t(1) << 32) + 10, false},
        {0, 0, 12345, true},
    };
    for (const Case& c : cases) {
        TSizeCriteria size;
        size.Min = c.min;
        size.Max = c.max;
        EXPECT_EQ(size.Matches(c.size), c.matches) << c.min << ' ' << c.max << ' ' << c.size;
    }
}

TEST(SearchCriteria, TimeBoundsCompareDateTimeOfDayOrBoth) {
    // Builds a file time from a local date and time, with no nanoseconds.
    const auto at = [](int y, int mo, int d, int h, int mi) {
        timespec t{};
        t.tv_sec = QDateTime(QDate(y, mo, d), QTime(h, mi)).toSecsSinceEpoch();
        return t;
    };
    // Zero time stamps for the creation and access times, which these cases leave unbounded.
    const timespec none{};
    struct Case {
        double before, after;
        timespec modified;
        bool matches;
    };
    // EncodeDate yields a whole day, so adding 0.5 means noon of that day.
    const double day = EncodeDate(2020, 6, 15);
    // A bound of 0 is no bound. A date alone takes whole days: "after" from 00:00 and "before"
    // through 23:59. A time alone (0.5) compares only the time of day, on any date. A date plus a
    // time compares the exact moment, including noon itself.
    const Case cases[] = {
        {0, day, at(2020, 6, 15, 0, 1), true},          {0, day, at(2020, 6, 14, 23, 59), false},
        {day, 0, at(2020, 6, 15, 23, 59), true},        {day, 0, at(2020, 6, 16, 0, 0), false},
        {0.5, 0, at(2001, 1, 1, 12, 0), true},          {0.5, 0, at(2001, 1, 1, 12, 1), false},
        {0, day + 0.5, at(2020, 6, 15, 11, 59), false}, {0, day + 0.5, at(2020, 6, 15, 12, 0), true},
    };
    for (const Case& c : cases) {
        TDateTimeCriteria times;
        times.ModifiedBefore = c.before;
        times.ModifiedAfter = c.after;
        EXPECT_EQ(times.Matches(none, c.modified, none), c.matches) << c.before << ' ' << c.after;
    }
    // A file time becomes local time with milliseconds kept.
    timespec precise = at(2021, 3, 4, 5, 6);
    // 789 ms, which must survive as the milliseconds of the result.
    precise.tv_nsec = 789000000;
    EXPECT_NEAR(FileTimeToLocalDateTime(precise), EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 0, 789), 1e-9);
    // The seconds on either side of the spring and autumn changes of the clocks (at 01:00 UTC in
    // much of Europe) each take the offset of their own side.
    for (const time_t utc : {1616893199, 1616893200, 1635641999, 1635642000}) {
        // The expected value comes from Qt's own local conversion, so the test holds in whatever
        // time zone it runs.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(utc);
        EXPECT_NEAR(FileTimeToLocalDateTime(timespec{utc, 0}),
                    EncodeDate(local.date().year(), local.date().month(), local.date().day()) +
                        EncodeTime(local.time().hour(), local.time().minute(), local.time().second(), 0),
                    1e-9)
            << local.toString(Qt::ISODate).toStdString();
    }
}

// The copy constructor carries over all four parts. Assign from a different criteria class throws
// Exception.
TEST(SearchCriteria, AssignCopiesAndRefusesOtherClasses) {
    TSearchCriteria source;
    source.Files.SetFileName(QStringLiteral("*.png"));
    source.Attributes.SetArchive(fsAnySet);
    source.Size.Max = 9;
    source.Content.SetPhrase(QStringLiteral("cat"));
    TSearchCriteria copy(source);
    EXPECT_EQ(copy.Files.FileName(), QStringLiteral("*.png"));
    EXPECT_EQ(copy.Attributes.Archive(), fsAnySet);
    EXPECT_EQ(copy.Size.Max, 9u);
    // The prepared phrase keeps its bytes as UTF-8.
    EXPECT_EQ(copy.Content.Prepared().Utf8, QByteArray("cat"));
    EXPECT_THROW(copy.Files.Assign(copy.Size), Exception);
}

class ContentSearch : public ::testing::Test {
protected:
    // Writes the bytes into the temporary folder and returns the file's path.
    QString File(const QString& name, const QByteArray& bytes) {
        return WriteTestFile(dir.path(), name, bytes);
    }
    // Builds a content criteria with one phrase and its options, and reports whether the file
    // contains the phrase.
    static bool Has(const QString& file, const QString& phrase, TContentSearchOptions options = 0) {
        TContentCriteria content;
        content.SetPhrase(phrase);
        content.Options = options;
        return content.Matches(file);
    }
    // Writes a byte order mark, then each UTF-16 code unit as two bytes in the chosen order.
    static QByteArray Utf16(const QString& text, bool bigEndian) {
        QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
        }
        return out;
    }
    // The temporary folder and the files in it are deleted with the fixture.
    QTemporaryDir dir;
};

TEST_F(ContentSearch, EncodingsCaseAndWholeWords) {
    struct Case {
        QString file;
        const char* phrase;
        TContentSearchOptions options;
        bool found;
    };
    const QString catDot = File("dot.txt", "the cat.");
    const QString onlyCat = File("only.txt", "cat");
    const QString concat = File("concat.txt", "concatenate");
    const QString le = File("le.txt", Utf16(QStringLiteral("the cat."), false));
    const QString be = File("be.txt", Utf16(QStringLiteral("the CAT."), true));
    const QString utf8 = File("utf8.txt", "\xEF\xBB\xBF\xC3\x84PFEL und Birnen");
    // This file has no byte order mark and its bytes are not valid UTF-8, yet "CAFÉ" and "crème"
    // are found in it, so such text is read in a single-byte encoding.
    const QString ansi = File("ansi.txt", "caf\xE9 cr\xC8me");
    // "aab" begins one 'a' after a failed start, so the search must not skip past a partial match.
    const QString overlap = File("overlap.txt", "xaaab");
    // A trailing odd byte after UTF-16 text does not stop "b" from being found.
    const QString oddLe = File("odd.txt", Utf16(QStringLiteral("ab"), false) + "c");
    // By default case is ignored. A whole word needs no letter on either side, so "concatenate"
    // fails while "the cat." passes. UTF-16 text is found in either byte order.
    const Case cases[] = {
        {catDot, "cat", csoWholeWord, true},
        {onlyCat, "cat", csoWholeWord, true},
        {concat, "cat", csoWholeWord, false},
        {concat, "cat", 0, true},
        {le, "cat", csoWholeWord, true},
        {be, "cat", csoWholeWord, true},
        {be, "cat", csoCaseSensitive, false},
        {catDot, "CAT", 0, true},
        {utf8, "äpfel", 0, true},
        {utf8, "äpfel", csoCaseSensitive, false},
        {utf8, "pfel", csoWholeWord, false},
        {utf8, "birnen", csoWholeWord, true},
        {ansi, "CAFÉ", 0, true},
        {ansi, "crème", csoWholeWord, true},
        {overlap, "aab", 0, true},
        {oddLe, "b", 0, true},
        {catDot, "dog", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Has(c.file, QString::fromUtf8(c.phrase), c.options), c.found)
            << QFileInfo(c.file).fileName().toStdString() << " / " << c.phrase << " / " << c.options;
}

TEST_F(ContentSearch, MatchesAcrossBlockBoundaries) {
    constexpr int kBlock = 61440; // the file is read in blocks of this size
    // A file whose block boundary falls inside the phrase: split bytes before the boundary, the rest
    // after it.
    const auto split = [](const QByteArray& head, const QByteArray& phrase, int before,
                          const QByteArray& tail) {
        // Spaces pad the file so the phrase starts `before` bytes ahead of kBlock. For example,
        // with "cat" and before 1, 'c' is the last byte of the first block and "at" opens the
        // second.
        QByteArray bytes = head;
        bytes.append(QByteArray(kBlock - head.size() - before, ' '));
        bytes.append(phrase).append(tail);
        // Checks that the head and the padding placed the phrase exactly where intended.
        EXPECT_EQ(bytes.mid(kBlock - before, phrase.size()), phrase);
        return bytes;
    };
    // mid(2) drops the byte order mark; the head passed to split supplies it at the file's start.
    const QByteArray le16Cat = Utf16(QStringLiteral("cat"), false).mid(2);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* phrase;
        TContentSearchOptions options;
        bool found;
    };
    // Together the rows require that a partial match carries over a block boundary, but only while
    // it holds: "caX" on the boundary must not count, and the later "cat" must still be found. A
    // character's encoded bytes may also be split across the boundary.
    const Case cases[] = {
        {"c|at", split({}, "cat", 1, " "), "cat", 0, true},
        {"ca|t", split({}, "cat", 2, " "), "cat", 0, true},
        {"ca|t whole word", split({}, "cat", 2, "."), "cat", csoWholeWord, true},
        {"ca|tz is no whole word", split({}, "cat", 2, "z"), "cat", csoWholeWord, false},
        {"c|a, then a broken match", split({}, "caX", 1, " cat"), "cat", 0, true},
        {"a broken match on the boundary", split({}, "caX", 1, " "), "cat", 0, false},
        {"UTF-16 c|at", split("\xFF\xFE", le16Cat, 2, {}), "cat", 0, true},
        // The two bytes of one character on both sides.
        {"UTF-8 \xC3|\x84pfel", split("\xEF\xBB\xBF", "\xC3\x84pfel", 1, " "), "\xC3\xA4pfel", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Has(File(QStringLiteral("split.txt"), c.bytes), QString::fromUtf8(c.phrase), c.options),
                  c.found)
            << c.name;

    // The word test reads one character past a block's end.
    QByteArray atEnd(kBlock - 3, ' ');
    // "cat" fills the last three bytes of the first block and 'z' is the first byte of the second,
    // so the word test must see that 'z'.
    atEnd.append("catz");
    EXPECT_FALSE(Has(File("lookahead.txt", atEnd), QStringLiteral("cat"), csoWholeWord));
    // Without the 'z' the file ends right after "cat", which then counts as a whole word.
    EXPECT_TRUE(Has(File("lookahead2.txt", atEnd.chopped(1)), QStringLiteral("cat"), csoWholeWord));
}

TEST_F(ContentSearch, EmptyPhrasePassesAndOnlyRegularFilesAreOpened) {
    const QString fifo = dir.path() + QStringLiteral("/pipe");
    // mkfifo makes a named pipe that no process writes to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Has(fifo, QStringLiteral("x"))); // opening it for reading would wait for a writer
    EXPECT_FALSE(Has(dir.path(), QStringLiteral("x")));
    EXPECT_FALSE(Has(dir.path() + QStringLiteral("/missing"), QStringLiteral("x")));
    // Staying under two seconds shows that none of the three calls waited on an open.
    EXPECT_LT(timer.elapsed(), 2000);
    // An empty phrase matches every path, even a pipe or a folder, which shows the file is not
    // read for it.
    EXPECT_TRUE(Has(fifo, QString()));
    EXPECT_TRUE(Has(dir.path(), QString()));
}

} // namespace
