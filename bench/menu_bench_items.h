#pragma once
// What the bar's main menu and the plain baseline menu of the menu-open benchmark share: the
// captions, the settings that give the bar those captions, and where the baseline's window lies.
#include <string>

constexpr const wchar_t* kMenuPlainClass = L"QikoBenchMenuPlain";
// Below the bar (20 high), as wide as a bar of one button and the menu slot.
constexpr int kMenuPlainTop = 40, kMenuPlainWidth = 44, kMenuPlainHeight = 20;
// Every third entry of the bar's menu has a built-in icon.
constexpr int kMenuIconEvery = 3;

inline std::wstring MenuBenchCaption(int i) {
    return L"Program number " + std::to_wstring(i);
}

// One button, then `items` main-menu items captioned as above; the bar always shown, no tooltip.
inline std::string MenuBenchSettings(int items) {
    std::string s =
        "; Zelvorant V1.00\r\n\r\n\r\n[Button]\r\nDesc=Notepad\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\n"
        "Icon=**1\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
    for (int i = 1; i <= items; ++i) {
        const std::string icon = i % kMenuIconEvery == 0 ? "**" + std::to_string((i - 1) % 200 + 1) : "";
        s += "[MenuItem]\r\nDesc=Program number " + std::to_string(i) +
             "\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=" + icon +
             "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
    }
    return s + "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n\r\n";
}
