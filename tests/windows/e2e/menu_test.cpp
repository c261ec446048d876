// The main menu and the button context menu of the real qiko.exe, opened and used with the mouse
// and the keyboard as a person would.
#include "menu_e2e.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace e2e {
namespace {

TEST_F(QikoMenus, TheMenuSlotOpensTheMainMenuBelowTheBarAndAClickElsewhereClosesIt) {
    UniqueWindow user = MakeUserWindow(200, 300, 400, 300);
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    SetForegroundWindow(user.get());
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left)) << "no menu opened";
    const auto menus = OpenMenus();
    ASSERT_EQ(menus.size(), 1u);
    const RECT menu = *WindowRect(menus[0]);
    // Right-aligned to a point right of the slot, its top at the bar's lower edge.
    EXPECT_GE(menu.top, barRect.bottom - 1);
    EXPECT_LE(menu.top, barRect.bottom + 2);
    EXPECT_GT(menu.right, MenuSlot().x);
    // Execute, the clipboard, the item, Configure, Help, Exit and four separators.
    EXPECT_GT(menu.bottom - menu.top, 6 * 15 + 4 * 5);
    Screenshot(L"main-menu");
    EXPECT_EQ(GetForegroundWindow(), user.get()) << "a left click keeps the user's program in front";
    HeldClick(400, 450);
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000)) << "the menu stayed open";
    EXPECT_TRUE(qiko->Running());
}

TEST_F(QikoMenus, AMenuItemRunsItsProgramAndAClipboardEntryPutsItsText) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu());
    Type('R');  // "&Recorder"
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"menu.exe") == 1; }, 5000)) << "the item did not run";
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000));

    ASSERT_TRUE(OpenMainMenu());
    Type('L');  // "C&lipboard"
    Type('G');  // "&Greeting", which only puts its text on the clipboard
    EXPECT_TRUE(WaitUntil(
        [] {
            if (!OpenClipboard(nullptr)) return false;
            HANDLE data = GetClipboardData(CF_UNICODETEXT);
            const bool same = data && std::wstring(static_cast<const wchar_t*>(GlobalLock(data))) ==
                                          L"Dear Sir or Madam,";
            if (data) GlobalUnlock(data);
            CloseClipboard();
            return same;
        },
        3000));
    EXPECT_EQ(Runs(L"first.exe") + Runs(L"second.exe"), 0) << "no button ran";
}

TEST_F(QikoMenus, ExitEndsTheProgramAndKeepsTheSettings) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    // "E&xit" is the last entry: clicked with the mouse.
    const RECT menu = *WindowRect(OpenMenus().front());
    MovePointer(menu.left + 40, menu.bottom - 10);
    Sleep(200);
    Click(menu.left + 40, menu.bottom - 10);
    EXPECT_TRUE(qiko->WaitForExit(5000)) << "the program did not end";
    const auto saved = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("Desc=&Recorder"), std::string::npos);
    EXPECT_NE(saved->find("Desc=Second"), std::string::npos);
}

TEST_F(QikoMenus, WithoutConfigurationOptionsAreRestrictedButExitWorks) {
    HWND bar = StartWith(MenuSettings(), L"/noconfig");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu());
    Type('C');  // "&Configure"
    Type('O');  // "&Options"
    const auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no restriction box";
    EXPECT_EQ(box->text, L"The access to this function is restricted");
    EXPECT_TRUE(MessageBoxShowsIcon(box->window, IDI_EXCLAMATION));
    EXPECT_TRUE(PressButton(box->window));
    ASSERT_TRUE(OpenMainMenu());
    Type('X');
    EXPECT_TRUE(qiko->WaitForExit(5000));
}

