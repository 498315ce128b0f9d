#pragma once
// Plain routines of the localization layer: the stored form of language-file values, comma text
// (the list form inside values), keys of window properties, tree-node texts, the character-set
// table and the code page a language file's bytes are read in.

#include "core/Exceptions.h"
#include "core/TrimControls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QObject;
class QTreeWidget;

// The error of the localization layer: a message and nothing else.
class EQLocalError : public Exception {
public:
    using Exception::Exception;
};

// Character sets a language names in "General Settings" FontCharSet.
inline constexpr int DEFAULT_CHARSET = 1;

// The code page the bytes of a language file are in. Single-byte pages use a table; the East Asian
// pages go through the system's converters.
class TQCodePage {
public:
    // The page for a character set (ANSI, DEFAULT and SYMBOL read as Windows-1252).
    static TQCodePage ForCharset(int charset);
    static TQCodePage Utf8();
    static TQCodePage Windows1252() { return ForCharset(DEFAULT_CHARSET); }

    QString Decode(const QByteArray& bytes) const;
    // Characters the page cannot hold are written as "?".
    QByteArray Encode(const QString& text) const;
    // The character one byte stands for (a "#" code of 128 or more means a byte of this page).
    QString DecodeByte(unsigned char byte) const;
    const char* Name() const { return m_name; }
    bool IsUtf8() const { return m_utf8; }

private:
    const char* m_name = "windows-1252";
    bool m_utf8 = false;
};

// "Name" -> number by the character-set table (upper-cased, whole name); unknown -> DEFAULT_CHARSET.
int CharsetFromName(const QString& name);
// Number -> "NAME_CHARSET"; a number not in the table -> "DEFAULT_CHARSET".
QString CharsetToName(int charset);

// The stored form of a text: quoted, inner quotes doubled, control characters as "#" codes.
QString EncodeLanguageValue(const QString& text);
// The text of a stored (or plain) value; codes of 128 and more are bytes of the given page.
QString DecodeLanguageValue(const QString& value, const TQCodePage& page = TQCodePage::Windows1252());

// Comma text: the list form of values.
QString JoinCommaText(const QStringList& items);
QStringList SplitCommaText(const QString& text);

// The path of a component under its window: its name, or the root's name for the root; empty for
// an unnamed component. Every named object below a window belongs to that window directly, whatever
// widget holds it, so no parent names take part.
QString GetComponentPath(const QObject* component, const QObject* root);
// The key of a property: the path alone for the window's own property, else "component.path".
QString GetPropertyKey(const QObject* component, const QObject* root, const QString& propertyPath);
// The texts of every node of a tree in pre-order, as comma text; node i takes item i on the way back.
QString GetTreeNodesText(const QTreeWidget* tree);
void SetTreeNodesText(QTreeWidget* tree, const QString& text);

// "name=value" lines, the form of Originals and of a read section.
QString ListName(const QString& line);
QString ListValue(const QString& line);
// Index of the first line whose name equals the given one without regard to case; -1 when none.
int ListIndexOfName(const QStringList& list, const QString& name);
// Replaces the value of the first line of that name, or appends a line.
void ListSetValue(QStringList& list, const QString& name, const QString& value);
// Whether the list holds the text without regard to case.
bool ListContains(const QStringList& list, const QString& text);
