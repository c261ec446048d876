// The settings file changed by another program while the real qiko.exe runs (an editor, a sync
// folder bringing a newer copy): taken over while the bar has no change of its own, kept beside
// the file when it has, and never overwritten silently.
#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "menu_e2e.h"

namespace e2e {
namespace {

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

const std::wstring kKeptText = L"Another program changed the settings file while the bar had changes of its own.";

class QikoOutsideChange : public QikoMenus {
protected:
    // The bar up with two buttons (First, Second) and its first save done (the screen's colours
    // recorded); the file as that save wrote it.
    std::string StartSettled() {
        if (!StartWith(MenuSettings("ForcedLanguage=2\r\n"))) return {};
        std::optional<std::string> bytes;
        if (!WaitUntil([&] { return (bytes = folder->ReadBytes(L"qiko.ini")) && bytes->find("LastColor3DFace=") != std::string::npos; },
                       6000)) {
            ADD_FAILURE() << "the start did not save";
            return {};
        }
        return *bytes;
    }

    // base with one more button after the others.
    static std::string WithButton(const std::string& base, const std::string& desc) {
        std::string bytes = base;
        bytes.insert(bytes.find("[MenuItem]"), Section("[Button]", desc, "%QIKO%\\first.exe"));
        return bytes;
    }

    int BarWidth() const {
        const auto rect = WindowRect(FindBarWindow(qiko->Id()));
        return rect ? rect->right - rect->left : -1;
    }

    // The first button's context menu, open: the bar is busy with it and takes nothing over.
    // The bar ends at the screen's right, so its left end follows the number of buttons.
    bool OpenFirstButtonMenu() {
        const RECT bar = *WindowRect(FindBarWindow(qiko->Id()));
        m_widthBeforeRemoval = bar.right - bar.left;
        const POINT first{bar.left + kButWidth / 2, bar.top + 10};
        MovePointer(first.x, first.y);
        Sleep(200);
        Click(first.x, first.y, MouseButton::Right, kCtrl);
        if (!WaitUntil([] { return !OpenMenus().empty(); }, 3000)) return false;
        Sleep(200);
        return true;
    }
    // Its "Remove Button", which the bar saves at once, as a change of its own.
    bool ChooseRemove() {
        const RECT menu = *WindowRect(OpenMenus().front());
        MovePointer(menu.left + 40, menu.bottom - 10);
        Sleep(200);
        Click(menu.left + 40, menu.bottom - 10);
        return WaitUntil([&] { return BarWidth() == m_widthBeforeRemoval - kButWidth; }, 3000);
    }

    int m_widthBeforeRemoval = 0;

    // The contents of the versions kept beside the file.
    std::vector<std::string> KeptContents(const std::vector<std::wstring>& names) const {
        std::vector<std::string> contents;
        for (const auto& name : names) contents.push_back(folder->ReadBytes(name).value_or("<unreadable>"));
        return contents;
    }
};

TEST_F(QikoOutsideChange, ButtonAddedByAnotherProgramShowsOnTheBarAndSurvivesTheNextSave) {
    const std::string base = StartSettled();
    ASSERT_FALSE(base.empty());
    const int width = BarWidth();
    const std::string edited = WithButton(base, "Third");
    ASSERT_TRUE(folder->WriteBytes(L"qiko.ini", edited));
    EXPECT_TRUE(WaitUntil([&] { return BarWidth() == width + kButWidth; }, 5000)) << "the bar did not take the new button";
    Screenshot(L"taken-over");
    // Taken over, not written back: the file stays as the other program wrote it.
    Sleep(kTimerRunsMs);
    EXPECT_EQ(folder->ReadBytes(L"qiko.ini"), edited);

    // The bar's next save, of a change of its own, keeps the new button.
    ASSERT_TRUE(OpenFirstButtonMenu());
    ASSERT_TRUE(ChooseRemove());
    PointerAway();
    std::optional<std::string> saved;
    EXPECT_TRUE(WaitUntil([&] { return (saved = folder->ReadBytes(L"qiko.ini")) && *saved != edited; }, 6000))
        << "the removal was not saved";
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("Desc=Third"), std::string::npos) << "the other program's button was lost: " << *saved;
    EXPECT_EQ(saved->find("Desc=First"), std::string::npos) << *saved;
    EXPECT_NE(saved->find("Desc=Second"), std::string::npos) << *saved;
    EXPECT_TRUE(FilesMatching(folder->Path(), L"qiko-outside-*.ini").empty()) << "nothing was to be kept";
    EXPECT_FALSE(FindMessageBox(qiko->Id()));
}

TEST_F(QikoOutsideChange, ChangeByAnotherProgramWhileTheBarHasItsOwnIsKeptBesideAndNamedOnce) {
    const std::string base = StartSettled();
    ASSERT_FALSE(base.empty());
    // Written while the bar is busy with a button's menu; then the bar removes that button.
    ASSERT_TRUE(OpenFirstButtonMenu());
    const std::string outside = WithButton(base, "Third");
    ASSERT_TRUE(folder->WriteBytes(L"qiko.ini", outside));
    Sleep(kTimerRunsMs);
    EXPECT_EQ(folder->ReadBytes(L"qiko.ini"), outside);
    ASSERT_TRUE(ChooseRemove());
    PointerAway();
    auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no message about the other version";
    Screenshot(L"message");
    const auto kept = FilesMatching(folder->Path(), L"qiko-outside-*.ini");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(folder->ReadBytes(kept[0]), outside) << "the kept file is not the other program's version";
    EXPECT_EQ(box->text.rfind(kKeptText, 0), 0u) << Narrow(box->text);
    EXPECT_NE(Lower(box->text).find(Lower(folder->File(kept[0]))), std::wstring::npos)
        << "the message does not name the kept file: " << Narrow(box->text);
    const auto saved = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->find("Desc=First"), std::string::npos) << "the bar's own change was not saved";
    EXPECT_EQ(saved->find("Desc=Third"), std::string::npos);
    EXPECT_NE(saved->find("Desc=Second"), std::string::npos);
    EXPECT_TRUE(PressButton(box->window));
    PointerAway();
    EXPECT_FALSE(qiko->WaitForMessageBox(kTimerRunsMs)) << "a second message";
    EXPECT_EQ(FilesMatching(folder->Path(), L"qiko-outside-*.ini"), kept);
    // The bar shows its own version: one button left.
    EXPECT_EQ(BarWidth(), m_widthBeforeRemoval - kButWidth);
}

