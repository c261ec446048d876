// The settings file as the real qiko.exe meets it at start: a file that is no
// settings file is kept where no save reaches it, and the user is told where.
#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

class QikoSettingsFile : public QikoTest {};

// Bytes of no text format: NULs, high bytes, line ends at random.
std::string BinaryBytes(std::size_t n) {
    std::string bytes;
    unsigned state = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 16);
    }
    return bytes;
}

TEST_F(QikoSettingsFile, FileThatIsNoSettingsFileIsKeptAsideAndTheUserIsTold) {
    const std::string garbage = BinaryBytes(4096);
    auto folder = MakeFolder({.settings = garbage});
    ASSERT_TRUE(folder);
    PointerAway();

    auto qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    // The start goes on: the bar is up, and then the message comes.
    HWND bar = qiko->WaitForShownBar();
    ASSERT_NE(bar, nullptr);
    auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no message about the unreadable file";
    EXPECT_TRUE(IsWindowVisible(bar));
    Screenshot(L"message");

    const auto kept = FilesMatching(folder->Path(), L"qiko-unreadable-*.ini");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(folder->ReadBytes(kept[0]), garbage) << "the kept file differs from the old one";
    EXPECT_NE(Lower(box->text).find(Lower(folder->File(kept[0]))), std::wstring::npos)
        << "the message does not name the kept file: " << std::string(box->text.begin(), box->text.end());
    EXPECT_TRUE(MessageBoxShowsIcon(box->window, IDI_WARNING));

    // In its place an empty settings file, written while the message is still up.
    EXPECT_TRUE(WaitUntil(
        [&] {
            auto bytes = folder->ReadBytes(L"qiko.ini");
            return bytes && StartsWith(*bytes, kSettingsHeader) && bytes->find("\r\n[Settings]\r\n") != std::string::npos &&
                   bytes->find("[Button]") == std::string::npos;
        },
        5000))
        << "the settings file was not rewritten";
    EXPECT_TRUE(PressButton(box->window));
    EXPECT_TRUE(qiko->CloseBar());
    qiko.reset();

    // Later starts save again and again (each file asks for the screen's colours
    // to be recorded); none of them touches the kept file, and none shows the message.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const std::string pending = std::string(kSettingsHeader) + "[Button]\r\nDesc=Run" + std::to_string(run) +
                                    "\r\n[Settings]\r\nLastBitsPerPixel=1\r\n";
        ASSERT_TRUE(folder->WriteBytes(L"qiko.ini", pending));
        qiko = QikoProcess::Start(*folder);
        ASSERT_TRUE(qiko);
        ASSERT_NE(qiko->WaitForShownBar(), nullptr);
        EXPECT_TRUE(WaitUntil([&] { return folder->ReadBytes(L"qiko-bak.ini") == pending; }, 5000))
            << "the start did not save";
        EXPECT_FALSE(FindMessageBox(qiko->Id()));
        EXPECT_TRUE(qiko->CloseBar());
        qiko.reset();
    }
    EXPECT_EQ(FilesMatching(folder->Path(), L"qiko-unreadable-*.ini"), kept);
    EXPECT_EQ(folder->ReadBytes(kept[0]), garbage);
}

}  // namespace
}  // namespace e2e