TEST_F(QikoMenus, TheButtonMenuRemovesTheButtonAndTheSettingsLoseIt) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    const POINT first = ButtonSlot(0);
    MovePointer(first.x, first.y);
    Sleep(200);
    Click(first.x, first.y, MouseButton::Right, kCtrl);
    ASSERT_TRUE(WaitUntil([] { return !OpenMenus().empty(); }, 3000)) << "no button menu";
    Sleep(200);
    Screenshot(L"button-menu");
    // "Remove Button" is the last of its three entries.
    const RECT menu = *WindowRect(OpenMenus().front());
    MovePointer(menu.left + 40, menu.bottom - 10);
    Sleep(200);
    Click(menu.left + 40, menu.bottom - 10);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto saved = folder->ReadBytes(L"qiko.ini");
            return saved && saved->find("Desc=First") == std::string::npos &&
                   saved->find("Desc=Second") != std::string::npos;
        },
        6000))
        << "the settings still hold the removed button";
    EXPECT_EQ(Runs(L"first.exe"), 0);
    const RECT after = *WindowRect(bar);
    EXPECT_EQ(after.right - after.left, barRect.right - barRect.left - kButWidth) << "the bar did not shrink";
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A dialog (class "#32770") of process pid that is not a message box, once one is up.
HWND WaitForDialog(DWORD pid, DWORD timeoutMs = 5000) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(
                [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
                    auto* s = reinterpret_cast<Search*>(lp);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(wnd, &owner);
                    wchar_t cls[16]{};
                    GetClassNameW(wnd, cls, 16);
                    // A file dialog has a name field; a message box has none.
                    if (owner == s->pid && IsWindowVisible(wnd) && std::wstring(cls) == L"#32770" &&
                        (GetDlgItem(wnd, 0x47C) || GetDlgItem(wnd, 0x480))) {
                        s->found = wnd;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

// The file dialog's name field as it stands.
std::wstring FileNameText(HWND dialog) {
    HWND field = GetDlgItem(dialog, 0x47C);
    if (!field) field = GetDlgItem(dialog, 0x480);
    wchar_t text[MAX_PATH] = {};
    if (field) SendMessageW(field, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
    return text;
}

// Types the name into the file dialog and presses its OK button.
void ChooseFile(HWND dialog, const std::wstring& name) {
    HWND field = GetDlgItem(dialog, 0x47C);
    if (!field) field = GetDlgItem(dialog, 0x480);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(QikoMenus, ExportWritesTheSettingsUnderTheChosenNameWithIni) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu());
    Type('C');  // "&Configure"
    Type('P');  // "Ex&port Settings"
    HWND dialog = WaitForDialog(qiko->Id());
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    Screenshot(L"export-dialog");
    // Centred on the screen, not at the bar along the top edge.
    const RECT r = *WindowRect(dialog);
    EXPECT_NEAR((r.top + r.bottom) / 2, ScreenHeight() / 2, 3);
    ChooseFile(dialog, folder->File(L"exported"));
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"exported.ini"); }, 5000));
    const auto exported = folder->ReadBytes(L"exported.ini");
    const auto active = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(exported && active);
    EXPECT_NE(exported->find("Desc=&Recorder"), std::string::npos);
    EXPECT_NE(exported->find("Desc=First"), std::string::npos);
    EXPECT_TRUE(qiko->Running());
}

// Sets pixel (x, y) of a 24- or 32-bit bitmap file's bytes; false for another kind of bitmap.
bool PlantPixel(std::string& bmp, int x, int y, COLORREF colour) {
    if (bmp.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    std::memcpy(&file, bmp.data(), sizeof file);
    std::memcpy(&info, bmp.data() + sizeof file, sizeof info);
    if (info.biBitCount != 24 && info.biBitCount != 32) return false;
    const int bytesPerPixel = info.biBitCount / 8;
    const int stride = (info.biWidth * bytesPerPixel + 3) / 4 * 4;
    const int row = info.biHeight > 0 ? info.biHeight - 1 - y : y;
    const std::size_t at = file.bfOffBits + static_cast<std::size_t>(row * stride + x * bytesPerPixel);
    if (at + 3 > bmp.size()) return false;
    bmp[at] = static_cast<char>(GetBValue(colour));
    bmp[at + 1] = static_cast<char>(GetGValue(colour));
    bmp[at + 2] = static_cast<char>(GetRValue(colour));
    return true;
}

// Gives the file the other's last write time, as a save dates its cache images.
bool DateLike(const std::wstring& path, const std::wstring& model) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(model.c_str(), GetFileExInfoStandard, &data)) return false;
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    return file && SetFileTime(file.get(), nullptr, nullptr, &data.ftLastWriteTime);
}

