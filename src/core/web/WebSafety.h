#pragma once
// What the maker's web site sends is outside input: names and paths from its lists become files in
// the program folder and addresses to fetch, and its texts go into HTML pages. These checks decide
// what may be used and in which form; whatever fails them is not used at all.

#include <QString>
#include <QUrl>

// True for a name that is one plain file name on every system the program runs on: not empty, at
// most 255 bytes, no "/", "\", ":" or control character, not "." or "..", no trailing dot or blank
// (Windows would drop them and land on another name), and no device name such as "CON" or "LPT1"
// (with or without an extension).
bool IsPlainFileName(const QString& name);

// A relative path of the site ("flags/de.png") as a path below a local folder: split at "/" and "\",
// every segment a plain file name (so no empty, "." or ".." segment, no leading separator, drive or
// host). Returns the segments joined with "/", or empty text when the path is not safe.
QString SafeRelativePath(const QString& path);

// The address of a file of the site: base followed by relative, as the lists mean it. Invalid
// (isValid() false) unless the result is a well-formed http or https address on the very scheme,
// host and port of base, so that no list entry can send a request elsewhere ("//other.host/x",
// "@other.host/x" after a base without its final "/").
QUrl SiteAddress(const QString& base, const QString& relative);

// True when address is a well-formed http or https address on the scheme, host and port of base.
bool IsOnSite(const QString& base, const QUrl& address);

// Text made safe for HTML, in element content and inside quoted attributes: & < > " ' escaped.
QString HtmlEscaped(const QString& text);

// A safe relative path (SafeRelativePath) as the value of a src attribute: each segment
// percent-encoded, the whole HTML-escaped.
QString HtmlPathAttribute(const QString& safeRelativePath);

// A local file as the value of a src attribute: its file: address, fully encoded, HTML-escaped.
QString HtmlFileAttribute(const QString& localFile);

// True when text is an address the program may hand to the user's web browser: a well-formed http or
// https address with a host. Anything else (file:, a program's path, a share, mailto:, javascript:)
// could run or open something on the user's machine.
bool IsWebLink(const QString& text);
