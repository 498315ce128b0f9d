/*
 * Builds zip fixtures for the skin tests in two ways. WriteZip goes through libzip, stores every
 * member uncompressed and marks symlinks by their Unix mode. WriteDeflatedZip writes the archive
 * bytes by hand, so a member's declared size can differ from what its deflate data inflates to,
 * and a large member is built from one repeated compressed chunk. ListTree lists a folder so that
 * a test can compare what was unpacked. A failed gtest assertion returns from the helper early.
 */
#include "SkinsZipFixture.h"

#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

void WriteZip(const QString& path, const std::vector<ZipFixtureMember>& members) {
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when path already holds one.
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << "zip_open failed with " << code;
    for (const ZipFixtureMember& member : members) {
        zip_int64_t index = -1;
        // A name ending in '/' becomes a folder entry, and its data is ignored.
        if (!member.name.empty() && member.name.back() == '/') {
            index = zip_dir_add(archive, member.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // With freep 0 the buffer stays owned by member, and libzip reads it at zip_close,
            // while members is still alive.
            zip_source_t* source = zip_source_buffer(archive, member.data.data(), member.data.size(), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // libzip keeps a source only when the add succeeds, so on failure it is freed here.
            if (index < 0) zip_source_free(source);
        }
        ASSERT_GE(index, 0) << member.name << ": " << zip_strerror(archive);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
        if (member.symlink) {
            // 0120777 is the Unix mode of a symlink with every permission bit set. Unix readers
            // take it from the upper 16 bits of the external attributes, and the member's data is
            // then the link target.
            const zip_uint32_t mode = 0120777u << 16;
            ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                       ZIP_OPSYS_UNIX, mode),
                      0);
        }
    }
    // The archive is written to disk only here, at zip_close.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

std::vector<std::string> ListTree(const QString& folder) {
    std::vector<std::string> result;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QString relative = QDir(folder).relativeFilePath(it.filePath());
        // Folders get a trailing '/' but symlinks to folders do not. Sorting makes the list
        // independent of iteration order.
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) relative += QLatin1Char('/');
        result.push_back(relative.toStdString());
    }
    std::sort(result.begin(), result.end());
    return result;
}

namespace {

// Zip header fields are little-endian.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Raw deflate data of `count` bytes of `fill`, and its CRC-32.
std::pair<std::string, std::uint32_t> DeflateRepeated(char fill, std::uint64_t count) {
    // With 1 MiB chunks, 5 GiB of fill is one compressed chunk repeated 5120 times, so the
    // inflated bytes are never held in memory.
    constexpr std::uint64_t kChunk = 1u << 20;
    // A full flush leaves no reference to earlier data and ends on a byte boundary, so copies of one
    // flushed chunk follow each other as a valid stream.
    auto flushed = [fill](std::uint64_t length) {
        const std::string input(length, fill);
        z_stream z{};
        // Negative window bits give raw deflate, with no zlib header or trailer.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&z, length) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        z.avail_in = static_cast<uInt>(length);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        // The buffer is larger than deflateBound, so one call takes all the input. The stream is
        // never finished, so no final block is written.
        deflate(&z, Z_FULL_FLUSH);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(length)));
        return std::make_pair(out, crc);
    };
    std::string data;
    std::uint32_t crc = 0;
    const auto [chunk, chunkCrc] = flushed(kChunk);
    for (std::uint64_t i = 0; i < count / kChunk; ++i) {
        data += chunk;
        // crc32_combine gives the CRC of the inputs as if they were joined: two chunks give the
        // CRC of 2 MiB of fill.
        crc = static_cast<std::uint32_t>(crc32_combine(crc, chunkCrc, static_cast<z_off_t>(kChunk)));
    }
    if (const std::uint64_t rest = count % kChunk) {
        const auto [tail, tailCrc] = flushed(rest);
        data += tail;
        crc = static_cast<std::uint32_t>(crc32_combine(crc, tailCrc, static_cast<z_off_t>(rest)));
    }
    // An empty fixed-Huffman block with its final bit set ends the stream. When count is 0, it is
    // the whole stream.
    data += std::string("\x03\x00", 2); // an empty last block
    return {data, crc};
}

} // namespace

void WriteDeflatedZip(const QString& path, const std::vector<DeflatedFixtureMember>& members) {
    std::string archive, directory;
    for (const DeflatedFixtureMember& member : members) {
        const auto [data, crc] = DeflateRepeated(member.fill, member.inflatedSize);
        // A declaredSize of 0 means the true size. Any other value makes the headers claim a size
        // that the data does not inflate to.
        const std::uint64_t declared = member.declaredSize ? member.declaredSize : member.inflatedSize;
        // No zip64 records are written, so sizes and offsets must fit in 32 bits.
        ASSERT_LT(declared, 0xFFFFFFFFu);
        ASSERT_LT(archive.size() + data.size(), 0xFFFFFFFFu);
        const auto offset = static_cast<std::uint32_t>(archive.size());
        // One lambda writes both header kinds. The central form adds the made-by version and,
        // after the name length, the comment, disk, attributes and local header offset.
        auto header = [&](std::string& out, bool central) {
            Put32(out, central ? 0x02014b50 : 0x04034b50);
            if (central) Put16(out, 20); // made by
            Put16(out, 20);              // needed
            Put16(out, 0x0800);          // UTF-8 name
            Put16(out, 8);               // deflated
            Put16(out, 0);               // time
            Put16(out, 0x21);            // 1 Jan 1980
            Put32(out, crc);
            Put32(out, static_cast<std::uint32_t>(data.size()));
            Put32(out, static_cast<std::uint32_t>(declared));
            Put16(out, static_cast<std::uint32_t>(member.name.size()));
            Put16(out, 0); // extra field
            if (central) {
                Put16(out, 0); // comment
                Put16(out, 0); // disk
                Put16(out, 0); // internal attributes
                Put32(out, 0); // external attributes
                Put32(out, offset);
            }
            out += member.name;
        };
        header(archive, false);
        archive += data;
        // The central entry is built now, while crc, sizes and offset are at hand, and it is
        // appended after all local entries.
        header(directory, true);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // The end-of-central-directory record: disk numbers 0, the entry count on this disk and in
    // total, the directory's size and offset, and no comment.
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(members.size()));
    Put16(archive, static_cast<std::uint32_t>(members.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(archive.data(), static_cast<qint64>(archive.size())),
              static_cast<qint64>(archive.size()));
}