TEST_F(QikoMenus, ExportedFileComesWithTheCacheImagesAStartOnItDrawsFrom) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    // The first start records the screen's colours and caches its pictures.
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qiko.bmp"); }, 5000)) << "no cached bar image";
    ASSERT_TRUE(OpenMainMenu());
    Type('C');  // "&Configure"
    Type('P');  // "Ex&port Settings"
    HWND dialog = WaitForDialog(qiko->Id());
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    ChooseFile(dialog, folder->File(L"exported"));
    EXPECT_TRUE(WaitUntil([&] { return folder->Exists(L"exported.bmp") && folder->Exists(L"exportedM.bmp"); }, 5000))
        << "the export has no cache images where a start on it reads them";
    PointerAway();
    ASSERT_TRUE(qiko->CloseBar());
    qiko.reset();

    // A pixel the drawing never makes tells whether the start took the exported image.
    auto image = folder->ReadBytes(L"exported.bmp");
    ASSERT_TRUE(image);
    ASSERT_TRUE(PlantPixel(*image, 5, 5, RGB(1, 2, 3)));
    ASSERT_TRUE(folder->WriteBytes(L"exported.bmp", *image));
    ASSERT_TRUE(DateLike(folder->File(L"exported.bmp"), folder->File(L"exported.ini")));
    bar = Start(L"/ini=exported.ini");
    ASSERT_NE(bar, nullptr);
    Screenshot(L"from-exported-cache");
    EXPECT_EQ(ScreenPixel(barRect.left + 5, barRect.top + 5), RGB(1, 2, 3)) << "drawn afresh, not from the export's cache";
}

TEST_F(QikoMenus, ImportReplacesTheItemsAfterTheQuestionAndRefusesTheActiveFile) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(folder->WriteBytes(L"other.ini", std::string(kSettingsHeader) + "\r\n\r\n" +
                                                     Section("[Button]", "Imported", "%QIKO%\\first.exe") +
                                                     "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n"));
    ASSERT_TRUE(folder->WriteBytes(L"notes.ini", "just some notes\r\nnothing else\r\n"));

    // Configure -> Import Settings with the file chosen in the open dialog; the box that follows.
    const auto importFile = [&](const std::wstring& name) -> std::optional<MessageBoxInfo> {
        if (!OpenMainMenu()) return std::nullopt;
        Type('C');
        // "I&mport Settings" shares its letter with "&Main-Menu" above it; it is the last entry.
        Type(VK_UP);
        Type(VK_RETURN);
        HWND dialog = WaitForDialog(qiko->Id());
        if (!dialog) return std::nullopt;
        // It offers no file name: the active file's would only be refused.
        EXPECT_EQ(FileNameText(dialog), L"");
        ChooseFile(dialog, folder->File(name));
        return qiko->WaitForMessageBox();
    };

    // The active file is refused.
    auto box = importFile(L"qiko.ini");
    ASSERT_TRUE(box) << "no open dialog or no box";
    EXPECT_NE(box->text.find(L" is the active INI and cannot be imported"), std::wstring::npos) << box->text;
    PressButton(box->window);

    // A file holding no settings is refused too, and nothing changes.
    box = importFile(L"notes.ini");
    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find(L"holds no settings"), std::wstring::npos) << box->text;
    PressButton(box->window);

    // Another settings file: asked first, then it replaces everything and is saved as the active file.
    box = importFile(L"other.ini");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, L"All existing options and items will be replaced!");
    PressButton(box->window, IDOK);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto saved = folder->ReadBytes(L"qiko.ini");
            return saved && saved->find("Desc=Imported") != std::string::npos &&
                   saved->find("Desc=&Recorder") == std::string::npos;
        },
        6000))
        << "the active settings file does not hold the imported items";
    const RECT after = *WindowRect(bar);
    EXPECT_EQ(after.right - after.left, barRect.right - barRect.left - kButWidth) << "one button less on the bar";
}

