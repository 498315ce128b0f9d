#include "core/web/WebLists.h"

#include "core/Exceptions.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/services/FileSize.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>

namespace {

QString Field(const TListEntry& entry, const char* name) {
    const auto it = entry.find(QString::fromLatin1(name));
    return it == entry.end() ? QString() : it->second;
}

// A text column of a fixed width keeps what fits.
QString Sized(const QString& text, int width) {
    return text.left(width);
}

// An id column holds a small integer.
int SmallInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// YYYYMMDD: characters 1-4 the year, 5-6 the month, 7-8 the day; anything after them is ignored.
QDate ListDate(const QString& text) {
    bool year = false, month = false, day = false;
    const QDate date(text.mid(0, 4).toInt(&year), text.mid(4, 2).toInt(&month), text.mid(6, 2).toInt(&day));
    if (text.size() < 8 || !year || !month || !day || !date.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return date;
}

// The columns of the web tables in the order a list entry's values are given.
const QStringList kLanguageColumns = {QStringLiteral("id"),           QStringLiteral("language"),
                                      QStringLiteral("author"),       QStringLiteral("file_size"),
                                      QStringLiteral("release_date"), QStringLiteral("url_flag"),
                                      QStringLiteral("url"),          QStringLiteral("filename"),
                                      QStringLiteral("contact"),      QStringLiteral("comments")};
const QStringList kThemeColumns = {QStringLiteral("id"),           QStringLiteral("name"),
                                   QStringLiteral("author"),       QStringLiteral("file_size"),
                                   QStringLiteral("release_date"), QStringLiteral("url_preview"),
                                   QStringLiteral("url")};

// A language entry's values; raises for an entry that cannot be stored.
QVariantList LanguageRow(const TListEntry& entry) {
    const int id = SmallInt(Field(entry, "id"));
    const QString name = Field(entry, "name");
    if (name.isEmpty()) throw EDatabaseError(QStringLiteral("Field 'language' must have a value"));
    const QString url = Sized(Field(entry, "url"), 1024);
    return {id,
            Sized(name, 100),
            Sized(Field(entry, "author"), 100),
            Sized(Field(entry, "size"), 50),
            ListDate(Field(entry, "date")),
            Sized(Field(entry, "url_flag"), 1024),
            url,
            ListFileName(url),
            Sized(Field(entry, "contact"), 100),
            Field(entry, "comments")};
}

QVariantList ThemeRow(const TListEntry& entry) {
    const int id = SmallInt(Field(entry, "id"));
    return {id,
            Field(entry, "name"),
            Field(entry, "author"),
            Field(entry, "size"),
            ListDate(Field(entry, "date")),
            Field(entry, "url_preview"),
            Field(entry, "url")};
}

// The transaction a list is stored in. Left without Commit (an error), it is rolled back; either way
// the table then reads what the database holds.
class TListStore {
public:
    TListStore(TDatabase& db, TTable& table) : m_db(db), m_table(table), m_own(!db.InTransaction()) {
        if (m_own) m_db.StartTransaction();
    }
    ~TListStore() {
        if (!m_done) Undo();
    }
    TListStore(const TListStore&) = delete;
    TListStore& operator=(const TListStore&) = delete;

    // The transaction ended without a commit (the engine rolls back on some failures by itself).
    bool Lost() const { return m_own && !m_db.InTransaction(); }
    // True when the rows are stored and the table reads them.
    bool Commit() {
        if (m_done) return true;
        m_done = true;
        if (!m_own) return Reload();
        if (Lost()) {
            Reload();
            return false;
        }
        try {
            m_db.Commit();
            return Reload();
        } catch (const std::exception&) {
            Undo();
            return false;
        }
    }
    // Back to the list stored before; the result of a list not read.
    int Undo() {
        m_done = true;
        try {
            if (m_own && m_db.InTransaction()) m_db.Rollback();
        } catch (const std::exception&) {
        }
        Reload();
        return kWebListNotRead;
    }

private:
    // False when the table cannot read what is stored: it stays closed, and the list counts as not read.
    bool Reload() {
        try {
            m_table.Close();
            m_table.Open();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    TDatabase& m_db;
    TTable& m_table;
    const bool m_own;
    bool m_done = false;
};

} // namespace

QString ReadWebElementText(QXmlStreamReader& xml, int depth) {
    QString text;
    int below = 0; // open child elements inside the element
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text.insert(text.size(), xml.text());
            break;
        case QXmlStreamReader::StartElement:
            if (depth + ++below > kMaxWebXmlDepth) {
                xml.raiseError(QStringLiteral("The document is nested too deeply."));
                return text;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (below-- == 0) return text;
            break;
        case QXmlStreamReader::Invalid:
            return text;
        default:
            break;
        }
    }
    return text;
}

bool ReadListDocument(const QByteArray& data, std::vector<TListEntry>& entries,
                      const std::function<bool()>& answer) {
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement()) return false;
    QElapsedTimer answered;
    answered.start();
    while (xml.readNextStartElement()) {
        if (answer && answered.elapsed() >= kWebListAnswerMs) {
            if (!answer()) return false;
            answered.restart();
        }
        TListEntry entry;
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            const QString text = ReadWebElementText(xml, 3);
            if (xml.hasError()) return false;
            entry.emplace(name, text);
        }
        entries.push_back(std::move(entry));
    }
    // The rest of the document must be well-formed too.
    while (!xml.atEnd()) xml.readNext();
    return !xml.hasError();
}

