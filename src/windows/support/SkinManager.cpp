/*
 * Loads a skin archive and applies its style sheet to the running application. The setters store
 * the folder and name and, while a skin is applied, reapply at once. Apply reads skin.qss under a
 * tight size limit, unpacks the archive into a temporary folder, rewrites url() references into
 * that folder and sets the sheet. Restore puts back the sheet saved before the first skin and
 * removes the unpacked files. m_active, m_unskinnedSheet and m_unpacked change only after every
 * step of Apply has succeeded.
 */
#include "windows/support/SkinManager.h"

#include "core/Paths.h"
#include "platform/Zip.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtDebug>

namespace {

const QString kSkinExtension = QStringLiteral(".asz");
const char kSheetMember[] = "skin.qss";

// A skin is a style sheet and a few small pictures. Anything far larger is not a skin, and is never
// unpacked: a sheet of a megabyte already holds thousands of rules.
platform::ZipLimits SkinLimits() {
    platform::ZipLimits limits;
    // Limits of 16 MiB per member, 64 MiB in all and 2000 members.
    limits.maxMemberSize = 16u << 20;
    limits.maxTotalSize = 64u << 20;
    limits.maxMembers = 2000;
    return limits;
}

platform::ZipLimits SheetLimits() {
    platform::ZipLimits limits = SkinLimits();
    // Reading only the sheet, its member may hold at most 1 MiB.
    limits.maxMemberSize = 1u << 20;
    return limits;
}

QApplication* Application() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace

TsSkinManager::TsSkinManager(QObject* parent) : QObject(parent) {}

TsSkinManager::~TsSkinManager() {
    if (m_active) Restore();
}

void TsSkinManager::SetSkinDirectory(const QString& folder) {
    if (folder == m_skinDirectory) return;
    m_skinDirectory = folder;
    // A failed Apply leaves m_active and the previous skin in place, so Restore is needed to
    // return to the unskinned look.
    if (m_active && !Apply()) Restore();
}

void TsSkinManager::SetSkinName(const QString& name) {
    if (name == m_skinName) return;
    m_skinName = name;
    if (m_active && !Apply()) Restore();
}

void TsSkinManager::SetActive(bool active) {
    if (active == m_active) return;
    // A failed Apply leaves m_active false, so the manager stays off.
    if (active)
        Apply();
    else
        Restore();
}

QString TsSkinManager::SkinFileName(const QString& folder, const QString& name) {
    // The name comes from the settings and ends up in a path: it must name a file of the skin folder.
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:\\x00-\\x1f]"));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(forbidden) || folder.isEmpty())
        return QString();
    return IncludeTrailingPathDelimiter(folder) + name + kSkinExtension;
}

QString TsSkinManager::ResolveSheetUrls(const QString& sheet, const QString& folder) {
    // Group 1 is an optional quote that must also close the reference. Group 2 is the reference,
    // matched lazily: url('img/a.png') yields img/a.png.
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*(["']?)(.*?)\1\s*\))"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    QString result;
    qsizetype last = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString reference = match.captured(2).trimmed();
        QString replacement = match.captured(0);
        // Resource paths (":/...", "qrc:"), search-path prefixes ("name:file") and absolute paths stay.
        if (!reference.isEmpty() && !reference.contains(QLatin1Char(':')) &&
            !QDir::isAbsolutePath(reference)) {
            // Example: with root /tmp/x, img/a.png becomes url("/tmp/x/img/a.png"). ../../etc/p
            // cleans to /etc/p, which is outside the root, and becomes url("").
            const QString resolved = QDir::cleanPath(root + QLatin1Char('/') + reference);
            replacement = resolved.startsWith(root + QLatin1Char('/'))
                              ? QStringLiteral("url(\"%1\")").arg(resolved)
                              : QStringLiteral("url(\"\")");
        }
        // The text between matches is copied unchanged.
        result += QStringView(sheet).mid(last, match.capturedStart(0) - last);
        result += replacement;
        last = match.capturedEnd(0);
    }
    result += QStringView(sheet).mid(last);
    return result;
}

bool TsSkinManager::Apply() {
    auto fail = [this](const QString& reason) {
        m_lastError = reason;
        qWarning().noquote() << "Skin" << m_skinName << "not applied:" << reason;
        return false;
    };
    QApplication* app = Application();
    if (!app) return fail(QStringLiteral("no application to skin"));
    const QString file = SkinFileName(m_skinDirectory, m_skinName);
    if (file.isEmpty()) return fail(QStringLiteral("\"%1\" is not a skin name").arg(m_skinName));
    if (!QFileInfo(file).isFile()) return fail(QStringLiteral("%1 does not exist").arg(file));

    std::string sheet, error;
    // The sheet is read first, so an archive without a usable sheet fails before anything is
    // unpacked.
    if (!platform::ZipReadMember(file.toStdString(), kSheetMember, sheet, error, SheetLimits()))
        return fail(QString::fromStdString(error));
    auto unpacked = std::make_unique<QTemporaryDir>();
    if (!unpacked->isValid()) return fail(unpacked->errorString());
    if (!platform::ZipExtractAll(file.toStdString(), unpacked->path().toStdString(), error, SkinLimits()))
        return fail(QString::fromStdString(error));

    // Only the first activation saves the sheet. Reapplying while active keeps the unskinned sheet
    // rather than the previous skin's.
    if (!m_active) m_unskinnedSheet = app->styleSheet();
    const QString resolved = ResolveSheetUrls(QString::fromUtf8(sheet), unpacked->path());
    RestyleWindows([app, &resolved] { app->setStyleSheet(resolved); });
    // The previous skin's pictures go only once the new sheet no longer refers to them.
    m_unpacked = std::move(unpacked);
    m_active = true;
    m_lastError.clear();
    return true;
}

void TsSkinManager::Restore() {
    if (m_active) {
        if (QApplication* app = Application())
            RestyleWindows([app, this] { app->setStyleSheet(m_unskinnedSheet); });
    }
    // The files are removed after the sheet that used them has been replaced.
    m_unpacked.reset();
    m_active = false;
}
