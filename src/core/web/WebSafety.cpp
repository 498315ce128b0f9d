/*
 * Checks text that comes from the web site before it is used. IsPlainFileName is the base rule;
 * SafeRelativePath applies it to every segment of a path, and HtmlPathAttribute expects a path
 * that has already passed it. SiteAddress builds an address and keeps it only when IsOnSite
 * accepts it, which means the same scheme, host, port and user info as the base. The only shared
 * state is the static compiled regular expressions.
 */
#include "core/web/WebSafety.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The stem is the text before the first dot, trimmed and upper-cased, so " lpt1 .log" gives
// "LPT1". The anchored pattern means "CONSOLE" or "COM10" is not taken for a device.
bool IsDeviceName(const QString& name) {
    // Windows opens the device whatever the extension: "con.txt" is the console.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9]|LPT[0-9])$"));
    return device.match(stem).hasMatch();
}

bool SameSite(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1) &&
           a.userInfo() == b.userInfo();
}

bool IsHttp(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

bool IsPlainFileName(const QString& name) {
    // The length is counted in UTF-8 bytes, so 100 characters of three bytes each (300 bytes) are
    // refused.
    if (name.isEmpty() || name.toUtf8().size() > 255) return false;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // This refuses characters below 0x20 and DEL, as well as the three separators.
        if (u < 0x20 || u == 0x7f || u == '/' || u == '\\' || u == ':') return false;
    }
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) return false;
    return !IsDeviceName(name);
}

QString SafeRelativePath(const QString& path) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Empty parts are kept, so "/a", "a/" and "a//b" each carry an empty segment and fail; "a\b"
    // comes back as "a/b".
    const QStringList segments = path.split(separators);
    for (const QString& segment : segments)
        if (!IsPlainFileName(segment)) return QString();
    return segments.join(QLatin1Char('/'));
}

bool IsOnSite(const QString& base, const QUrl& address) {
    const QUrl site(base, QUrl::StrictMode);
    return site.isValid() && address.isValid() && IsHttp(site) && !site.host().isEmpty() &&
           SameSite(site, address);
}

QUrl SiteAddress(const QString& base, const QString& relative) {
    // Base and relative are joined as text, not resolved, so whatever relative holds can change
    // the host; IsOnSite then refuses any such result.
    const QUrl address(base + relative, QUrl::StrictMode);
    return IsOnSite(base, address) ? address : QUrl();
}

QString HtmlEscaped(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        case '\'':
            result += QLatin1String("&#39;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString HtmlPathAttribute(const QString& safeRelativePath) {
    QStringList encoded;
    for (const QString& segment : safeRelativePath.split(QLatin1Char('/')))
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return HtmlEscaped(encoded.join(QLatin1Char('/')));
}

QString HtmlFileAttribute(const QString& localFile) {
    return HtmlEscaped(QUrl::fromLocalFile(localFile).toString(QUrl::FullyEncoded));
}

bool IsWebLink(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && IsHttp(url) && !url.host().isEmpty() && !url.isLocalFile();
}
