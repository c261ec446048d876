#pragma once
// What the menu icon and item menu tests share: small coloured icon strips in memory DCs, a
// program folder with an icon folder of bitmap files, and pixel reading on the surfaces.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dib_file.h"
#include "core/icon_field.h"
#include "core/item.h"
#include "core/lists.h"
#include "menus/menu_icons.h"
#include "menus/menu_layout.h"
#include "win/win_file_system.h"
#include "win/win_handles.h"

namespace menu_fixtures {

// Colours of the test strips and files; every one different, none black or white.
constexpr COLORREF kBuiltIn3 = RGB(20, 140, 220);     // built-in icon 3 (cell 2)
constexpr COLORREF kBuiltIn150 = RGB(230, 120, 10);   // built-in icon 150 (second strip row)
constexpr COLORREF kBuiltInOther = RGB(90, 90, 30);   // every other built-in cell
constexpr COLORREF kWideIcon = RGB(40, 200, 60);      // left half of the 32-pixel file
constexpr COLORREF kWideIconNew = RGB(250, 30, 140);  // the same file rewritten
constexpr COLORREF kNarrowIcon = RGB(180, 60, 200);   // the 16-pixel file
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Small icon k of the test strip.
inline COLORREF SmallIconColour(int k) { return RGB(10 + 15 * k, 60, 250 - 10 * k); }

// A hidden tool window of the test, of a class of its own with the given procedure: what owns
// the menus under test.
inline UniqueWindow MakeHiddenOwner(const wchar_t* className, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    return UniqueWindow(CreateWindowExW(WS_EX_TOOLWINDOW, className, L"owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr));
}

// A memory DC with a bitmap of its own, compatible with the screen.
struct Canvas {
    Canvas(int width, int height, COLORREF fill) : w(width), h(height) {
        WindowDc screen(nullptr);
        dc.reset(CreateCompatibleDC(screen.get()));
        bitmap.reset(CreateCompatibleBitmap(screen.get(), width, height));
        keep.emplace(dc.get(), bitmap.get());
        Fill(0, 0, width, height, fill);
    }
    void Fill(int x, int y, int width, int height, COLORREF colour) {
        UniqueBrush brush(CreateSolidBrush(colour));
        RECT box{x, y, x + width, y + height};
        FillRect(dc.get(), &box, brush.get());
    }
    COLORREF At(int x, int y) const { return GetPixel(dc.get(), x, y); }
    int w, h;
    UniqueMemDc dc;
    UniqueBitmap bitmap;
    std::optional<SelectGuard> keep;
};

// The program's four strips in small: built-in icons 3 and 150 coloured apart, mask of icon 3
// opaque in its top half only; small icons each a colour of their own, opaque.
struct TestStrips {
    TestStrips()
        : intIcons(1600, 32, kBuiltInOther),
          intMasks(1600, 32, kBlack),
          smallIcons(256, 16, kBlack),
          smallMasks(256, 16, kBlack) {
        intIcons.Fill(2 * 16, 0, 16, 16, kBuiltIn3);
        intMasks.Fill(2 * 16, 8, 16, 8, kWhite);
        intIcons.Fill(49 * 16, 16, 16, 16, kBuiltIn150);
        for (int k = 0; k < 16; ++k) smallIcons.Fill(16 * k, 0, 16, 16, SmallIconColour(k));
    }
    IconStrips Strips() const {
        return {intIcons.dc.get(), intMasks.dc.get(), smallIcons.dc.get(), smallMasks.dc.get()};
    }
    Canvas intIcons, intMasks, smallIcons, smallMasks;
};

inline std::uint32_t ToDibPixel(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

// A program folder of its own in the temporary folder, with an Icons folder and a settings
// file; removed with everything the test put there.
class ProgramFolder {
public:
    ProgramFolder() {
        static std::atomic<int> serial{0};
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"qiko-menus-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(serial++);
        CreateDirectoryW(m_path.c_str(), nullptr);
        CreateDirectoryW(Icons().c_str(), nullptr);
        TouchSettings();
    }
    ~ProgramFolder() {
        for (const std::wstring& file : m_files) DeleteFileW(file.c_str());
        DeleteFileW(Settings().c_str());
        DeleteFileW((m_path + L"\\qikoM.bmp").c_str());
        RemoveDirectoryW(Icons().c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    const std::wstring& Path() const { return m_path; }
    std::wstring Icons() const { return IconFolderOf(m_path); }
    std::wstring Settings() const { return m_path + L"\\qiko.ini"; }

    // width x 16 pixels: the left square in `image`; a 32-pixel picture's right square is its
    // mask, opaque (black) in its left 8 columns and transparent (white) in the others.
    void WriteIcon(const std::wstring& name, int width, COLORREF image) {
        DibPixels picture{width, 16, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * 16)};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF c = image;
                if (x >= 16) c = x < 24 ? kBlack : kWhite;
                picture.pixels[static_cast<std::size_t>(y * width + x)] = ToDibPixel(c);
            }
        WritePicture(name, picture);
    }
    // Any picture as a bitmap file in the icon folder.
    void WritePicture(const std::wstring& name, const DibPixels& picture) {
        const std::wstring path = Icons() + L"\\" + name;
        ASSERT_TRUE(WinFileSystem().WriteDurably(path, EncodeDibFile(picture)));
        m_files.push_back(path);
    }
    void RemoveIcon(const std::wstring& name) { DeleteFileW((Icons() + L"\\" + name).c_str()); }

    void TouchSettings() { ASSERT_TRUE(WinFileSystem().WriteDurably(Settings(), "[Settings]\r\n")); }

private:
    std::wstring m_path;
    std::vector<std::wstring> m_files;
};

inline Item IconItem(std::wstring desc, std::wstring icon) {
    Item item;
    item.Desc = std::move(desc);
    item.Path = L"notepad.exe";
    item.Icon = std::move(icon);
    return item;
}

// The pixel of icon index at (dx, dy) inside its 16 x 16 slot.
inline COLORREF SlotPixel(HDC surface, int index, int dx = 5, int dy = 5) {
    const MenuIconPlace at = MenuIconPosition(index);
    return GetPixel(surface, at.x + dx, at.y + dy);
}

}  // namespace menu_fixtures
