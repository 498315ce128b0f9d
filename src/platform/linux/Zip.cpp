// ZIP archives over libzip. Plain standard C++ (no Qt), so the Windows build can take this file as it is.
#include "platform/Zip.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Names are decoded strictly by the format's rule: UTF-8 when the entry says so, code page 437 otherwise.
constexpr zip_flags_t kNameFlags = ZIP_FL_ENC_STRICT;

fs::path PathFromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Closes the archive when it goes out of scope (read-only, so discarding is all there is to do).
class Archive {
public:
    Archive(const std::string& path, std::string& error) {
        // No ZIP_CHECKCONS: archives from everyday tools (data descriptors, differing extra fields)
        // fail it, and every member's data is still checked against its checksum when read.
        int code = 0;
        m_zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
        if (!m_zip) {
            zip_error_t zipError;
            zip_error_init_with_code(&zipError, code);
            error = path + ": " + zip_error_strerror(&zipError);
            zip_error_fini(&zipError);
        }
    }
    ~Archive() {
        if (m_zip) zip_discard(m_zip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    explicit operator bool() const { return m_zip != nullptr; }
    zip_t* get() const { return m_zip; }
    std::string LastError() const { return zip_strerror(m_zip); }

private:
    zip_t* m_zip = nullptr;
};

struct Entry {
    zip_uint64_t index = 0;
    std::string name;     // as stored
    std::string relative; // "\" mapped to "/", without a trailing "/"
    std::uint64_t size = 0;
    bool isDirectory = false;
};

bool ReadEntries(const Archive& archive, std::vector<Entry>& entries, std::string& error) {
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) {
        error = archive.LastError();
        return false;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), kNameFlags);
        if (!name || zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), kNameFlags, &stat) != 0) {
            error = archive.LastError();
            return false;
        }
        Entry entry;
        entry.index = static_cast<zip_uint64_t>(i);
        entry.name = name;
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.relative = entry.name;
        std::replace(entry.relative.begin(), entry.relative.end(), '\\', '/');
        entry.isDirectory = !entry.relative.empty() && entry.relative.back() == '/';
        if (entry.isDirectory) entry.relative.pop_back();
        entries.push_back(std::move(entry));
    }
    return true;
}

bool IsSymbolicLink(const Archive& archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive.get(), index, 0, &opsys, &attributes) != 0) return false;
    constexpr zip_uint32_t kTypeMask = 0170000, kSymbolicLink = 0120000;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeMask) == kSymbolicLink;
}

// Reads one member, handing each block to `sink`. False (with the reason) on damaged data.
template <typename Sink>
bool ReadData(const Archive& archive, const Entry& entry, Sink&& sink, std::string& error) {
    zip_file_t* file = zip_fopen_index(archive.get(), entry.index, 0);
    if (!file) {
        error = entry.name + ": " + archive.LastError();
        return false;
    }
    std::array<char, 64 * 1024> buffer;
    std::uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            error = entry.name + ": " + zip_file_strerror(file);
            ok = false;
            break;
        }
        if (got == 0) break;
        total += static_cast<std::uint64_t>(got);
        // The header's size is what the limits were checked against: not a byte more is taken.
        if (total > entry.size) {
            error = entry.name + ": the data is longer than the archive says";
            ok = false;
            break;
        }
        if (!sink(buffer.data(), static_cast<std::size_t>(got))) {
            error = entry.name + ": cannot write the extracted data";
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    if (ok && total != entry.size) {
        error = entry.name + ": the data is shorter than the archive says";
        ok = false;
    }
    return ok;
}

