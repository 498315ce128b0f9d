#pragma once
// A profile file (INI text) read and written the way the system's profile functions treat one, for the
// calendar themes' "theme.ini": sections and keys are found without regard to case, the first of
// duplicate sections and keys is the one found, a value is trimmed and one pair of enclosing quotes
// (" or ') is taken off. Writing a key changes only that key's line, adds a missing key at the end of
// its section or a missing section at the end of the file, and leaves every other line as it was:
// other sections and keys, comments and blank lines.
//
// The text is read as UTF-8 when its bytes are valid UTF-8 (a leading byte-order mark is kept) and as
// Windows-1252 otherwise, the code page of theme files made on Windows. It is written back in the
// same encoding, or in UTF-8 when the text now holds characters Windows-1252 lacks.

#include <QString>
#include <QStringList>
#include <optional>

// The largest theme file read: real ones are a few kilobytes.
inline constexpr qint64 kMaxProfileFileSize = qint64{1} << 20;

class TProfileFile {
public:
    // Reads the file when it exists; a missing file reads as empty. A file that exists but cannot be
    // read, or is larger than kMaxProfileFileSize, raises EInOutError.
    explicit TProfileFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    // The value of the first key of that name in the first section of that name; nothing when absent.
    std::optional<QString> Read(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A decimal number, or a hexadecimal one after "0x"; the default when absent or not a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer; anything but 0 is true. The default when absent or not a number.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Sets a value in memory (UpdateFile writes it). Line breaks in the value are left out, so a value
    // can never add lines of its own to the file. A value that reading would trim or unquote is
    // written in double quotes, so that it reads back as it was given; any other is written as is.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Writes the file whole through a temporary file that replaces it only once complete and on the
    // disk. The folder must exist; a file marked read-only is not replaced. Raises EInOutError
    // "Unable to write to %s".
    void UpdateFile();

    // The text UpdateFile writes.
    QString ToText() const;

    // The number a profile value stands for, as ReadInteger reads it.
    static std::optional<int> ParseInteger(const QString& value);

private:
    struct Found {
        int Section = -1; // line index of the section header
        int End = -1;     // one past the section's last line
    };
    Found FindSection(const QString& section) const;
    int FindKey(const Found& section, const QString& key) const;

    QString m_fileName;
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_utf8 = true;
    bool m_bom = false;
};