// A sync folder's burst: 50 versions in about 5 s, each written beside and renamed over the file,
// while the bar saves a change of its own. Every version the bar's save replaced is kept beside the
// file; after that save the other program's last version wins.
TEST_F(QikoOutsideChange, BurstOfOutsideWritesWhileTheBarSavesLosesNothing) {
    const std::string base = StartSettled();
    ASSERT_FALSE(base.empty());
    // The burst begins while the bar is busy with a button's menu; its removal, saved at once,
    // comes in the middle of it.
    ASSERT_TRUE(OpenFirstButtonMenu());
    std::vector<std::string> versions;
    std::set<int> replaced;  // versions the writer found no longer in the file
    for (int i = 0; i < 50; ++i) {
        if (i > 0 && folder->ReadBytes(L"qiko.ini") != versions.back()) replaced.insert(i - 1);
        versions.push_back(WithButton(base, "Burst-" + std::to_string(i)));
        ASSERT_TRUE(folder->WriteBytes(L"qiko.ini.sync", versions.back()));
        ASSERT_TRUE(MoveFileExW(folder->File(L"qiko.ini.sync").c_str(), folder->File(L"qiko.ini").c_str(),
                                MOVEFILE_REPLACE_EXISTING));
        if (i == 9) {
            ASSERT_TRUE(ChooseRemove());
            PointerAway();
        }
        Sleep(100);
    }
    auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no message about the other versions";
    const auto kept = FilesMatching(folder->Path(), L"qiko-outside-*.ini");
    ASSERT_FALSE(kept.empty());
    for (const auto& name : kept)
        EXPECT_NE(Lower(box->text).find(Lower(folder->File(name))), std::wstring::npos)
            << "the message does not name " << Narrow(name) << ": " << Narrow(box->text);
    const std::vector<std::string> contents = KeptContents(kept);
    for (const std::string& content : contents)
        EXPECT_NE(std::find(versions.begin(), versions.end(), content), versions.end())
            << "a kept file holds none of the versions: " << content;
    for (int i : replaced)
        EXPECT_NE(std::find(contents.begin(), contents.end(), versions[static_cast<std::size_t>(i)]), contents.end())
            << "version " << i << " was replaced and not kept";
    EXPECT_TRUE(PressButton(box->window));
    PointerAway();

    const bool lastKept = std::find(contents.begin(), contents.end(), versions.back()) != contents.end();
    if (lastKept) {
        // The bar saved after the burst: its own change holds the file, the last version is kept.
        const auto saved = folder->ReadBytes(L"qiko.ini");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->find("Desc=Burst-"), std::string::npos);
        EXPECT_EQ(saved->find("Desc=First"), std::string::npos);
    } else {
        // The versions after the bar's save are taken over; the file stays the last one as written.
        EXPECT_TRUE(WaitUntil([&] { return BarWidth() == barRect.right - barRect.left + kButWidth; }, 5000))
            << "the bar did not take the last version over";
        Sleep(kTimerRunsMs);
        EXPECT_EQ(folder->ReadBytes(L"qiko.ini"), versions.back());
    }
    EXPECT_FALSE(qiko->WaitForMessageBox(kTimerRunsMs)) << "a second message";
}

}  // namespace
}  // namespace e2e