std::string MiB(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

bool WithinMemberLimits(const std::string& archivePath, const std::vector<Entry>& entries,
                        const ZipLimits& limits, std::string& error) {
    if (entries.size() > limits.maxMembers) {
        error =
            archivePath + ": the archive holds more than " + std::to_string(limits.maxMembers) + " members";
        return false;
    }
    return true;
}

bool WithinSizeLimit(const std::string& archivePath, const Entry& entry, const ZipLimits& limits,
                     std::string& error) {
    if (entry.size > limits.maxMemberSize) {
        error = archivePath + ": the member " + entry.name + " is larger than " + MiB(limits.maxMemberSize);
        return false;
    }
    return true;
}

bool IsReservedDeviceName(std::string segment) {
    segment = segment.substr(0, segment.find('.'));
    std::transform(segment.begin(), segment.end(), segment.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const std::set<std::string> names = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return names.count(segment) > 0;
}

// The name of a folder that extraction writes into before anything is moved into place.
const std::string kStagingPrefix = ".unzip-";
// The name of a folder that keeps a replaced folder while its place is empty or holds the new one
// (where the file system cannot swap two folders in one step). It begins like the staging folders, so
// that no archive's folder is named like it either.
const std::string kKeepPrefix = ".unzip-old-";

bool IsStagingName(const std::string& name) {
    return name.compare(0, kStagingPrefix.size(), kStagingPrefix) == 0;
}

std::string UniqueSuffix() {
    std::random_device device;
    std::mt19937_64 engine(device());
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 12; ++i) suffix += digits[engine() % 36];
    return suffix;
}

// Checks where a member would land below `folder`: every existing step must be a real folder (never a
// symbolic link), and an existing final entry must be of the member's own kind.
bool CheckDestination(const fs::path& folder, const Entry& entry, std::string& error) {
    fs::path current = folder;
    const fs::path relative = PathFromUtf8(entry.relative);
    const auto last = std::prev(relative.end());
    for (auto it = relative.begin(); it != relative.end(); ++it) {
        current /= *it;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (ec || status.type() == fs::file_type::not_found) return true;
        if (status.type() == fs::file_type::symlink) {
            error = entry.name + ": the target " + Utf8FromPath(current) + " is a symbolic link";
            return false;
        }
        const bool wantFolder = it != last || entry.isDirectory;
        if (wantFolder ? status.type() != fs::file_type::directory
                       : status.type() != fs::file_type::regular) {
            error = entry.name + ": the target " + Utf8FromPath(current) + " is in the way";
            return false;
        }
    }
    return true;
}

// Reads the member list and checks all of it before anything is written: the limits (each member is
// held to its header's size while it is read), the names, no links, no member twice, no name both a
// file and a folder. `files` and `folders` get the relative paths to make.
bool CheckArchive(const std::string& archivePath, const Archive& archive, const ZipLimits& limits,
                  std::vector<Entry>& entries, std::set<std::string>& files, std::set<std::string>& folders,
                  std::string& error) {
    if (!ReadEntries(archive, entries, error)) return false;
    if (!WithinMemberLimits(archivePath, entries, limits, error)) return false;
    std::uint64_t total = 0;
    for (const Entry& entry : entries) {
        if (!WithinSizeLimit(archivePath, entry, limits, error)) return false;
        total += entry.size;
        if (total > limits.maxTotalSize) {
            error = archivePath + ": the members together are larger than " + MiB(limits.maxTotalSize);
            return false;
        }
    }
    for (const Entry& entry : entries) {
        if (!ZipIsSafeMemberName(entry.name)) {
            error = archivePath + ": unsafe member name \"" + entry.name + "\"";
            return false;
        }
        if (IsSymbolicLink(archive, entry.index)) {
            error = archivePath + ": the member " + entry.name + " is a symbolic link";
            return false;
        }
        if (entry.isDirectory) {
            folders.insert(entry.relative);
        } else if (!files.insert(entry.relative).second) {
            error = archivePath + ": the member " + entry.name + " is stored twice";
            return false;
        }
        for (std::size_t slash = entry.relative.find('/'); slash != std::string::npos;
             slash = entry.relative.find('/', slash + 1))
            folders.insert(entry.relative.substr(0, slash));
    }
    for (const std::string& file : files) {
        if (folders.count(file)) {
            error = archivePath + ": " + file + " is both a file and a folder";
            return false;
        }
    }
    return true;
}

// A new, empty staging folder inside `folder` (its name `prefix` and a unique suffix); empty when none
// can be made.
fs::path NewStagingFolder(const fs::path& folder, std::error_code& ec,
                          const std::string& prefix = kStagingPrefix) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const fs::path candidate = folder / PathFromUtf8(prefix + UniqueSuffix());
        if (fs::create_directory(candidate, ec)) return candidate;
    }
    return {};
}

// Writes one member's data into a new file.
bool WriteMember(const Archive& archive, const Entry& entry, const fs::path& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = Utf8FromPath(file) + ": cannot create the file";
        return false;
    }
    const bool ok = ReadData(
        archive, entry,
        [&](const char* bytes, std::size_t length) {
            out.write(bytes, static_cast<std::streamsize>(length));
            return static_cast<bool>(out);
        },
        error);
    out.close();
    if (ok && !out) error = Utf8FromPath(file) + ": cannot write the file";
    return ok && out;
}

// The folder extraction writes into, made when it is missing; false (with the reason) when it cannot
// be made or is no folder.
bool MakeFolder(const fs::path& folder, const std::string& name, std::string& error) {
    std::error_code ec;
    if (!fs::exists(folder, ec) && !fs::create_directories(folder, ec)) {
        error = name + ": " + ec.message();
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        error = name + ": not a folder";
        return false;
    }
    return true;
}

