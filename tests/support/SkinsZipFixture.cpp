#include "SkinsZipFixture.h"

#include <QDirIterator>
#include <algorithm>
#include <gtest/gtest.h>
#include <zip.h>

void WriteZip(const QString& path, const std::vector<ZipFixtureMember>& members) {
    int code = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << "zip_open failed with " << code;
    for (const ZipFixtureMember& member : members) {
        zip_int64_t index = -1;
        if (!member.name.empty() && member.name.back() == '/') {
            index = zip_dir_add(archive, member.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(archive, member.data.data(), member.data.size(), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) zip_source_free(source);
        }
        ASSERT_GE(index, 0) << member.name << ": " << zip_strerror(archive);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
        if (member.symlink) {
            const zip_uint32_t mode = 0120777u << 16;
            ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                       ZIP_OPSYS_UNIX, mode),
                      0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

std::vector<std::string> ListTree(const QString& folder) {
    std::vector<std::string> result;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QString relative = QDir(folder).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) relative += QLatin1Char('/');
        result.push_back(relative.toStdString());
    }
    std::sort(result.begin(), result.end());
    return result;
}
