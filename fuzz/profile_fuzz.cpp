// The theme file reader (theme.ini) on arbitrary bytes: it reads, a value written through the file
// reads back as written, writing it changes nothing else, and the text written reads back to itself.
#include "FuzzSupport.h"
#include "core/themes/ProfileFile.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString fileName = dir.path() + QStringLiteral("/theme.ini");
    if (!WriteInput(fileName, data, size)) return 0;
    try {
        TProfileFile profile(fileName);
        // The values the program reads keep reading the same after another key is written.
        const QString sections[] = {QStringLiteral("Calendar"), QStringLiteral("Theme"),
                                    QStringLiteral("Font")};
        const QString keys[] = {QStringLiteral("Name"), QStringLiteral("FontName"), QStringLiteral("Color")};
        std::optional<QString> before[3][3];
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 3; ++k) before[s][k] = profile.Read(sections[s], keys[k]);
        (void)profile.ReadInteger(QStringLiteral("Calendar"), QStringLiteral("Color"), 7);

        // Printable ASCII between two letters: nothing trimmed, no quotes to take off.
        QString value = QStringLiteral("v");
        for (size_t i = 0; i < size && value.size() < 64; ++i)
            if (data[i] >= 0x20 && data[i] < 0x7f) value += QChar(data[i]);
        value += QLatin1Char('v');
        profile.WriteString(QStringLiteral("Fuzz"), QStringLiteral("FuzzKey"), value);
        const QString text = profile.ToText();
        profile.UpdateFile();
        if (FuzzPlanted()) WriteInput(fileName, data, size); // the value never reaches the file

        TProfileFile again(fileName);
        FUZZ_CHECK(again.Read(QStringLiteral("Fuzz"), QStringLiteral("FuzzKey")) == value);
        FUZZ_CHECK(again.ToText() == text);
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 3; ++k)
                if (!(sections[s] == QLatin1String("Fuzz")))
                    FUZZ_CHECK(again.Read(sections[s], keys[k]) == before[s][k]);
    } catch (const std::exception&) {
    }
    return 0;
}
