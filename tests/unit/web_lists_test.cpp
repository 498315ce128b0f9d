// Reading the site's lists: entries and fields as elements, child elements' text kept, and documents
// nested deeper than the formats need refused without the reading's stack growing with them.
#include "ProgramFolder.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/web/WebLists.h"

#include <QFile>
#define SQLITE_HAS_CODEC 1
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <string>

namespace {

// A list of one entry whose name element holds `depth` nested elements around "N".
QByteArray NestedName(int depth) {
    return "<l><x><id>1</id><name>" + QByteArray("<a>").repeated(depth) + "N" +
           QByteArray("</a>").repeated(depth) + "</name><date>20240101</date></x></l>";
}

TEST(WebLists, FieldsKeepTheTextOfTheirChildElements) {
    std::vector<TListEntry> entries;
    ASSERT_TRUE(ReadListDocument("<l><x><id>7</id><name>Fr<b>an</b>&amp;<i>ç<u>ais</u></i></name>"
                                 "<name>second</name></x><y/></l>",
                                 entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("id"), "7");
    EXPECT_EQ(entries[0].at("name"), QString::fromUtf8("Fran&çais")); // the first of a name counts
    EXPECT_TRUE(entries[1].empty());
}

TEST(WebLists, DocumentsNestedBeyondTheLimitAreRefused) {
    // The name element is at depth 3: 29 elements inside it reach the limit, 30 pass it.
    const struct {
        int depth;
        bool read;
    } cases[] = {{kMaxWebXmlDepth - 3, true},
                 {kMaxWebXmlDepth - 2, false},
                 {100, false},
                 {10000, false},
                 {1000000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        std::vector<TListEntry> entries;
        EXPECT_EQ(ReadListDocument(NestedName(c.depth), entries), c.read);
        if (c.read) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].at("name"), "N");
        }
    }
    // Entries or fields nested without end fail the same way.
    std::vector<TListEntry> entries;
    EXPECT_FALSE(ReadListDocument("<l>" + QByteArray("<x>").repeated(200000), entries));
}

// A list is stored in one transaction, however long; stopped while it is stored, the table keeps the
// list it held before. A theme list stops at its first bad entry, the entries before it kept.
TEST(WebLists, AListIsStoredInOneTransactionOrNotAtAll) {
    TestProgramFolder folder;
    folder.OpenDataModule();
    const QString list = folder.Path() + "themes.xml";
    const auto writeList = [&list](int entries, const QByteArray& date = "20240101",
                                   const QByteArray& last = {}) {
        QByteArray xml = "<l>";
        for (int i = 0; i < entries; ++i)
            xml += "<e><id>" + QByteArray::number(i % 100) + "</id><date>" + date + "</date></e>";
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml + last + "</l>");
    };
    int commits = 0;
    sqlite3_commit_hook(
        dataMod->cnData.Handle(),
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &commits);
    const auto stored = [] {
        TTable& table = dataMod->tabWebThemes;
        table.Close();
        table.Open();
        return table.RecordCount();
    };
    bool emptied = false;
    writeList(3000);
    EXPECT_EQ(ReadWebList(list, kDownloadThemes, emptied, [] {}), kWebListRead);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(stored(), 3000);

    // Stopped once rows of the new list are stored.
    commits = 0;
    int rowsThen = 0;
    writeList(100000, "20240202");
    const int result = ReadWebList(
        list, kDownloadThemes, emptied, [] {},
        [&rowsThen] {
            TQuery count(dataMod->cnData);
            count.SetSQL("select count(*) n from web_themes where release_date = '2024-02-02'");
            count.Open();
            rowsThen = count.FieldByName("n").toInt();
            return rowsThen == 0;
        });
    EXPECT_EQ(result, 254);
    EXPECT_FALSE(emptied);
    EXPECT_GT(rowsThen, 0);
    EXPECT_LT(rowsThen, 100000);
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(dataMod->tabWebThemes.RecordCount(), 3000);
    EXPECT_EQ(stored(), 3000);

    commits = 0;
    writeList(10, "20240101",
              "<e><id>x</id><date>20240101</date></e><e><id>11</id><date>20240101</date></e>");
    EXPECT_EQ(ReadWebList(list, kDownloadThemes, emptied, [] {}), kWebListNotRead);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(stored(), 10);
}

