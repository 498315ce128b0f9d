// The web site's lists and version file on arbitrary bytes: the list document is read whole or not
// at all, a list reaches the kind's web table only when it was read, every row read back holds a
// value of the list as the reader gave it, and the version file reader reads the same documents.
#include "FuzzSupport.h"
#include "ProgramFolder.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/web/VersionFile.h"
#include "core/web/WebLists.h"

#include <QGuiApplication>
#include <set>
#include <tuple>

namespace {

TestProgramFolder* g_folder = nullptr;

using TRow = std::tuple<QString, QString, QString>;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The data module's database lives in memory-backed storage when there is one: every input
    // rewrites a web table.
    if (QDir(QStringLiteral("/dev/shm")).exists()) qputenv("TMPDIR", "/dev/shm");
    g_folder = new TestProgramFolder({}, QStringLiteral("kelbo-fuzz-weblist"));
    g_folder->OpenDataModule();
    QDir(g_folder->Path()).mkpath(QStringLiteral("cache"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString fileName = g_folder->Path() + QStringLiteral("cache/list.xml");
    if (!WriteInput(fileName, data, size)) return 0;

    std::vector<TListEntry> entries;
    const bool read = ReadListDocument(bytes, entries);
    // Never more entries than elements the bytes can hold.
    FUZZ_CHECK(entries.size() <= size / 3 + 1);

    for (const int kind : {kDownloadLanguages, kDownloadThemes}) {
        bool emptied = true;
        int invalid = 0;
        const int result = ReadWebList(fileName, kind, emptied, [&] { ++invalid; });
        if (size < 11) {
            FUZZ_CHECK(result == kWebListTooShort && !emptied);
            continue;
        }
        if (!read) {
            // A document that is not read leaves the table as it was.
            FUZZ_CHECK(result == kWebListNotRead && !emptied);
            continue;
        }
        FUZZ_CHECK(emptied);
        FUZZ_CHECK(result == kWebListRead || (kind == kDownloadThemes && result == kWebListNotRead));
        TTable& table = kind == kDownloadThemes ? dataMod->tabWebThemes : dataMod->tabWebLanguages;
        if (FuzzPlanted() && !table.IsEmpty()) { // a row the list did not give
            table.First();
            table.Edit();
            table.SetField(QStringLiteral("author"), QStringLiteral("planted"));
            table.Post();
        }
        FUZZ_CHECK(static_cast<size_t>(table.RecordCount() + invalid) <= entries.size());
        if (result == 0) FUZZ_CHECK(static_cast<size_t>(table.RecordCount() + invalid) == entries.size());
        // Every row is one of the list's entries, its texts as the list gave them.
        std::set<TRow> expected;
        for (const TListEntry& e : entries) {
            const auto field = [&](const char* name) {
                const auto it = e.find(QString::fromLatin1(name));
                return it == e.end() ? QString() : it->second;
            };
            if (kind == kDownloadLanguages)
                expected.emplace(field("name").left(100), field("author").left(100), field("comments"));
            else
                expected.emplace(field("name"), field("author"), field("url"));
        }
        for (table.First(); !table.Eof(); table.Next()) {
            const TRow row = kind == kDownloadLanguages
                                 ? TRow(table.FieldAsString(QStringLiteral("language")),
                                        table.FieldAsString(QStringLiteral("author")),
                                        table.FieldAsString(QStringLiteral("comments")))
                                 : TRow(table.FieldAsString(QStringLiteral("name")),
                                        table.FieldAsString(QStringLiteral("author")),
                                        table.FieldAsString(QStringLiteral("url")));
            FUZZ_CHECK(expected.count(row) == 1);
        }
    }

    // The version file: read or refused, never more than the document holds.
    TVersionInfo info;
    if (ReadVersionFile(fileName, info))
        FUZZ_CHECK(info.Version.size() + info.Url.size() + info.Comments.size() <=
                   static_cast<qsizetype>(size));
    return 0;
}
