// A theme archive on arbitrary bytes, unpacked within the theme caps: every member the archive names
// lands below the target folder or the archive is refused whole with nothing written; nothing appears
// beside the target folder, no symbolic link is made, and the files stay within the caps.
#include "FuzzSupport.h"
#include "platform/Zip.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir dir;
    const QString archive = dir.path() + QStringLiteral("/theme.zip");
    const QString target = dir.path() + QStringLiteral("/themes");
    if (!WriteInput(archive, data, size)) return 0;
    QDir(dir.path()).mkpath(QStringLiteral("themes/existing"));
    QFile keep(target + QStringLiteral("/existing/keep.txt"));
    FUZZ_CHECK(keep.open(QIODevice::WriteOnly) && keep.write("kept") == 4);
    keep.close();
    const QStringList before = EntriesBelow(target);

    platform::ZipLimits limits; // the theme caps
    limits.maxMembers = 256;
    limits.maxMemberSize = std::uint64_t{32} << 20;
    limits.maxTotalSize = std::uint64_t{64} << 20;

    std::vector<platform::ZipMember> members;
    std::string error;
    const bool listed = platform::ZipListMembers(archive.toStdString(), members, error);
    for (const platform::ZipMember& m : members) {
        std::string content;
        if (platform::ZipReadMember(archive.toStdString(), m.name, content, error, limits))
            FUZZ_CHECK(content.size() <= limits.maxMemberSize);
    }

    const bool extracted =
        platform::ZipExtractAll(archive.toStdString(), target.toStdString(), error, limits);

    // Beside the target folder there is only the archive.
    if (FuzzPlanted()) { // a member written beside it
        QFile beside(dir.path() + QStringLiteral("/planted"));
        FUZZ_CHECK(beside.open(QIODevice::WriteOnly));
    }
    const QStringList around =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    FUZZ_CHECK(around == QStringList({QStringLiteral("theme.zip"), QStringLiteral("themes")}));
    const QStringList after = EntriesBelow(target);
    if (!extracted) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(listed);
    FUZZ_CHECK(members.size() <= limits.maxMembers);
    std::uint64_t total = 0;
    for (const QString& entry : after) {
        const QFileInfo info(target + QLatin1Char('/') + entry);
        FUZZ_CHECK(!info.isSymLink());
        FUZZ_CHECK(
            info.canonicalFilePath().startsWith(QFileInfo(target).canonicalFilePath() + QLatin1Char('/')));
        if (info.isFile()) {
            FUZZ_CHECK(static_cast<std::uint64_t>(info.size()) <= limits.maxMemberSize);
            if (entry != QLatin1String("existing/keep.txt")) total += static_cast<std::uint64_t>(info.size());
        }
    }
    FUZZ_CHECK(total <= limits.maxTotalSize);
    // Every member is safe by name and is there, with the content the archive holds.
    for (const platform::ZipMember& m : members) {
        FUZZ_CHECK(platform::ZipIsSafeMemberName(m.name));
        // "\" separates folders like "/".
        const QString relative = QString::fromStdString(m.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo info(target + QLatin1Char('/') + relative);
        FUZZ_CHECK(info.exists());
        if (!m.isDirectory && info.isFile()) {
            std::string content;
            if (platform::ZipReadMember(archive.toStdString(), m.name, content, error, limits)) {
                QFile file(info.filePath());
                FUZZ_CHECK(file.open(QIODevice::ReadOnly));
                // A later member of the same name replaces an earlier one, so only sizes that agree
                // can be compared.
                const QByteArray written = file.readAll();
                if (static_cast<size_t>(written.size()) == content.size())
                    FUZZ_CHECK(written == QByteArray::fromStdString(content));
            }
        }
    }
    return 0;
}
