#pragma once
// What the menu tests share: settings with two buttons and some menu items, recorders standing
// in for the items' programs, and a bar whose main-menu slot is opened with the mouse.
#include "e2e_support.h"

#include <algorithm>
#include <string>

namespace e2e {

inline constexpr int kButWidth = 22;

inline std::string Section(const std::string& header, const std::string& desc, const std::string& path,
                    const std::string& icon = "**2") {
    return header + "\r\nDesc=" + desc + "\r\nPath=" + path + "\r\nWrkDir=%QIKO%\r\nIcon=" + icon +
           "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
}

// Two buttons, the given main-menu and clipboard sections, and the options.
inline std::string SettingsWith(const std::string& menuSections, const std::string& extraOptions = "") {
    return std::string(kSettingsHeader) + "\r\n\r\n" + Section("[Button]", "First", "%QIKO%\\first.exe") +
           Section("[Button]", "Second", "%QIKO%\\second.exe") + menuSections +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n" + extraOptions + "\r\n";
}

// Two buttons, a main-menu item running the recorder, and a clipboard text.
inline std::string MenuSettings(const std::string& extraOptions = "") {
    return SettingsWith(Section("[MenuItem]", "&Recorder", "%QIKO%\\menu.exe") +
                            "[ClipboardItem]\r\nDesc=&Greeting\r\nPath=Dear Sir or Madam,\r\nActivate=0\r\nHotkey=0\r\n\r\n",
                        extraOptions);
}

inline void Type(WORD vk) {
    KeyDown(vk);
    KeyUp(vk);
    Sleep(150);
}

// Characters typed one by one as the keyboard of another language sends them (each a key of
// its own that carries the character), whatever the keyboard layout.
inline void TypeText(const std::wstring& text) {
    for (wchar_t c : text) {
        INPUT keys[2]{};
        keys[0].type = INPUT_KEYBOARD;
        keys[0].ki.wScan = c;
        keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
        keys[1] = keys[0];
        keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        Sleep(15);
    }
    Sleep(150);
}

class QikoMenus : public QikoTest {
protected:
    // A fresh program folder with the settings and the recorders; false (and a failure) otherwise.
    bool Prepare(const std::string& settings) {
        folder = MakeFolder({true, settings});
        if (!folder) return false;
        const std::wstring recorder = WindowsPath(QIKO_RECORDER_EXE);
        for (const wchar_t* program : {L"first.exe", L"second.exe", L"menu.exe"})
            if (!CopyFileW(recorder.c_str(), folder->File(program).c_str(), FALSE)) {
                ADD_FAILURE() << "recorder could not be copied";
                return false;
            }
        return true;
    }
    // Starts the prepared folder's program; its shown and drawn bar, or null.
    HWND Start(const std::wstring& arguments = L"") {
        SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", L"1");
        PointerAway();
        qiko = QikoProcess::Start(*folder, arguments);
        SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", nullptr);
        if (!qiko) return nullptr;
        HWND bar = qiko->WaitForShownBar();
        if (bar) WaitForBarDrawn(bar);
        Sleep(300);
        if (bar) barRect = *WindowRect(bar);
        return bar;
    }
    HWND StartWith(const std::string& settings, const std::wstring& arguments = L"") {
        return Prepare(settings) ? Start(arguments) : nullptr;
    }
    void TearDown() override {
        for (int i = 0; i < 3 && !OpenMenus().empty(); ++i) Type(VK_ESCAPE);
        if (qiko && qiko->Running()) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        QikoTest::TearDown();
    }
    // The centre of the main-menu slot, right of the two buttons.
    // The last slot, counted from the bar's right end so that it holds on screens of any DPI.
    POINT MenuSlot() const { return {barRect.right - 10, barRect.top + 10}; }
    POINT ButtonSlot(int i) const { return {barRect.left + i * kButWidth + kButWidth / 2, barRect.top + 10}; }
    // A right click opens the menu with the bar in front, so that the keyboard reaches it; a
    // left click leaves the user's program in front, and the menu answers the mouse only.
    bool OpenMainMenu(MouseButton button = MouseButton::Right) {
        const POINT p = MenuSlot();
        MovePointer(p.x, p.y);
        Sleep(200);
        Click(p.x, p.y, button);
        if (!WaitUntil([] { return !OpenMenus().empty(); }, 3000)) return false;
        Sleep(200);
        return true;
    }
    int Runs(const wchar_t* program) const {
        const auto bytes = folder->ReadBytes(std::wstring(program) + L".rec.runs");
        return bytes ? static_cast<int>(std::count(bytes->begin(), bytes->end(), '\n')) : 0;
    }

    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
    RECT barRect{};
};

}  // namespace e2e
