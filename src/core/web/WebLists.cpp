#include "core/web/WebLists.h"

#include "core/Exceptions.h"
#include "core/SystemServices.h"
#include "core/data/uData.h"

#include <QDate>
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

bool ReadListDocument(const QByteArray& data, std::vector<TListEntry>& entries) {
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement()) return false;
    while (xml.readNextStartElement()) {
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
                const std::function<void()>& invalidEntry) {
    tableEmptied = false;
    // 1.
    if (FileName.isEmpty()) return 255;
    try {
        // 2. A list is read whole into memory: one far beyond any real list is not read at all.
        const qint64 size = FileSizeOf(FileName);
        if (size < 11) return 253;
        if (size > kMaxWebListSize) return 254;
        // 3. The whole document is read before the table is touched.
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly)) return 254;
        std::vector<TListEntry> entries;
        if (!ReadListDocument(file.readAll(), entries)) return 254;
        TTable& table = Kind == 2 ? dataMod->tabWebThemes : dataMod->tabWebLanguages;
        table.Close();
        table.Open();
        table.EmptyTable();
        tableEmptied = true;
        // 4.-5.
        for (const TListEntry& entry : entries) {
            try {
                table.Append();
                table.SetField(QStringLiteral("id"), SmallInt(Field(entry, "id")));
                if (Kind == 1) {
                    const QString name = Field(entry, "name");
                    if (name.isEmpty())
                        throw EDatabaseError(QStringLiteral("Field 'language' must have a value"));
                    table.SetField(QStringLiteral("language"), Sized(name, 100));
                    table.SetField(QStringLiteral("author"), Sized(Field(entry, "author"), 100));
                    table.SetField(QStringLiteral("file_size"), Sized(Field(entry, "size"), 50));
                    table.SetField(QStringLiteral("release_date"), ListDate(Field(entry, "date")));
                    table.SetField(QStringLiteral("url_flag"), Sized(Field(entry, "url_flag"), 1024));
                    const QString url = Sized(Field(entry, "url"), 1024);
                    table.SetField(QStringLiteral("url"), url);
                    table.SetField(QStringLiteral("filename"), ListFileName(url));
                    table.SetField(QStringLiteral("contact"), Sized(Field(entry, "contact"), 100));
                    table.SetField(QStringLiteral("comments"), Field(entry, "comments"));
                } else {
                    table.SetField(QStringLiteral("name"), Field(entry, "name"));
                    table.SetField(QStringLiteral("author"), Field(entry, "author"));
                    table.SetField(QStringLiteral("file_size"), Field(entry, "size"));
                    table.SetField(QStringLiteral("release_date"), ListDate(Field(entry, "date")));
                    table.SetField(QStringLiteral("url_preview"), Field(entry, "url_preview"));
                    table.SetField(QStringLiteral("url"), Field(entry, "url"));
                }
                table.Post();
            } catch (const std::exception&) {
                table.Cancel();
                if (Kind == 2) return 254;
                invalidEntry();
            }
        }
    } catch (const std::exception&) {
        return 254;
    }
    return 0;
}

QString ListFileName(const QString& URL) {
    const int slash = URL.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : URL.mid(slash + 1);
}
