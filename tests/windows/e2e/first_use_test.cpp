// The first start of a bar without buttons, as a new user meets it: a balloon under the main-menu
// slot says how to add buttons, once per settings file, and the slot's tooltip says the same for
// as long as the bar holds none.
#include <string>

#include "e2e_support.h"

namespace e2e {
namespace {

const std::wstring kHint =
    L"To add a button, drag a program, document or folder onto the bar,\r\n"
    L"or open this menu and choose Configure \u2192 Zelvorant, then Add.\r\n"
    L"Ctrl+click a button to change it; Ctrl+right-click it to add one after it.";

// No item at all; English forced for the texts.
std::string EmptySettings(const std::string& extraOptions = "") {
    return std::string(kSettingsHeader) +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\nForcedLanguage=2\r\n" + extraOptions;
}

class QikoFirstUse : public QikoTest {
protected:
    void TearDown() override {
        if (qiko && qiko->Running()) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        QikoTest::TearDown();
    }
    HWND Start(const std::wstring& arguments = L"") {
        PointerAway();
        qiko = QikoProcess::Start(*folder, arguments);
        if (!qiko) return nullptr;
        HWND bar = qiko->WaitForShownBar();
        if (bar) WaitForBarDrawn(bar);
        return bar;
    }
    // The shown balloon of the bar's process, once it carries the hint; null when none comes.
    HWND WaitForHintBalloon(DWORD timeoutMs) {
        HWND balloon = nullptr;
        WaitUntil(
            [&] {
                balloon = TooltipOf(qiko->Id(), true);
                return balloon && IsWindowVisible(balloon) && TooltipText(balloon, qiko->Id()) == kHint;
            },
            timeoutMs);
        return balloon && IsWindowVisible(balloon) ? balloon : nullptr;
    }
    std::string Settings() const { return folder->ReadBytes(L"qiko.ini").value_or(""); }

    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
};

TEST_F(QikoFirstUse, EmptyBarShowsTheHintBalloonOnceAndTheSettingsFileRemembersIt) {
    folder = MakeFolder({true, EmptySettings()});
    ASSERT_TRUE(folder);
    HWND bar = Start();
    ASSERT_NE(bar, nullptr);
    const RECT barRect = *WindowRect(bar);

    HWND balloon = WaitForHintBalloon(5000);
    ASSERT_NE(balloon, nullptr) << "no balloon with the hint";
    // Under the bar, reaching over the main-menu slot (the bar's only slot).
    const RECT tip = *WindowRect(balloon);
    const int slotX = barRect.right - 10;
    EXPECT_GE(tip.top, barRect.bottom - 2);
    EXPECT_LT(tip.top, barRect.bottom + 60);
    EXPECT_TRUE(tip.left <= slotX && slotX <= tip.right)
        << tip.left << ".." << tip.right << " slot " << slotX;
    Screenshot(L"hint");
    EXPECT_TRUE(WaitUntil([&] { return Settings().find("\r\nFirstHintShown=1\r\n") != std::string::npos; },
                          kTimerRunsMs * 2))
        << "the settings file does not remember the balloon:\n"
        << Settings();

    // A click on the bar puts the balloon away.
    ASSERT_TRUE(Click(slotX, barRect.top + 10));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(balloon) || !IsWindowVisible(balloon); }, 3000));
    for (int i = 0; i < 3 && !OpenMenus().empty(); ++i) {
        KeyDown(VK_ESCAPE);
        KeyUp(VK_ESCAPE);
        Sleep(200);
    }

    // The second start of the same settings file shows none.
    PointerAway();
    ASSERT_TRUE(qiko->CloseBar());
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(WaitForHintBalloon(3000), nullptr) << "the balloon came again";
    EXPECT_EQ(TooltipOf(qiko->Id(), true), nullptr);
}

// The real first start: no settings file at all, hence no buttons.
TEST_F(QikoFirstUse, FirstStartWithoutSettingsShowsTheHintToo) {
    folder = MakeFolder({true, std::nullopt});
    ASSERT_TRUE(folder);
    ASSERT_NE(Start(), nullptr);
    // The user's default language decides here: only its being there is checked.
    EXPECT_TRUE(WaitUntil(
        [&] {
            HWND balloon = TooltipOf(qiko->Id(), true);
            return balloon && IsWindowVisible(balloon) && !TooltipText(balloon, qiko->Id()).empty();
        },
        5000));
}

TEST_F(QikoFirstUse, MenuSlotTooltipExplainsWhileTheBarHasNoButtonsEvenWithTooltipsOff) {
    // The balloon was shown before: only the tooltip is left to say it.
    folder = MakeFolder({true, EmptySettings("FirstHintShown=1\r\n")});
    ASSERT_TRUE(folder);
    HWND bar = Start();
    ASSERT_NE(bar, nullptr);
    const RECT barRect = *WindowRect(bar);
    ASSERT_TRUE(MovePointer(barRect.right - 10, barRect.top + 10));
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (!tip) tip = TooltipOf(qiko->Id());
            return tip && IsWindowVisible(tip) && TooltipText(tip, qiko->Id()) == L" Menu \r\n" + kHint;
        },
        5000))
        << "text now: " << (tip ? testing::PrintToString(TooltipText(tip, qiko->Id())) : "no tooltip");
    Screenshot(L"tooltip");
    EXPECT_EQ(TooltipOf(qiko->Id(), true), nullptr) << "a balloon although it was shown before";
}

// With the configuration locked nothing tells the user to configure.
TEST_F(QikoFirstUse, LockedConfigurationShowsNoHint) {
    folder = MakeFolder({true, EmptySettings()});
    ASSERT_TRUE(folder);
    ASSERT_NE(Start(L"/noconfig"), nullptr);
    EXPECT_EQ(WaitForHintBalloon(3000), nullptr);
    EXPECT_EQ(Settings().find("FirstHintShown"), std::string::npos);
}

}  // namespace
}  // namespace e2e
