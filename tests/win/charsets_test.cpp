// The character sets a font face offers, as the system's font enumeration reports them.
#include "platform/FontCharsets.h"

#include <windows.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

int CALLBACK FirstFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM found) {
    // A scalable face with a Western set, as every Latin font the program offers has.
    if ((type & TRUETYPE_FONTTYPE) && font->lfCharSet == ANSI_CHARSET && font->lfFaceName[0] != L'@') {
        *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
        return 0;
    }
    return 1;
}

std::string AnyLatinFace() {
    std::wstring face;
    const HDC dc = GetDC(nullptr);
    LOGFONTW all = {};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &all, FirstFace, reinterpret_cast<LPARAM>(&face), 0);
    ReleaseDC(nullptr, dc);
    char narrow[LF_FACESIZE * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, face.c_str(), -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

TEST(FontCharsetsTest, InstalledFaceReportsItsSetsAndUnknownFacesNone) {
    const std::string face = AnyLatinFace();
    ASSERT_FALSE(face.empty()) << "Wine finds no TrueType font";
    const std::vector<int> charsets = platform::FontCharsets(face);
    ASSERT_FALSE(charsets.empty()) << face;
    EXPECT_NE(std::find(charsets.begin(), charsets.end(), ANSI_CHARSET), charsets.end()) << face;
    for (const int charset : charsets) {
        EXPECT_GE(charset, 0);
        EXPECT_LE(charset, 255);
    }
    EXPECT_TRUE(platform::FontCharsets("No Such Face 1234").empty());
    EXPECT_TRUE(platform::FontCharsets("").empty());
    // Longer than the face-name field: no installed face has such a name.
    EXPECT_TRUE(platform::FontCharsets(face + std::string(40, 'x')).empty());
}

} // namespace
