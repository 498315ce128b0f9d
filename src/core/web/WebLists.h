#pragma once
// Reading the web site's lists (language files, calendar themes): an XML document whose root holds one
// element per entry, each entry's child elements its fields, stored in the kind's web table.

#include "core/services/Download.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <vector>

// The largest list file read (the real lists are a few kilobytes): what a list download may bring.
inline constexpr qint64 kMaxWebListSize = kPageDownloadSize;

// The deepest element the site's documents may hold: the lists and the version file are three or
// four levels deep, and a document nested deeper is refused whole.
inline constexpr int kMaxWebXmlDepth = 32;

// The text of the element the reader stands on, its child elements' text included, read token by
// token (no recursion that grows with the document). `depth` is that element's depth in the document
// (the root is 1); an element nested deeper than kMaxWebXmlDepth stops the reading with an error on
// the reader.
QString ReadWebElementText(QXmlStreamReader& xml, int depth);

// One entry of a list: its fields by element name (the first element of a name counts).
using TListEntry = std::map<QString, QString>;

// How long reading or storing a list goes on before it lets the program answer again.
inline constexpr int kWebListAnswerMs = 25;

// Reads a list document whole: the root element's child elements are the entries, their child
// elements the fields. Only elements count; an error anywhere (not XML, no root, entities beyond the
// reader's limit) fails the whole document. answer, when given, is called every kWebListAnswerMs;
// false from it stops the reading (false).
bool ReadListDocument(const QByteArray& data, std::vector<TListEntry>& entries,
                      const std::function<bool()>& answer = {});

// What reading a list answers.
enum : int {
    kWebListRead = 0,       // stored in the table
    kWebListTooShort = 253, // the file is shorter than 11 bytes
    // not readable as a list, (themes) an entry that fails, or a table that cannot read back what was
    // stored (it is left closed)
    kWebListNotRead = 254,
    kWebListNoFile = 255, // no file name: nothing was fetched
};

// Reads a fetched list file into the kind's web table (kDownloadLanguages or kDownloadThemes) and
// answers one of the results above.
// tableEmptied tells whether the table was emptied for the list; invalidEntry is called for each
// language entry that could not be stored (the others are kept).
// The list is stored in one transaction. While it is read and stored, answer is called every
// kWebListAnswerMs (it lets the program answer the user); when it returns false the reading stops,
// the table keeps the list it held before, tableEmptied is false and the result is kWebListNotRead.
int ReadWebList(const QString& FileName, int Kind, bool& tableEmptied,
                const std::function<void()>& invalidEntry, const std::function<bool()>& answer = {});

// The text after the last "/" of URL; empty when it holds none.
QString ListFileName(const QString& URL);
