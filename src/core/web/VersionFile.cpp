/*
 * Reads the update check's XML: it steps into the root, then into the root's first child, and
 * takes each element inside that through ReadWebElementText. A field already non-null is kept, so
 * the first element of each name wins. The rest of the document is then read through, so a fault
 * anywhere fails the read.
 */
#include "core/web/VersionFile.h"

#include "core/web/WebLists.h"

#include <QFile>
#include <QXmlStreamReader>

bool ReadVersionFile(const QString& fileName, TVersionInfo& info) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement()) return false; // the root
    if (!xml.readNextStartElement()) return false; // its first entry
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        const QString text = ReadWebElementText(xml, 3);
        if (xml.hasError()) return false;
        // The first element of each name counts.
        if (name == QLatin1String("version") && info.Version.isNull())
            info.Version = text.isNull() ? QStringLiteral("") : text;
        else if (name == QLatin1String("url") && info.Url.isNull())
            info.Url = text.isNull() ? QStringLiteral("") : text;
        else if (name == QLatin1String("comments") && info.Comments.isNull())
            info.Comments = text.isNull() ? QStringLiteral("") : text;
    }
    // The whole document must be well-formed.
    while (!xml.atEnd()) xml.readNext();
    return !xml.hasError();
}
