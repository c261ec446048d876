// Drag and drop with the real qiko.exe and the real pointer: buttons dragged along the bar, out of
// it onto another program, and files dragged onto it from another program.
#include "e2e_support.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr int kBarHeight = 20;
constexpr int kButWidth = 22;

std::string Settings(const std::vector<std::string>& descs, const std::string& options = "") {
    std::string s = std::string(kSettingsHeader) + "\r\n\r\n";
    int icon = 5;
    for (const std::string& d : descs)
        s += "[Button]\r\nDesc=" + d + "\r\nPath=%QIKO%\\" + d + ".exe\r\nWrkDir=%QIKO%\r\nIcon=**" +
             std::to_string(icon++) + "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
    return s + "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n" + options + "\r\n";
}

// The descriptions of a section's items in a settings file, in order.
std::vector<std::string> Descs(const std::string& ini, const std::string& section) {
    std::vector<std::string> out;
    std::string current;
    std::size_t at = 0;
    while (at < ini.size()) {
        std::size_t end = ini.find("\r\n", at);
        if (end == std::string::npos) end = ini.size();
        const std::string line = ini.substr(at, end - at);
        at = end + 2;
        if (!line.empty() && line[0] == '[') current = line;
        else if (current == section && line.rfind("Desc=", 0) == 0) out.push_back(line.substr(5));
    }
    return out;
}

class QikoDragDrop : public QikoTest {
protected:
    HWND Start(const std::vector<std::string>& descs) {
        bar = StartVisibleBar(Settings(descs), folder, qiko);
        if (!bar) return nullptr;
        qiko->WaitForShownBar();
        WaitForBarDrawn(bar);
        Sleep(300);
        barRect = *WindowRect(bar);
        // The pointer is moved from inside once: only then does the X pointer follow input.
        MovePointer(barRect.left + 2, 100);
        return bar;
    }
    void TearDown() override {
        MouseButtonUp();
        KeyUp(VK_CONTROL);
        XKey(L"keyup");
        if (peer) TerminateProcess(peer.get(), 0);
        if (qiko) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        QikoTest::TearDown();
    }

    // Screen x of the boundary before slot i (all slots buttons), and the slot's middle.
    int Boundary(int i) const { return barRect.left + i * kButWidth; }
    POINT SlotMiddle(int i) const { return {barRect.left + i * kButWidth + kButWidth / 2, kBarHeight / 2}; }
    RECT Slot(int i) const {
        const RECT r = *WindowRect(bar);
        return {r.left + i * kButWidth, 0, r.left + (i + 1) * kButWidth, kBarHeight};
    }

    // Press, move in steps, release: the way a hand drags. The first steps stay on the pressed
    // button (a drag starts only there); Ctrl, when asked for, goes down once the drag runs (on the
    // press it would open the item editor).
    bool Drag(POINT from, POINT to, bool ctrl = false, const std::function<void()>& beforeRelease = {}) {
        if (!MovePointerByInput(from.x, from.y)) return false;
        Sleep(150);
        if (!MouseButtonDown()) return false;
        Sleep(150);
        const int lead = to.x >= from.x ? 5 : -5;
        for (int k = 1; k <= 2; ++k) {
            MovePointerByInput(from.x + lead * k / 2, from.y);
            Sleep(60);
        }
        from.x += lead;
        constexpr int kSteps = 12;
        for (int k = 1; k <= kSteps; ++k) {
            MovePointerByInput(from.x + (to.x - from.x) * k / kSteps, from.y + (to.y - from.y) * k / kSteps);
            Sleep(40);
        }
        if (ctrl) {
            XKey(L"keydown");
            Sleep(100);
            MovePointerByInput(to.x + 1, to.y);
            Sleep(100);
            MovePointerByInput(to.x, to.y);
        }
        Sleep(300);
        if (beforeRelease) beforeRelease();
        const bool up = MouseButtonUp();
        Sleep(300);
        if (ctrl) XKey(L"keyup");
        return up;
    }

    // Ctrl pressed or let go on the X display itself: Wine takes its keyboard's state from the
    // display whenever the focus moves between windows, which would undo a key sent as input.
    static bool XKey(const wchar_t* action) {
        std::wstring line = L"Z:\\usr\\bin\\xdotool " + std::wstring(action) + L" ctrl";
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
        WaitForSingleObject(pi.hProcess, 5000);
        Sleep(200);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return true;
    }

