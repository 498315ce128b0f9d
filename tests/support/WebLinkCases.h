#pragma once
// Links the web site may hand the program (a new version's download page, say), and whether the program
// opens each: web addresses only. The rule's own test and the windows that open such links share them.

#include <vector>

struct WebLinkCase {
    const char* link;
    bool opened;
};

inline const std::vector<WebLinkCase>& WebLinkCases() {
    static const std::vector<WebLinkCase> cases{
        {"http://www.kelbowallpaper.example/download.html", true},
        {"https://www.kelbowallpaper.example/download.html", true},
        {"HTTPS://example.org/x?y=1", true},
        {"http://127.0.0.1:1/x", true},
        {"", false},
        {"file:///bin/sh", false},
        {"/usr/bin/xterm", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"\\\\server\\share\\setup.exe", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"http:/no-host", false},
        {"http://", false},
        {"ftp://example.org/x", false},
        {"http://exa mple.org/", false},
    };
    return cases;
}
