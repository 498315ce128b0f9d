// What the web site's lists may hand the program: which names become files, which paths stay below a
// folder, which addresses stay on the site, how page values are escaped and which links are opened.
#include "WebLinkCases.h"
#include "core/web/WebSafety.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a name with whether IsPlainFileName accepts it. The refusals cover empty and dot
// names, separators, drive prefixes, a trailing dot or space, reserved device names with or
// without an extension, and control characters. CONSOLE.lng passes, which shows that only exact
// device names are refused and not longer names that begin with one.
TEST(WebSafety, PlainFileNames) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"german.lng", true},
        {"Deutsch (Schweiz).lng", true},
        {"a\"quote'.png", true},
        {"", false},
        {".", false},
        {"..", false},
        {"..\\..\\evil.dll", false},
        {"x/y.lng", false},
        {"C:evil.lng", false},
        {"evil.lng.", false},
        {"evil.lng ", false},
        {"CON", false},
        {"con.lng", false},
        {"LPT1.txt", false},
        {"COM9", false},
        {"CONSOLE.lng", true},
        {"tab\there", false},
        {"del\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
    // 255 characters pass and 256 fail, so the length bound sits exactly between them.
    EXPECT_TRUE(IsPlainFileName(QString(255, QLatin1Char('a'))));
    EXPECT_FALSE(IsPlainFileName(QString(256, QLatin1Char('a'))));
    // The NUL is inserted as QChar(0) because a C string would end at it; the name must be refused
    // for that character.
    EXPECT_FALSE(IsPlainFileName(QStringLiteral("nul") + QChar(0) + QStringLiteral(".png")));
}

// SafeRelativePath returns an accepted path with its backslashes turned into slashes, and an empty
// string otherwise. A dot segment, an empty segment, a trailing slash, a leading slash, a UNC
// prefix or a drive letter each make the result empty.
TEST(WebSafety, RelativePathsStayBelowTheirFolder) {
    const struct {
        const char* path;
        const char* safe;
    } cases[] = {
        {"flags/de.png", "flags/de.png"},
        {"files\\flags\\de.png", "files/flags/de.png"},
        {"de.png", "de.png"},
        {"../../Kelbo.exe", ""},
        {"flags/../../x.png", ""},
        {"flags/./x.png", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\x.png", ""},
        {"C:/Windows/x.png", ""},
        {"flags//x.png", ""},
        {"flags/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeRelativePath(QString::fromUtf8(c.path)), c.safe) << c.path;
}

// The accepted results show that SiteAddress appends the relative part to the base as it stands:
// "//evil.example/x" stays a path on the base host and "../files" is kept unresolved. It refuses
// relatives that would change the host or port when appended to a base without a trailing slash
// ("@", ".", a digit after the port). It also refuses a space, a file base and an empty base.
TEST(WebSafety, AddressesStayOnTheSite) {
    const struct {
        const char* base;
        const char* relative;
        const char* address; // "" when refused
    } cases[] = {
        {"http://127.0.0.1:8765/", "files/german.lng", "http://127.0.0.1:8765/files/german.lng"},
        {"http://127.0.0.1:8765/", "webservice/counter.php?id=7",
         "http://127.0.0.1:8765/webservice/counter.php?id=7"},
        {"http://127.0.0.1:8765/", "//evil.example/x", "http://127.0.0.1:8765///evil.example/x"},
        {"http://127.0.0.1:8765/site/", "../files/x.lng", "http://127.0.0.1:8765/site/../files/x.lng"},
        {"http://127.0.0.1:8765", "@evil.example/x.lng", ""},
        {"http://127.0.0.1", ".evil.example/x.lng", ""},
        {"http://127.0.0.1:8765", "0/x.lng", ""},
        {"http://127.0.0.1:8765/", "files/a b.lng", ""},
        {"file:///tmp/", "x.lng", ""},
        {"", "http://evil.example/x.lng", ""},
    };
    for (const auto& c : cases) {
        const QUrl url = SiteAddress(QString::fromUtf8(c.base), QString::fromUtf8(c.relative));
        // A refused address is an invalid QUrl and is compared as "", which lets the table mark
        // refusals with an empty string; FullyEncoded shows the exact encoded form.
        EXPECT_EQ((url.isValid() ? url.toString(QUrl::FullyEncoded) : QString()).toStdString(), c.address)
            << c.relative;
    }
}

// HtmlEscaped replaces the five characters that are special in HTML text and attributes. The two
// attribute helpers percent-encode instead and keep slashes, so a quote becomes %22 and cannot end
// the attribute. HtmlFileAttribute also turns an absolute path into a file URL.
TEST(WebSafety, PageValuesAreEscaped) {
    EXPECT_EQ(HtmlEscaped(QStringLiteral("<b>\"A\" & 'B'</b>")),
              "&lt;b&gt;&quot;A&quot; &amp; &#39;B&#39;&lt;/b&gt;");
    EXPECT_EQ(HtmlPathAttribute(QStringLiteral("flags/a\" onerror=\"x.png")),
              "flags/a%22%20onerror%3D%22x.png");
    EXPECT_EQ(HtmlPathAttribute(QStringLiteral("fl&gs/<x>.png")), "fl%26gs/%3Cx%3E.png");
    EXPECT_EQ(HtmlFileAttribute(QStringLiteral("/prog/cache/previews/a \"b\".png")),
              "file:///prog/cache/previews/a%20%22b%22.png");
}

TEST(WebSafety, OnlyWebAddressesAreOpened) {
    // Each entry of WebLinkCases() pairs a link with whether IsWebLink should allow it to be
    // opened.
    for (const WebLinkCase& c : WebLinkCases())
        EXPECT_EQ(IsWebLink(QString::fromUtf8(c.link)), c.opened) << c.link;
}

} // namespace
