#include "platform/FontCharsets.h"

#include "platform/win/WinText.h"

#include <cwchar>

namespace platform {

namespace {

int CALLBACK CollectCharset(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
    reinterpret_cast<std::vector<int>*>(list)->push_back(font->lfCharSet);
    return 1;
}

} // namespace

std::vector<int> FontCharsets(const std::string& faceName) {
    std::vector<int> charsets;
    const std::wstring face = win::Widen(faceName);
    // The face-name field holds LF_FACESIZE - 1 characters; a longer name is no installed face, and
    // cutting it could name another one.
    if (face.empty() || face.size() >= LF_FACESIZE) return charsets;
    const HWND desktop = GetDesktopWindow();
    const HDC dc = GetDC(desktop);
    if (!dc) return charsets;
    LOGFONTW font = {};
    std::wmemcpy(font.lfFaceName, face.c_str(), face.size());
    font.lfCharSet = DEFAULT_CHARSET; // every character set of the face
    EnumFontFamiliesExW(dc, &font, CollectCharset, reinterpret_cast<LPARAM>(&charsets), 0);
    ReleaseDC(desktop, dc);
    return charsets;
}

} // namespace platform