    // The X display's root window as a PNG beside the screenshots, taken from outside Wine.
    void RootShot(const std::string& what) {
        const std::string file = std::string(QIKO_E2E_SHOT_DIR) + "/" + "QikoDragDrop-" + what + ".png";
        std::wstring line = L"Z:\\usr\\bin\\import -window root " + std::wstring(file.begin(), file.end());
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        // A Unix program's handle does not tell when it ends: give it the time it takes.
        WaitForSingleObject(pi.hProcess, 10000);
        Sleep(2000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    // The settings file once the bar has saved a change: its buttons and main-menu items.
    bool WaitForSave(const std::vector<std::string>& buttons, std::string* ini = nullptr) {
        PointerAway();
        std::string last;
        const bool saved = WaitUntil(
            [&] {
                last = folder->ReadBytes(L"qiko.ini").value_or("");
                return Descs(last, "[Button]") == buttons;
            },
            6000);
        if (ini) *ini = last;
        return saved;
    }

    bool StartPeer(const std::wstring& arguments) {
        std::wstring line = L"\"" + WindowsPath(QIKO_DRAG_PEER_EXE) + L"\" " + arguments;
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
        CloseHandle(pi.hThread);
        peer.reset(pi.hProcess);
        return WaitUntil([] { return FindWindowW(L"QikoDragPeer", nullptr) != nullptr; }, 10000);
    }

    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
    UniqueKernelHandle peer;
    HWND bar = nullptr;
    RECT barRect{};
};

TEST_F(QikoDragDrop, TheFirstButtonDraggedPastTheThirdBecomesTheThird) {
    ASSERT_NE(Start({"A", "B", "C", "D"}), nullptr);
    std::vector<std::vector<COLORREF>> before;
    for (int i = 0; i < 4; ++i) before.push_back(ScreenArea(Slot(i)));
    ASSERT_TRUE(Drag(SlotMiddle(0), {Boundary(3), kBarHeight / 2}, false, [&] {
        Screenshot(L"marker");
        RootShot("marker");
    }));
    std::string ini;
    EXPECT_TRUE(WaitForSave({"B", "C", "A", "D"}, &ini)) << ini;
    EXPECT_EQ(ScreenArea(Slot(0)), before[1]);
    EXPECT_EQ(ScreenArea(Slot(1)), before[2]);
    EXPECT_EQ(ScreenArea(Slot(2)), before[0]) << "the moved button does not show in its new place";
    EXPECT_EQ(ScreenArea(Slot(3)), before[3]);
}

TEST_F(QikoDragDrop, WithCtrlACopyIsInsertedAndTheFirstStays) {
    ASSERT_NE(Start({"A", "B", "C", "D"}), nullptr);
    const auto first = ScreenArea(Slot(0));
    ASSERT_TRUE(Drag(SlotMiddle(0), {Boundary(3), kBarHeight / 2}, true));
    std::string ini;
    EXPECT_TRUE(WaitForSave({"A", "B", "C", "A", "D"}, &ini)) << ini;
    const RECT now = *WindowRect(bar);
    EXPECT_EQ(now.right - now.left, barRect.right - barRect.left + kButWidth) << "the bar did not grow by the copy";
    EXPECT_EQ(ScreenArea(Slot(0)), first);
    EXPECT_EQ(ScreenArea(Slot(3)), first) << "the copy does not show the button's picture";
}

TEST_F(QikoDragDrop, AButtonDraggedPastTheMainMenuSlotMovesIntoTheMainMenu) {
    ASSERT_NE(Start({"A", "B", "C"}), nullptr);
    const POINT menuRightHalf{barRect.left + 3 * kButWidth + kButWidth - 4, kBarHeight / 2};
    ASSERT_TRUE(Drag(SlotMiddle(1), menuRightHalf));
    std::string ini;
    EXPECT_TRUE(WaitForSave({"A", "C"}, &ini)) << ini;
    EXPECT_EQ(Descs(ini, "[MenuItem]"), (std::vector<std::string>{"B"})) << ini;
}

TEST_F(QikoDragDrop, AnotherProgramTakingTheButtonsTextAsAMoveTakesTheButton) {
    ASSERT_NE(Start({"A", "B", "C"}), nullptr);
    const std::wstring out = folder->File(L"received.txt");
    ASSERT_TRUE(StartPeer(L"target 300 300 300 200 \"" + out + L"\" move"));
    ASSERT_TRUE(Drag(SlotMiddle(1), {450, 400}));
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"received.txt"); }, 5000))
        << "the other program received nothing";
    const std::string bytes = folder->ReadBytes(L"received.txt").value_or("");
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    EXPECT_EQ(text, L"B\r\n%QIKO%\\B.exe\r\n%QIKO%\r\n") << "not the button's description, command line and folder";
    std::string ini;
    EXPECT_TRUE(WaitForSave({"A", "C"}, &ini)) << "the button taken as a move stayed: " << ini;
}

TEST_F(QikoDragDrop, AnotherProgramTakingTheTextAsACopyLeavesTheBar) {
    ASSERT_NE(Start({"A", "B", "C"}), nullptr);
    const auto before = ScreenArea(*WindowRect(bar));
    ASSERT_TRUE(StartPeer(L"target 300 300 300 200 \"" + folder->File(L"received.txt") + L"\" copy"));
    ASSERT_TRUE(Drag(SlotMiddle(1), {450, 400}));
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"received.txt"); }, 5000));
    PointerAway();
    Sleep(2500);
    const std::string ini = folder->ReadBytes(L"qiko.ini").value_or("");
    EXPECT_EQ(Descs(ini, "[Button]"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ScreenArea(*WindowRect(bar)), before) << "the bar changed after a copy";
}

TEST_F(QikoDragDrop, TwoFilesDraggedFromAnotherProgramBecomeTwoButtons) {
    ASSERT_NE(Start({"A", "B"}), nullptr);
    ASSERT_TRUE(folder->WriteBytes(L"first.txt", "one"));
    ASSERT_TRUE(folder->WriteBytes(L"second.ini", "[two]"));
    ASSERT_TRUE(StartPeer(L"source 300 300 300 200 \"" + folder->File(L"first.txt") + L"\" \"" +
                          folder->File(L"second.ini") + L"\""));
    ASSERT_TRUE(Drag({450, 400}, {Boundary(1), kBarHeight / 2}));
    std::string ini;
    EXPECT_TRUE(WaitForSave({"A", "First", "Second", "B"}, &ini)) << ini;
    EXPECT_NE(ini.find("Path=" + std::string(folder->Path().begin(), folder->Path().end()) + "\\first.txt"),
              std::string::npos);
    MovePointer(ScreenWidth() / 2, 300);
    Sleep(300);
    Screenshot(L"two-files");
    RootShot("two-files");
    const RECT now = *WindowRect(bar);
    EXPECT_EQ(now.right - now.left, barRect.right - barRect.left + 2 * kButWidth);
}

}  // namespace
}  // namespace e2e
