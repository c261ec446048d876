// The README's examples of the settings file, read as the program reads them: a reader who
// follows the README gets the hotkey and the icon it names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/icon_field.h"
#include "core/numbers.h"
#include "input/hotkey_rules.h"

namespace {

std::string ReadReadme() {
#ifdef _WIN32
    const std::string path = "Z:" QIKO_SOURCE_DIR "/README.md";  // Wine's drive for the Unix root
#else
    const std::string path = QIKO_SOURCE_DIR "/README.md";
#endif
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Keys without names of the system's: the program's own English names.
class OwnNames : public KeyNameSource {
public:
    std::uint32_t ScanCode(std::uint8_t) const override { return 0; }
    std::wstring SystemKeyName(std::int32_t) const override { return {}; }
    std::wstring DecimalSeparator() const override { return L"."; }
};

}  // namespace

// "`Hotkey=678` is Ctrl+Shift+F9": every such sentence names the hotkey the settings reader makes
// of the value.
TEST(ReadmeExamples, EveryHotkeyValueNamesTheHotkeyTheSettingsReaderMakesOfIt) {
    const std::string readme = ReadReadme();
    ASSERT_FALSE(readme.empty()) << "README.md not found";
    const std::regex example("`(Hotkey|MnuHotkey)=([0-9A-Za-z]+)` is ([A-Za-z0-9+]+)");
    const OwnNames names;
    int examples = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), example); it != std::sregex_iterator(); ++it) {
        const std::string value = (*it)[2], said = (*it)[3];
        SCOPED_TRACE((*it)[0].str());
        EXPECT_EQ(HotkeyName(ReadHex(Wide(value)), names, true), Wide(said));
        ++examples;
    }
    EXPECT_GE(examples, 3) << "the README gives no hotkey values with their names";
}

// The example blocks' lines and the icon numbers the README promises.
TEST(ReadmeExamples, TheExampleBlocksReadAsTheyAreDescribed) {
    const std::string readme = ReadReadme();
    ASSERT_FALSE(readme.empty()) << "README.md not found";
    const std::regex block("```ini\n([^`]*)```");
    int icons = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), block); it != std::sregex_iterator(); ++it) {
        std::istringstream lines((*it)[1].str());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Icon=", 0) == 0) {
                const IconRef ref = ParseIconField(Wide(line.substr(5)));
                EXPECT_EQ(ref.kind, IconRef::Kind::BuiltIn) << line;
                EXPECT_GE(ref.number, 1) << line;
                EXPECT_LE(ref.number, kBuiltInIconCount) << line;
                ++icons;
            }
            if (line.rfind("Hotkey=", 0) == 0) EXPECT_EQ(ReadHex(Wide(line.substr(7))), 0) << "an example block's hotkey is not explained: " << line;
        }
    }
    EXPECT_GT(icons, 0);
    // "`**N` for built-in icon N (1 to 200": the count the program has.
    const std::regex range("built-in icon N \\(1 to ([0-9]+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(readme, m, range));
    EXPECT_EQ(std::stoi(m[1]), kBuiltInIconCount);
}
