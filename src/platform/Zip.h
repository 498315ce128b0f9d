#pragma once
// ZIP archives: list the members, read one member into memory, extract a whole archive into a folder.
//
// Member names come from outside (downloaded themes, packed skins), so extraction trusts none of them:
// every name must be a relative path whose segments are all plain names, and the whole path must stay
// inside the target folder. An archive with a single unsafe member is refused whole and nothing is
// written. Files are first written to a staging folder and only moved into place once every member has
// been read and checked, so a damaged archive leaves the target folder as it was.
//
// Archives are also trusted with nothing about their size: a member may inflate to a thousand times
// its packed size, and its header may claim less than it holds. Reading and extraction stop at the
// limits below (each member checked against its header while it inflates), so one small hostile file
// can neither fill the memory nor the disk.
//
// Paths and names are UTF-8. Errors come back as a text in `error`; nothing here throws.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What one archive may cost when it is read. An archive past any of them is refused whole, before
// anything is kept or written.
struct ZipLimits {
    std::uint64_t maxMemberSize = std::uint64_t{256} << 20; // bytes of one member, inflated
    std::uint64_t maxTotalSize = std::uint64_t{512} << 20;  // bytes of all members together, inflated
    std::uint64_t maxMembers = 10000;                       // entries, folders included
};

struct ZipMember {
    std::string name;         // as stored in the archive (UTF-8; "/" separates folders)
    std::uint64_t size = 0;   // uncompressed size in bytes
    bool isDirectory = false; // a folder entry (its name ends in "/")
};

// The members of the archive, in the archive's order. False (with the reason) when the file cannot be
// opened as a ZIP archive. The program extracts whole archives; the fuzz target and tests list them.
bool ZipListMembers(const std::string& archivePath, std::vector<ZipMember>& members, std::string& error);

// Reads the member named exactly `memberName` into `data`. False when the archive cannot be opened, the
// member is not there, its data is damaged (checksum) or not the size its header gives, or the member
// is larger than limits.maxMemberSize.
bool ZipReadMember(const std::string& archivePath, const std::string& memberName, std::string& data,
                   std::string& error, const ZipLimits& limits = ZipLimits());

// True when `memberName` may be written below a folder: not empty, not absolute, no drive letter, no
// ":" anywhere, "\" taken as a separator like "/", no empty, "." or ".." segment, no control characters,
// no segment ending in a dot or a blank, and no reserved device name ("CON", "NUL", "COM1", ...).
// A single trailing "/" (a folder entry) is allowed.
bool ZipIsSafeMemberName(const std::string& memberName);

// Extracts every member of the archive below `folder` (created when missing), keeping the members'
// relative folders and replacing files of the same name. Refused whole, with nothing written, when the
// archive cannot be opened, any member name is unsafe, any member is a symbolic link, a member would
// land on or below a symbolic link or clash with an existing entry of another kind, any member's
// data is damaged or not the size its header gives, or the archive is past one of the limits.
bool ZipExtractAll(const std::string& archivePath, const std::string& folder, std::string& error,
                   const ZipLimits& limits = ZipLimits());

// Extracts a theme archive into `parent`: its folders (`folderName`/..., maybe beside other folders)
// and the files at its top. The folder `folderName` is replaced whole when it is there; every other
// folder or file the archive holds must be new, so that nothing else that is there is ever written.
// Everything is unpacked whole into a staging folder inside parent (".unzip-" and a unique suffix)
// and moved into place by renames, the named folder first, all of it or nothing: when a later move
// fails, what went in comes out again and the old folder comes back. A folder that is there is
// swapped with its new self by one atomic exchange; where the file system cannot swap (nor rename
// with flags at all, as NFS, CIFS and many FUSE file systems), the old folder is first renamed into a
// keep folder inside parent (".unzip-old-" and a suffix), and the new one into its empty place.
// Whenever the program is stopped, each folder is its old self or its new self, never a mix; its
// place is empty only while a keep folder holds its old self, which the start-up cleanup
// (ZipRemoveStagingFolders) puts back. Refused as ZipExtractAll refuses, and when anything at the top
// of the archive exists already (but for the named folder, as a folder), when folderName is in the
// archive as a file, or when a name at its top begins like the staging folders.
bool ZipExtractFolder(const std::string& archivePath, const std::string& parent,
                      const std::string& folderName, std::string& error,
                      const ZipLimits& limits = ZipLimits());

// Removes the staging folders that extractions into `folder` left when the program was stopped during
// them, and puts a replaced folder back from its keep folder where its place was left empty; no
// folder's only copy is removed. Only while no extraction into `folder` runs.
void ZipRemoveStagingFolders(const std::string& folder);

} // namespace platform