// True when a rename was refused for its flags: a file system that takes none (NFS, CIFS, many FUSE
// ones) answers them with EINVAL, a kernel without renameat2 with ENOSYS.
bool FlagsUnsupported(const std::error_code& ec) {
    return ec == std::errc::invalid_argument || ec == std::errc::function_not_supported ||
           ec == std::errc::operation_not_supported;
}

// A plain rename, as every file system has it.
bool PlainRename(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    ec = std::error_code(errno, std::generic_category());
    return false;
}

// Renames a folder or file to a name that must not exist yet: never onto an existing folder, even an
// empty one. Where the file system takes no flags, the name is checked first and then renamed plainly
// (which could replace only an empty folder made in between).
bool RenameNew(const fs::path& from, const fs::path& to, std::error_code& ec) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    ec = std::error_code(errno, std::generic_category());
    if (!FlagsUnsupported(ec)) return false;
#endif
    if (fs::exists(fs::symlink_status(to, ec))) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    ec.clear();
    return PlainRename(from, to, ec);
}

// Swaps two existing folders in one step, so that each name always names a whole folder. A file
// system that cannot swap refuses, and both stay as they are.
bool Exchange(const fs::path& a, const fs::path& b, std::error_code& ec) {
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
    ec = std::error_code(errno, std::generic_category());
#else
    ec = std::make_error_code(std::errc::operation_not_supported);
#endif
    return false;
}

// Puts each folder of a keep folder back into its place in `parent` where that place is empty, and
// removes the keep folder unless it still holds a folder's only copy (one that could not be put back).
void PutBackKept(const fs::path& parent, const fs::path& keep) {
    std::error_code ec;
    std::vector<fs::path> kept;
    for (fs::directory_iterator it(keep, ec), end; !ec && it != end; it.increment(ec))
        kept.push_back(it->path());
    if (ec) return;
    bool onlyCopyLeft = false;
    for (const fs::path& folder : kept) {
        const fs::path place = parent / folder.filename();
        std::error_code status;
        const fs::file_type type = fs::symlink_status(place, status).type();
        // Where the place cannot be told empty or taken, the folder is kept.
        if (type == fs::file_type::none ||
            (type == fs::file_type::not_found && !PlainRename(folder, place, ec)))
            onlyCopyLeft = true;
    }
    if (!onlyCopyLeft) fs::remove_all(keep, ec);
}

// Moves the folders and files of an archive's top from the staging folder into their places in
// `parent`, all of them or none: the folder that is there (at most one) is replaced by its new self
// and comes back when a later move fails. The replaced folder is swapped with its new self in one
// step where the file system can; elsewhere it is first renamed into a keep folder and the new one
// renamed into the empty place. Should the program stop between the two, the start-up cleanup puts
// the old folder back from the keep folder; no step removes a folder's only copy.
class TopMoves {
public:
    TopMoves(const fs::path& parent, const fs::path& staging) : m_parent(parent), m_staging(staging) {}
    TopMoves(const TopMoves&) = delete;
    TopMoves& operator=(const TopMoves&) = delete;
    ~TopMoves() {
        std::error_code ignored;
        fs::remove_all(m_staging, ignored);
        if (!m_keep.empty()) PutBackKept(m_parent, m_keep);
    }

    // Moves `top` into its place, replacing the folder that is there when `replace`.
    bool Move(const std::string& top, bool replace, std::error_code& ec) {
        const fs::path staged = m_staging / PathFromUtf8(top);
        const fs::path place = m_parent / PathFromUtf8(top);
        if (!replace) {
            if (!RenameNew(staged, place, ec)) return false;
            m_added.push_back(place);
            return true;
        }
        m_replaced = place;
        if (Exchange(staged, place, ec)) {
            // The staging folder holds the old folder now, and its place the new one.
            m_oldCopy = staged;
            return true;
        }
        // A refused swap, or the old folder moved aside and the new one refused, leaves the old
        // folder (the keep folder's is put back by the destructor).
        if (!FlagsUnsupported(ec) || !KeepOldFolder(ec)) return false;
        return RenameNew(staged, place, ec);
    }

