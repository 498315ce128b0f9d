// Reading the site's lists: entries and fields as elements, child elements' text kept, and documents
// nested deeper than the formats need refused without the reading's stack growing with them.
#include "core/web/WebLists.h"

#include <gtest/gtest.h>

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

} // namespace