// A table that cannot read back the list just stored (here the engine refuses reading it once the
// store is committed) is a list not read, as a list that cannot be stored: 254, and the table closed.
TEST(WebLists, AListTheTableCannotReadBackIsNotRead) {
    TestProgramFolder folder;
    folder.OpenDataModule();
    const QString list = folder.Path() + "themes.xml";
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<l><e><id>1</id><date>20240101</date></e></l>");
    file.close();
    static bool committed;
    committed = false;
    sqlite3_commit_hook(
        dataMod->cnData.Handle(),
        [](void*) {
            committed = true;
            return 0;
        },
        nullptr);
    sqlite3_set_authorizer(
        dataMod->cnData.Handle(),
        [](void*, int action, const char* table, const char*, const char*, const char*) {
            return committed && action == SQLITE_READ && table && std::string(table) == "web_themes"
                       ? SQLITE_DENY
                       : SQLITE_OK;
        },
        nullptr);
    bool emptied = false;
    EXPECT_EQ(ReadWebList(list, kDownloadThemes, emptied, [] {}), kWebListNotRead);
    EXPECT_TRUE(committed);
    EXPECT_FALSE(emptied);
    EXPECT_FALSE(dataMod->tabWebThemes.Active());
    sqlite3_set_authorizer(dataMod->cnData.Handle(), nullptr, nullptr);
    sqlite3_commit_hook(dataMod->cnData.Handle(), nullptr, nullptr);
}

// Told to stop while it parses, the reading stops there and asks no more.
TEST(WebLists, ReadingStopsWhenToldWhileTheDocumentIsParsed) {
    // Far more than a reader gets through before it first asks.
    constexpr int kEntries = 30000;
    const QByteArray entry = "<e><id>1</id><name>" + QByteArray(1000, 'n') + "</name></e>";
    const QByteArray xml = "<l>" + entry.repeated(kEntries) + "</l>";
    std::vector<TListEntry> entries;
    int asked = 0;
    EXPECT_FALSE(ReadListDocument(xml, entries, [&asked] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_LT(entries.size(), std::size_t{kEntries});
}

// A failure the database answers by ending the transaction itself (here a trigger's rollback at one
// entry, which a language list would otherwise log and pass over) is noticed at once: none of the new
// list is kept, the table holds the list it held before.
TEST(WebLists, AStoreWhoseTransactionTheDatabaseEndedKeepsTheListBefore) {
    TestProgramFolder folder;
    folder.OpenDataModule();
    const QString list = folder.Path() + "languages.xml";
    const auto writeList = [&list](int first, int last) {
        QByteArray xml = "<l>";
        for (int id = first; id <= last; ++id)
            xml += "<e><id>" + QByteArray::number(id) + "</id><name>L" + QByteArray::number(id) +
                   "</name><date>20240101</date><url>f/l" + QByteArray::number(id) + ".lng</url></e>";
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml + "</l>");
    };
    const auto storedIds = [] {
        TQuery ids(dataMod->cnData);
        ids.SetSQL("select id from web_languages order by id");
        ids.Open();
        QList<int> result;
        for (ids.First(); !ids.Eof(); ids.Next()) result << ids.FieldByName("id").toInt();
        return result;
    };
    bool emptied = false;
    writeList(1, 3);
    ASSERT_EQ(ReadWebList(list, kDownloadLanguages, emptied, [] {}), kWebListRead);
    dataMod->cnData.ExecuteDirect(
        "CREATE TEMP TRIGGER end_store BEFORE INSERT ON web_languages WHEN NEW.id = 15 "
        "BEGIN SELECT RAISE(ROLLBACK, 'the store ends here'); END");
    writeList(11, 20);
    EXPECT_EQ(ReadWebList(list, kDownloadLanguages, emptied, [] {}), kWebListNotRead);
    EXPECT_FALSE(emptied);
    EXPECT_FALSE(dataMod->cnData.InTransaction());
    EXPECT_EQ(storedIds(), QList<int>({1, 2, 3}));
    EXPECT_EQ(dataMod->tabWebLanguages.RecordCount(), 3);
}

} // namespace
