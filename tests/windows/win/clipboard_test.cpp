#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <shlobj.h>

#include "win/clipboard.h"

namespace {

TEST(Clipboard, TextGoesOnWholeAndIsRefusedWhileAnotherWindowHoldsIt) {
    // A line break, an umlaut, CJK and a character of two UTF-16 units: a detour through a single
    // code page would damage some of it.
    const std::wstring text = L"Dear Sir or Madam,\r\n\u00DCbersicht \u65E5\u672C \U0001F600 end";
    ASSERT_TRUE(PutTextToClipboard(nullptr, text));
    EXPECT_EQ(GetClipboardText(nullptr), text);
    // Another program's view: the standard format holds the same text.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    // The handle still belongs to the clipboard, so the text is copied out while it is locked and
    // the memory is not freed.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), text);
    GlobalUnlock(data);
    CloseClipboard();

    ASSERT_TRUE(PutTextToClipboard(nullptr, L""));
    EXPECT_EQ(GetClipboardText(nullptr), L"");

    // Held by another window: the text is refused and the old one stays. (One test: the
    // clipboard is the whole session's, and test programs run side by side.)
    ASSERT_TRUE(PutTextToClipboard(nullptr, L"before"));
    HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(holder));
    // Open by this thread's other window: the clipboard answers to one opener at a time.
    EXPECT_FALSE(PutTextToClipboard(nullptr, L"after"));
    CloseClipboard();
    DestroyWindow(holder);
    EXPECT_EQ(GetClipboardText(nullptr), L"before");
}

}  // namespace