// The shell opens the help page with whatever the user has for HTML files; here a recorder.
TEST_F(QikoMenus, HelpIndexOpensTheIndexPageOfTheLanguage) {
    // German: "&Hilfe", "&Index".
    const std::string settings = MenuSettings("ForcedLanguage=1");
    folder = MakeFolder({true, settings});
    ASSERT_TRUE(folder);
    const std::wstring viewer = folder->File(L"viewer.exe");
    ASSERT_TRUE(CopyFileW(WindowsPath(QIKO_RECORDER_EXE).c_str(), viewer.c_str(), FALSE));
    CreateDirectoryW(folder->File(L"help").c_str(), nullptr);
    CreateDirectoryW(folder->File(L"help\\de").c_str(), nullptr);
    ASSERT_TRUE(folder->WriteBytes(L"help\\de\\index.html", "<!doctype html><title>x</title>"));

    // Wine's shell reads the associations of the machine's class root only, so the viewer goes
    // there, and the previous handler comes back afterwards.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L".html", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    wchar_t previous[256]{};
    DWORD previousSize = sizeof previous;
    const bool hadPrevious =
        RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &previousSize) ==
        ERROR_SUCCESS;
    const wchar_t kType[] = L"QikoTestPage";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kType), sizeof kType);
    RegCloseKey(key);
    const std::wstring command = L"\"" + viewer + L"\" \"%1\"";
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"QikoTestPage\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    const auto restore = [&] {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"QikoTestPage");
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".html", 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
        if (hadPrevious)
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous), previousSize);
        else
            RegDeleteValueW(key, nullptr);
        RegCloseKey(key);
    };
    // Also when an assertion below ends the test early.
    struct Restorer {
        std::function<void()> run;
        ~Restorer() { run(); }
    } restorer{restore};

    PointerAway();
    qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    HWND bar = qiko->WaitForShownBar();
    ASSERT_NE(bar, nullptr);
    WaitForBarDrawn(bar);
    Sleep(300);
    barRect = *WindowRect(bar);
    ASSERT_TRUE(OpenMainMenu());
    Type('H');
    Type('I');
    const bool opened = WaitUntil([&] { return folder->Exists(L"viewer.exe.rec"); }, 5000);
    if (!opened) {
        const auto box = qiko->WaitForMessageBox(500);
        FAIL() << "the viewer was not started; " << (box ? std::string(box->text.begin(), box->text.end()) : "no box");
    }
    const auto record = folder->ReadBytes(L"viewer.exe.rec");
    ASSERT_TRUE(record);
    EXPECT_NE(record->find("help\\de\\index.html"), std::string::npos) << *record;
}

std::optional<FILETIME> LastWrite(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return data.ftLastWriteTime;
}

// The menu's item icons are written beside the settings with them and taken from there at the next
// start, which then has nothing to save.
TEST_F(QikoMenus, MenuIconsAreCachedBesideTheSettingsAndTakenAtTheNextStart) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qikoM.bmp"); }, 6000)) << "no cached menu icons";
    Sleep(500);
    const auto iniTime = LastWrite(folder->File(L"qiko.ini"));
    const auto cacheTime = LastWrite(folder->File(L"qikoM.bmp"));
    ASSERT_TRUE(iniTime && cacheTime);
    ASSERT_TRUE(qiko->CloseBar());

    PointerAway();
    qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    bar = qiko->WaitForShownBar();
    ASSERT_NE(bar, nullptr);
    Sleep(kTimerRunsMs);
    const auto iniAfter = LastWrite(folder->File(L"qiko.ini"));
    ASSERT_TRUE(iniAfter);
    EXPECT_EQ(CompareFileTime(&*iniAfter, &*iniTime), 0) << "a start from the caches has nothing to save";
    // And the menu opens with its icons from the cache.
    barRect = *WindowRect(bar);
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"menu-from-cache");
    HeldClick(400, 450);
}

}  // namespace
}  // namespace e2e
