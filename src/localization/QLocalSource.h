#pragma once
// The program's language source: each language is a language file, opened while it is active.

#include "localization/QLocal.h"

#include <memory>

class TQLanguageSource : public TQFileLanguageSource {
    Q_OBJECT
public:
    explicit TQLanguageSource(QObject* owner = nullptr);
    ~TQLanguageSource() override;

    bool SortSections = false;

    // The open file; null while no language is open.
    TQLanguageFile* LanguageFile() const { return m_file.get(); }

    void OpenLanguage() override;
    void CloseLanguage() override;
    bool IsReadOnly() const override { return false; }
    QString ReadString(const QString& key, const QString& defaultValue) const override;
    void WriteString(const QString& key, const QString& text) override;
    // Empties the list and fills it with the current section's "key=value" pairs (decoded, empty
    // values left out), sorted when SortSections is set.
    void ReadSection(QStringList* list) const override;
    void WriteSection(QStringList* list) override;
    void EraseSection() override;
    void Clear() override;

private:
    std::unique_ptr<TQLanguageFile> m_file;
};