namespace {

// Every format a test puts on the clipboard, as the bytes another program would read back.
std::vector<BYTE> FormatBytes(UINT format) {
    // The caller must have the clipboard open. A format that is not there and a lock that fails
    // both give an empty vector.
    std::vector<BYTE> bytes;
    HANDLE data = GetClipboardData(format);
    if (!data) return bytes;
    if (format == CF_ENHMETAFILE) {
        auto metafile = static_cast<HENHMETAFILE>(data);
        // A metafile handle is not global memory, so its bits are fetched through GDI. The call
        // without a buffer returns the size, the second one fills the buffer.
        bytes.resize(GetEnhMetaFileBits(metafile, 0, nullptr));
        GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
        return bytes;
    }
    const auto* from = static_cast<const BYTE*>(GlobalLock(data));
    if (!from) return bytes;
    // GlobalSize can be larger than the size asked of GlobalAlloc, so the bytes may end in padding
    // that the source did not have.
    bytes.assign(from, from + GlobalSize(data));
    GlobalUnlock(data);
    return bytes;
}

HGLOBAL GlobalWith(const void* data, SIZE_T size) {
    // SetClipboardData wants movable memory. Once it succeeds the system owns the block, which is
    // why the callers do not free it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    return memory;
}

ClipboardCopy TestCopyRule(std::uint32_t format) {
    if (format == CF_ENHMETAFILE) return ClipboardCopy::EnhMetafile;
    // These are GDI handles, or memory that holds one, so copying bytes would not copy the picture
    // or the palette.
    if (format == CF_BITMAP || format == CF_METAFILEPICT || format == CF_PALETTE) return ClipboardCopy::None;
    return ClipboardCopy::Memory;
}

TEST(Clipboard, EveryCopyableFormatComesBackWholeAfterTheClipboardWasEmptied) {
    const UINT custom = RegisterClipboardFormatW(L"Qiko Test Private Data");
    // A 2 x 1 picture, a file list of two names, a text with characters outside any code page, a
    // format of another program's own, and a drawing.
    BITMAPINFOHEADER dib{sizeof dib, 2, 1, 1, 32, BI_RGB};
    std::vector<BYTE> dibBytes(sizeof dib + 8);
    std::memcpy(dibBytes.data(), &dib, sizeof dib);
    const DWORD pixels[2] = {0x00FF0000, 0x0000FF00};
    std::memcpy(dibBytes.data() + sizeof dib, pixels, sizeof pixels);
    const wchar_t files[] = L"C:\\a.txt\0C:\\b \u00e9.txt\0";
    std::vector<BYTE> drop(sizeof(DROPFILES) + sizeof files);
    auto* header = reinterpret_cast<DROPFILES*>(drop.data());
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(drop.data() + sizeof(DROPFILES), files, sizeof files);
    const std::wstring text = L"\u0391\u03b2\u03b3 \u4e2d\u6587";
    const BYTE privateBytes[5] = {1, 0, 2, 0, 3};
    HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(recorder, 1, 1, 20, 10);
    HENHMETAFILE drawing = CloseEnhMetaFile(recorder);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, GlobalWith(dibBytes.data(), dibBytes.size()));
    SetClipboardData(CF_HDROP, GlobalWith(drop.data(), drop.size()));
    SetClipboardData(CF_UNICODETEXT, GlobalWith(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    SetClipboardData(custom, GlobalWith(privateBytes, sizeof privateBytes));
    SetClipboardData(CF_ENHMETAFILE, drawing);
    CloseClipboard();

    const UINT kept[] = {CF_DIB, CF_HDROP, CF_UNICODETEXT, custom, CF_ENHMETAFILE};
    std::vector<std::vector<BYTE>> before;
    ASSERT_TRUE(OpenClipboard(nullptr));
    for (UINT format : kept) before.push_back(FormatBytes(format));
    CloseClipboard();

    SavedClipboard saved = SavedClipboard::Take(nullptr, TestCopyRule, 1000);
    ASSERT_FALSE(saved.Empty());
    ASSERT_TRUE(PutTextToClipboard(nullptr, L"pasted"));
    ASSERT_TRUE(EmptyClipboardNow(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    saved.PutBackOpen();
    CloseClipboard();
    EXPECT_TRUE(saved.Empty());

    ASSERT_TRUE(OpenClipboard(nullptr));
    for (std::size_t i = 0; i < std::size(kept); ++i) {
        SCOPED_TRACE(kept[i]);
        EXPECT_TRUE(IsClipboardFormatAvailable(kept[i]));
        EXPECT_EQ(FormatBytes(kept[i]), before[i]);
    }
    CloseClipboard();
    EXPECT_EQ(GetClipboardText(nullptr), text);
}

TEST(Clipboard, ABitmapHandleIsKeptAsThePictureTheSystemMakesOfIt) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 3);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();

    SavedClipboard saved = SavedClipboard::Take(nullptr, TestCopyRule, 1000);
    const auto lost = saved.Lost();
    EXPECT_NE(std::find(lost.begin(), lost.end(), CF_BITMAP), lost.end());
    ASSERT_TRUE(EmptyClipboardNow(nullptr));
    ASSERT_TRUE(OpenClipboard(nullptr));
    saved.PutBackOpen();
    CloseClipboard();
    // The handle itself is gone, the picture is not: its DIB came back and makes a bitmap again.
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const std::vector<BYTE> dib = FormatBytes(CF_DIB);
    CloseClipboard();
    ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    EXPECT_EQ(header->biWidth, 4);
    EXPECT_EQ(std::abs(header->biHeight), 3);
}

TEST(Clipboard, NothingIsSavedWhileAnotherWindowHoldsTheClipboardOpen) {
    ASSERT_TRUE(PutTextToClipboard(nullptr, L"held"));
    HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(holder));
    SavedClipboard saved = SavedClipboard::Take(nullptr, TestCopyRule, 1000);
    EXPECT_FALSE(EmptyClipboardNow(nullptr));
    CloseClipboard();
    DestroyWindow(holder);
    EXPECT_TRUE(saved.Empty());
    EXPECT_EQ(GetClipboardText(nullptr), L"held");
}

}  // namespace