int ReadWebList(const QString& FileName, int Kind, bool& tableEmptied,
                const std::function<void()>& invalidEntry, const std::function<bool()>& answer) {
    tableEmptied = false;
    // No file named: nothing was fetched.
    if (FileName.isEmpty()) return kWebListNoFile;
    try {
        // A list is read whole into memory: one far beyond any real list is not read at all.
        const qint64 size = FileSizeOf(FileName);
        if (size < 11) return kWebListTooShort;
        if (size > kMaxWebListSize) return kWebListNotRead;
        // The whole document is read before the table is touched, so a broken list leaves it as it was.
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly)) return kWebListNotRead;
        std::vector<TListEntry> entries;
        if (!ReadListDocument(file.readAll(), entries, answer)) return kWebListNotRead;
        TTable& table = Kind == kDownloadThemes ? dataMod->tabWebThemes : dataMod->tabWebLanguages;
        table.Close();
        table.Open();
        TListStore store(dataMod->cnData, table);
        table.EmptyTable();
        tableEmptied = true;
        // One prepared statement for every row; the table reads them all back at the end.
        const QStringList columns = Kind == kDownloadThemes ? kThemeColumns : kLanguageColumns;
        TStatement insert(dataMod->cnData,
                          QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                              .arg(table.TableName, columns.join(QLatin1Char(',')),
                                   QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        QElapsedTimer answered;
        answered.start();
        for (const TListEntry& entry : entries) {
            if (answer && answered.elapsed() >= kWebListAnswerMs) {
                if (!answer()) {
                    tableEmptied = false;
                    return store.Undo();
                }
                answered.restart();
            }
            try {
                insert.Reset();
                insert.BindAll(Kind == kDownloadThemes ? ThemeRow(entry) : LanguageRow(entry));
                insert.Step();
            } catch (const std::exception&) {
                insert.Reset();
                // The entries before it stay.
                if (Kind == kDownloadThemes) {
                    store.Commit();
                    return kWebListNotRead;
                }
                invalidEntry();
            }
            // A failure the engine answered by ending the transaction took the rows before with it.
            if (store.Lost()) {
                tableEmptied = false;
                return store.Undo();
            }
        }
        insert.Reset();
        if (!store.Commit()) {
            tableEmptied = false;
            return kWebListNotRead;
        }
    } catch (const std::exception&) {
        // The store, when there was one, has gone back to the list before.
        tableEmptied = false;
        return kWebListNotRead;
    }
    return kWebListRead;
}

QString ListFileName(const QString& URL) {
    const int slash = URL.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : URL.mid(slash + 1);
}