    // Takes back what the moves so far have done: the new folders and files go back into staging, and
    // the replaced folder's old self comes back into its place.
    void TakeBack() {
        std::error_code ignored;
        for (const fs::path& place : m_added)
            if (!PlainRename(place, m_staging / place.filename(), ignored)) fs::remove_all(place, ignored);
        m_added.clear();
        if (m_oldCopy.empty()) return;
        const fs::path aside = m_staging / m_replaced.filename();
        // Swapped: swapped back, or else the old folder goes into the keep folder first.
        if (m_oldCopy == aside &&
            (Exchange(m_oldCopy, m_replaced, ignored) || !KeepOldFolder(ignored, aside)))
            return;
        // The new folder goes aside; the destructor puts the old one back into the empty place.
        PlainRename(m_replaced, aside, ignored);
    }

private:
    // Renames the replaced folder's old self (at `from`, its place when empty) into a keep folder.
    bool KeepOldFolder(std::error_code& ec, fs::path from = {}) {
        if (m_keep.empty()) m_keep = NewStagingFolder(m_parent, ec, kKeepPrefix);
        if (m_keep.empty()) return false;
        const fs::path kept = m_keep / m_replaced.filename();
        if (!PlainRename(from.empty() ? m_replaced : from, kept, ec)) return false;
        m_oldCopy = kept;
        return true;
    }

    const fs::path m_parent, m_staging;
    fs::path m_keep;               // the keep folder, once one is made
    fs::path m_replaced;           // the place of the folder that is replaced
    fs::path m_oldCopy;            // where its old self is while the new one is in its place
    std::vector<fs::path> m_added; // the places of the new folders and files moved in
};

} // namespace

bool ZipIsSafeMemberName(const std::string& memberName) {
    std::string name = memberName;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name.back() == '/') name.pop_back();
    if (name.empty() || name.front() == '/') return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ':') return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string segment = name.substr(start, end - start);
        // Covers "." and "..", and names Windows would silently shorten into another name.
        if (segment.empty() || segment.back() == '.' || segment.back() == ' ') return false;
        if (IsReservedDeviceName(segment)) return false;
        start = end + 1;
    }
    return true;
}

bool ZipListMembers(const std::string& archivePath, std::vector<ZipMember>& members, std::string& error) {
    members.clear();
    Archive archive(archivePath, error);
    if (!archive) return false;
    std::vector<Entry> entries;
    if (!ReadEntries(archive, entries, error)) return false;
    for (const Entry& entry : entries) members.push_back({entry.name, entry.size, entry.isDirectory});
    return true;
}

bool ZipReadMember(const std::string& archivePath, const std::string& memberName, std::string& data,
                   std::string& error, const ZipLimits& limits) {
    data.clear();
    Archive archive(archivePath, error);
    if (!archive) return false;
    std::vector<Entry> entries;
    if (!ReadEntries(archive, entries, error)) return false;
    if (!WithinMemberLimits(archivePath, entries, limits, error)) return false;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == memberName; });
    if (found == entries.end() || found->isDirectory) {
        error = archivePath + ": the archive holds no file " + memberName;
        return false;
    }
    if (!WithinSizeLimit(archivePath, *found, limits, error)) return false;
    std::string result;
    result.reserve(static_cast<std::size_t>(found->size));
    const bool ok = ReadData(
        archive, *found,
        [&](const char* bytes, std::size_t length) {
            result.append(bytes, length);
            return true;
        },
        error);
    if (ok) data = std::move(result);
    return ok;
}

bool ZipExtractAll(const std::string& archivePath, const std::string& folder, std::string& error,
                   const ZipLimits& limits) {
    Archive archive(archivePath, error);
    if (!archive) return false;
    std::vector<Entry> entries;
    std::set<std::string> files, folders;
    if (!CheckArchive(archivePath, archive, limits, entries, files, folders, error)) return false;

    const fs::path target = PathFromUtf8(folder);
    for (const Entry& entry : entries)
        if (!CheckDestination(target, entry, error)) return false;

    std::error_code ec;
    const bool targetExisted = fs::exists(target, ec);
    if (!MakeFolder(target, folder, error)) return false;

    // The data goes to a staging folder beside the final places (same file system, so the moves below
    // are renames), and only when every member has been read whole is anything moved into place.
    const fs::path staging = NewStagingFolder(target, ec);
    auto cleanUp = [&] {
        std::error_code ignored;
        if (!staging.empty()) fs::remove_all(staging, ignored);
        if (!targetExisted) fs::remove_all(target, ignored);
    };
    if (staging.empty()) {
        error = folder + ": cannot create a staging folder: " + ec.message();
        cleanUp();
        return false;
    }

    std::map<std::string, fs::path> staged; // relative name -> staged file
    for (const Entry& entry : entries) {
        if (entry.isDirectory) continue;
        const fs::path stagedFile = staging / std::to_string(staged.size());
        if (!WriteMember(archive, entry, stagedFile, error)) {
            cleanUp();
            return false;
        }
        staged[entry.relative] = stagedFile;
    }

    for (const std::string& relative : folders) {
        fs::create_directories(target / PathFromUtf8(relative), ec);
        if (ec) {
            error = folder + "/" + relative + ": " + ec.message();
            cleanUp();
            return false;
        }
    }
    for (const auto& [relative, stagedFile] : staged) {
        fs::rename(stagedFile, target / PathFromUtf8(relative), ec);
        if (ec) {
            error = folder + "/" + relative + ": " + ec.message();
            std::error_code ignored;
            fs::remove_all(staging, ignored);
            return false;
        }
    }
    fs::remove_all(staging, ec);
    return true;
}

