/*
 * Keeps one language file in memory for the active language: OpenLanguage loads it and
 * CloseLanguage drops it. Every read and write goes to the source's current section of that file.
 * A file that cannot be read is replaced by an empty one, so reads then return their defaults.
 * Writes first pass CheckWritable, and any operation with no file open does nothing.
 */
#include "localization/QLocalSource.h"

#include <QDebug>
#include <QDir>
#include <algorithm>

namespace {
void SortLines(QStringList& list) {
    // A stable, case-insensitive sort: "b=1","A=2" becomes "A=2","b=1", and lines that compare
    // equal keep their order.
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}
} // namespace

TQLanguageSource::TQLanguageSource(QObject* owner) : TQFileLanguageSource(owner) {}

TQLanguageSource::~TQLanguageSource() {
    if (ActiveLanguage() >= 0) CloseLanguage();
}

void TQLanguageSource::OpenLanguage() {
    // Resetting first means a failed open never leaves the previous file in place.
    m_file.reset();
    if (ActiveLanguage() < 0) return;
    const QString fileName = GetFileName(ActiveLanguage());
    try {
        m_file = std::make_unique<TQLanguageFile>(fileName);
    } catch (const EInOutError& e) {
        // A language file that cannot be read counts as a missing one: the program goes on in its
        // built-in texts instead of stopping half-way through its start.
        qWarning().noquote() << e.Message();
        // The empty file has no name.
        m_file = std::make_unique<TQLanguageFile>(QString());
    }
}

void TQLanguageSource::CloseLanguage() {
    m_file.reset();
}

QString TQLanguageSource::ReadString(const QString& key, const QString& defaultValue) const {
    // An empty key returns the default without looking at the file.
    if (!m_file || key.isEmpty()) return defaultValue;
    return m_file->ReadString(GetSection(), key, defaultValue);
}

void TQLanguageSource::WriteString(const QString& key, const QString& text) {
    CheckWritable();
    if (m_file && !key.isEmpty()) m_file->WriteString(GetSection(), key, text);
}

void TQLanguageSource::ReadSection(QStringList* list) const {
    if (!list || !m_file) return;
    list->clear();
    m_file->ReadSectionValues(GetSection(), *list);
    // Sorting happens after reading, so the file's own order is lost when SortSections is set.
    if (SortSections) SortLines(*list);
}

void TQLanguageSource::WriteSection(QStringList* list) {
    CheckWritable();
    if (!list || !m_file) return;
    if (SortSections) SortLines(*list);
    // For each line, the value written is the one on the line ListIndexOfName finds for that name.
    // Each WriteString rewrites the whole file, so a list of n lines writes the file n times.
    for (const QString& line : *list) {
        const QString name = ListName(line);
        const int first = ListIndexOfName(*list, name);
        m_file->WriteString(GetSection(), name, ListValue(first >= 0 ? (*list)[first] : line));
    }
}

void TQLanguageSource::EraseSection() {
    CheckWritable();
    // With no current section, nothing is erased.
    if (m_file && !GetSection().isEmpty()) m_file->EraseSection(GetSection());
}

void TQLanguageSource::Clear() {
    CheckWritable();
    if (m_file) m_file->Clear();
}
