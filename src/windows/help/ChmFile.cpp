/*
 * Opens a compiled help file through chm_lib for the object's whole life and reads single stored
 * objects out of it whole, each by its path inside the file.
 */
#include "windows/help/ChmFile.h"

#include <QFile>
#include <chm_lib.h>

namespace {
// No page, style sheet or picture of a help file comes near this; a larger length is a damaged file.
constexpr LONGUINT64 kMaxObjectSize = 64ull * 1024 * 1024;
} // namespace

TChmFile::TChmFile(const QString& fileName) {
    m_file = chm_open(QFile::encodeName(fileName).constData());
}

TChmFile::~TChmFile() {
    if (m_file) chm_close(m_file);
}

std::optional<QByteArray> TChmFile::Read(const QString& path) const {
    if (!m_file || path.isEmpty()) return std::nullopt;
    QByteArray name = path.toUtf8();
    if (!name.startsWith('/')) name.prepend('/');
    // A name longer than the library's path limit is refused before the library is asked to
    // resolve it.
    if (name.size() > CHM_MAX_PATHLEN) return std::nullopt;
    chmUnitInfo unit{};
    if (chm_resolve_object(m_file, name.constData(), &unit) != CHM_RESOLVE_SUCCESS) return std::nullopt;
    // The size is checked before a buffer of that length is allocated.
    if (unit.length > kMaxObjectSize) return std::nullopt;
    QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    // An empty object is returned as an empty array, without a read.
    if (unit.length == 0) return data;
    const LONGINT64 read = chm_retrieve_object(m_file, &unit, reinterpret_cast<unsigned char*>(data.data()),
                                               0, static_cast<LONGINT64>(unit.length));
    // A short read gives nothing rather than part of a page.
    if (read != static_cast<LONGINT64>(unit.length)) return std::nullopt;
    return data;
}
