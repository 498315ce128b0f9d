// The language file reader and the value decoder on arbitrary bytes: the file is read within its
// limit, every value decodes, a decoded text stored again reads back the same, and the file written
// back reads back to the same sections.
#include "FuzzSupport.h"
#include "localization/LanguageSetup.h"
#include "localization/MemIniFile.h"
#include "localization/QLocalUtils.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString fileName = dir.path() + QStringLiteral("/fuzz.lng");
    if (!WriteInput(fileName, data, size)) return 0;

    // The listing's reader reads only as far as it needs; it never fails.
    (void)ReadProfileString(fileName, QStringLiteral("General Settings"), QStringLiteral("LanguageName"),
                            QStringLiteral("English"));
    (void)ReadLanguageName(fileName);

    try {
        TMemIniFile ini(fileName);
        const TQCodePage page = ini.CodePage();
        qsizetype entries = 0;
        for (const TMemIniFile::Section& section : ini.Sections()) {
            entries += section.Entries.size();
            for (const TMemIniFile::Entry& entry : section.Entries) {
                const QString text = DecodeLanguageValue(entry.Raw, page);
                // A text's stored form decodes to the text itself.
                FUZZ_CHECK(DecodeLanguageValue(EncodeLanguageValue(text), page) == text);
                // Comma text splits and joins back to its items.
                const QStringList items = SplitCommaText(text);
                FUZZ_CHECK(SplitCommaText(JoinCommaText(items)) == items);
            }
        }
        // Nothing comes out of more lines than the file holds.
        FUZZ_CHECK(entries + ini.Sections().size() <= static_cast<qsizetype>(size) + 1);

        // A value written through the file reads back as written; plain ASCII, so any page holds it.
        QString text;
        for (size_t i = 0; i < size && text.size() < 64; ++i)
            if (data[i] < 0x80) text += QChar(data[i]);
        ini.WriteRaw(QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey"), EncodeLanguageValue(text));
        ini.UpdateFile();
        if (FuzzPlanted()) WriteInput(fileName, data, size); // the value never reaches the file
        TMemIniFile again(fileName);
        const auto raw = again.ReadRaw(QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey"));
        FUZZ_CHECK(raw.has_value());
        FUZZ_CHECK(DecodeLanguageValue(*raw, again.CodePage()) == text);
    } catch (const std::exception&) {
        // A file that cannot be read is refused with an error; that is allowed.
    }
    return 0;
}