bool ZipExtractFolder(const std::string& archivePath, const std::string& parent,
                      const std::string& folderName, std::string& error, const ZipLimits& limits) {
    if (!ZipIsSafeMemberName(folderName) || folderName.find_first_of("/\\") != std::string::npos) {
        error = "\"" + folderName + "\" is no folder name";
        return false;
    }
    Archive archive(archivePath, error);
    if (!archive) return false;
    std::vector<Entry> entries;
    std::set<std::string> files, folders;
    if (!CheckArchive(archivePath, archive, limits, entries, files, folders, error)) return false;

    // The folders and files at the archive's top are what is moved into place; the named one is a
    // folder, and none is named like the staging folders that the next start removes.
    std::set<std::string> tops;
    for (const Entry& entry : entries) {
        const std::size_t slash = entry.relative.find('/');
        const std::string top = entry.relative.substr(0, slash);
        if (slash == std::string::npos && !entry.isDirectory && top == folderName) {
            error = archivePath + ": the member " + entry.name + " is no folder";
            return false;
        }
        if (IsStagingName(top)) {
            error = archivePath + ": the member " + entry.name + " is named like a staging folder";
            return false;
        }
        tops.insert(top);
    }
    // The named folder may be there, as a folder, and is replaced; any other must be new.
    const fs::path target = PathFromUtf8(parent);
    std::set<std::string> there;
    for (const std::string& top : tops) {
        const fs::path place = target / PathFromUtf8(top);
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(place, ec).type();
        if (type == fs::file_type::not_found) continue;
        if (top != folderName || type != fs::file_type::directory) {
            error = Utf8FromPath(place) + ": it exists already";
            return false;
        }
        there.insert(top);
    }
    if (!MakeFolder(target, parent, error)) return false;

    // The folders are made whole in a staging folder beside their places before any is moved; the
    // staging folder goes when the moves end, whatever their outcome.
    std::error_code ec;
    const fs::path staging = NewStagingFolder(target, ec);
    if (staging.empty()) {
        error = parent + ": cannot create a staging folder: " + ec.message();
        return false;
    }
    TopMoves moves(target, staging);
    for (const std::string& relative : folders) {
        fs::create_directories(staging / PathFromUtf8(relative), ec);
        if (ec) {
            error = parent + "/" + relative + ": " + ec.message();
            return false;
        }
    }
    for (const Entry& entry : entries)
        if (!entry.isDirectory && !WriteMember(archive, entry, staging / PathFromUtf8(entry.relative), error))
            return false;
    // The named folder first, so that a refused swap leaves everything as it was, and the archive's
    // other folders and files never go in without it.
    std::vector<std::string> order(tops.begin(), tops.end());
    std::stable_partition(order.begin(), order.end(),
                          [&](const std::string& top) { return top == folderName; });
    for (const std::string& top : order) {
        if (!moves.Move(top, there.count(top) > 0, ec)) {
            error = Utf8FromPath(target / PathFromUtf8(top)) + ": " + ec.message();
            moves.TakeBack();
            return false;
        }
    }
    return true;
}

void ZipRemoveStagingFolders(const std::string& folder) {
    const fs::path parent = PathFromUtf8(folder);
    std::error_code ec;
    std::vector<fs::path> staging;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
        if (IsStagingName(Utf8FromPath(it->path().filename()))) staging.push_back(it->path());
    for (const fs::path& path : staging) {
        std::error_code ignored;
        // Only folders: a link of that name is never followed.
        if (fs::symlink_status(path, ignored).type() != fs::file_type::directory) continue;
        // A keep folder holds a replaced folder whose place may have been left empty.
        if (Utf8FromPath(path.filename()).compare(0, kKeepPrefix.size(), kKeepPrefix) == 0)
            PutBackKept(parent, path);
        else
            fs::remove_all(path, ignored);
    }
}

} // namespace platform
