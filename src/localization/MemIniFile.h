#pragma once
// The in-memory image of an INI-style text file as language files use it: read whole at creation,
// sections and keys matched without regard to case, the last of duplicate sections and keys found,
// comments only at the start of a line, and written back whole (CR LF lines, one empty line after
// each section) through a temporary file that replaces the old one only when complete.

#include "localization/QLocalUtils.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The largest file read as a language file. Complete translations are tens of kilobytes; a file far
// past this is not one, and reading it would only cost the memory and time of its size.
inline constexpr qint64 kLanguageFileSizeLimit = qint64{16} << 20;

class TMemIniFile {
public:
    struct Entry {
        bool HasKey = true;
        QString Key;
        QString Raw; // the value as it stands in the file; for a line without "=" the whole line
    };
    struct Section {
        QString Name;
        QList<Entry> Entries;
    };

    // Reads the file when the name is not empty and the file exists; otherwise the image starts
    // empty. A file that exists but cannot be read, or is larger than kLanguageFileSizeLimit, raises
    // EInOutError.
    explicit TMemIniFile(QString fileName);
    virtual ~TMemIniFile() = default;

    const QString& FileName() const { return m_fileName; }
    // The page the file's bytes were read in (from its FontCharSet; UTF-8 with a byte-order mark).
    const TQCodePage& CodePage() const { return m_codePage; }

    // The raw value of the last line of the key in the last section of that name.
    std::optional<QString> ReadRaw(const QString& section, const QString& key) const;
    // Sets the raw value in memory: a key written again keeps its place, a new one goes to the end of
    // its section, a new section to the end of the file.
    void WriteRaw(const QString& section, const QString& key, const QString& raw);
    // The keys of the section in file order (duplicates included).
    QStringList ReadSection(const QString& section) const;
    // Removes the (last) section of that name from memory.
    void RemoveSection(const QString& section);
    // Writes the whole image; raises EInOutError naming the file when it cannot be written.
    void UpdateFile();
    // Empties the image in memory only.
    void Clear() { m_sections.clear(); }

    // The whole image as read (tests compare it with the file).
    const QList<Section>& Sections() const { return m_sections; }
    // The file's text as UpdateFile writes it.
    QString ToText() const;

protected:
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);

private:
    QString m_fileName;
    TQCodePage m_codePage;
    bool m_utf8Bom = false;
    QList<Section> m_sections;
};

// Parses decoded text by the layout rules into sections.
QList<TMemIniFile::Section> ParseIniText(const QString& text);

// An ordinary profile read as a language listing needs it: no value decoding, the first section and
// key of the name found, one pair of enclosing quotes (" or ') removed. A file that is missing, cannot
// be read or is larger than kLanguageFileSizeLimit gives the default. The file is read line by line
// only as far as the value and the page of its texts (FontCharSet of the first "General Settings"
// section) are known, so a listing reads a few lines of each file, however large.
QString ReadProfileString(const QString& fileName, const QString& section, const QString& key,
                          const QString& defaultValue);
