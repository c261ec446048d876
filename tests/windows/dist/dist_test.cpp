// The release archives as a user gets them. tools/dist-check.sh unpacks them with the host's
// tools into folders under QIKO_DIST_CHECK_DIR: the x64 one under a name with a blank and
// letters that no single ANSI code page holds. Each archive's program is started as a user
// would, the x86 one under Wine's 32-bit side.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../e2e/e2e_support.h"
#include "../release_checks.h"

namespace {

using release::FromUtf8;
using release::Narrow;

struct Archive {
    const char* arch;
    std::wstring folder;
    WORD machine;
    const char* manifestProcessor;
};

std::vector<Archive> Archives() {
    const std::wstring root = e2e::WindowsPath(QIKO_DIST_CHECK_DIR) + L"\\";
    return {
        {"x64", root + FromUtf8(QIKO_DIST_X64_FOLDER), IMAGE_FILE_MACHINE_AMD64, "amd64"},
        {"x86", root + FromUtf8(QIKO_DIST_X86_FOLDER), IMAGE_FILE_MACHINE_I386, "x86"},
    };
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(ReleaseArchive, HoldsTheProgramItsLibraryTheHelpTheLicenceAndTheReadMe) {
    for (const Archive& archive : Archives()) {
        SCOPED_TRACE(archive.arch);
        for (const wchar_t* name : {L"qiko.exe", L"Qiko.dll", L"README.txt", L"LICENCE-pictures.txt",
                                    L"help\\help.css", L"help\\en\\index.html", L"help\\de\\index.html"})
            EXPECT_TRUE(IsFile(archive.folder + L"\\" + name)) << Narrow(name);

        // Notepad on older Windows shows UTF-8 and line ends right only when marked and CR LF.
        for (const wchar_t* name : {L"README.txt", L"LICENCE-pictures.txt"}) {
            SCOPED_TRACE(Narrow(name));
            const auto bytes = release::ReadWholeFile(archive.folder + L"\\" + name);
            ASSERT_TRUE(bytes);
            const std::string text(bytes->begin(), bytes->end());
            EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
            std::size_t bareLineFeeds = 0;
            for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
                bareLineFeeds += at == 0 || text[at - 1] != '\r';
            EXPECT_EQ(bareLineFeeds, 0u);
            if (std::wstring(name) == L"README.txt") {
                const std::string heading = "\xEF\xBB\xBFZelvorant " + Narrow(release::VersionText()) + " (" +
                                            archive.arch + ")\r\n";
                EXPECT_EQ(text.rfind(heading, 0), 0u) << text.substr(0, 60);
                EXPECT_NE(text.find("Startleiste f\xC3\xBCr"), std::string::npos) << "the German part";
                // Both parts say how to add buttons and where the settings live and go.
                for (const char* words : {"drag a program", "Configure -> Export Settings", "auf die Leiste ziehen",
                                          "Einstellungen importieren"})
                    EXPECT_NE(text.find(words), std::string::npos) << words;
            } else {
                EXPECT_NE(text.find("public domain"), std::string::npos);
            }
        }
    }
}

TEST(ReleaseArchive, FilesCarryTheVersionAndTheManifestOfTheirProcessor) {
    for (const Archive& archive : Archives()) {
        SCOPED_TRACE(archive.arch);
        release::ExpectVersionResources(archive.folder + L"\\qiko.exe", archive.folder + L"\\Qiko.dll");
        release::ExpectManifestFor(archive.folder + L"\\qiko.exe", archive.manifestProcessor);
    }
}

TEST(ReleaseArchive, ImagesAreStrippedBuildsForTheirProcessor) {
    for (const Archive& archive : Archives()) {
        for (const wchar_t* name : {L"qiko.exe", L"Qiko.dll"}) {
            SCOPED_TRACE(std::string(archive.arch) + " " + Narrow(name));
            const std::optional<release::PeImage> image = release::ReadPeImage(archive.folder + L"\\" + name);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->machine, archive.machine);
            EXPECT_NE(image->entryPoint, 0u) << "an image without entry point never initialises";
            EXPECT_EQ(image->symbolCount, 0u) << "a symbol table is left in";
            for (const std::string& section : image->sections)
                // Long section names ("/4") are the linker's debug sections.
                EXPECT_TRUE(section.rfind(".debug", 0) != 0 && section.rfind('/', 0) != 0) << section;
            if (std::wstring(name) == L"Qiko.dll") {
                // The program asks for these names; 32-bit code decorates them unless told not to.
                std::vector<std::string> exports = image->exports;
                std::sort(exports.begin(), exports.end());
                EXPECT_EQ(exports, (std::vector<std::string>{"SetValuesShell", "ShellProc"}));
            }
        }
    }
}

// The path of every module loaded into the process.
std::vector<std::wstring> ModulesOf(HANDLE process) {
    std::vector<HMODULE> modules(256);
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                              &needed, LIST_MODULES_ALL))
        return {};
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::vector<std::wstring> paths;
    for (HMODULE module : modules) {
        wchar_t path[MAX_PATH * 2];
        const DWORD n = GetModuleFileNameExW(process, module, path, MAX_PATH * 2);
        if (n > 0) paths.emplace_back(path, n);
    }
    return paths;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

class ReleaseStart : public e2e::QikoTest {
protected:
    // Starts the archive's program from its folder: the bar shows without a message, with the
    // shell-hook library beside the program loaded, and Exit keeps the first settings there.
    void StartsWithItsLibraryAndEnds(const Archive& archive) {
        ASSERT_TRUE(IsFile(archive.folder + L"\\qiko.exe")) << Narrow(archive.folder);
        // Removed afterwards with what the program wrote there.
        const e2e::ProgramFolder folder = e2e::ProgramFolder::Existing(archive.folder);
        PointerAway();

        auto qiko = e2e::QikoProcess::Start(folder);
        ASSERT_TRUE(qiko) << "error " << GetLastError();
        HWND bar = qiko->WaitForShownBar();
        ASSERT_NE(bar, nullptr) << "no bar from " << Narrow(archive.folder);
        EXPECT_TRUE(e2e::WaitForBarDrawn(bar));
        Screenshot(L"shown-" + FromUtf8(archive.arch));
        Sleep(1000);
        EXPECT_FALSE(e2e::FindMessageBox(qiko->Id())) << "the start showed a message";

        // The shell-hook library is the one beside the program, found through the folder's name.
        UniqueKernelHandle process(
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, qiko->Id()));
        ASSERT_TRUE(process);
        BOOL wow64 = FALSE;
        ASSERT_TRUE(IsWow64Process(process.get(), &wow64));
        EXPECT_EQ(wow64 != FALSE, archive.machine == IMAGE_FILE_MACHINE_I386) << "not the archive's processor";
        const std::vector<std::wstring> modules = ModulesOf(process.get());
        ASSERT_FALSE(modules.empty());
        EXPECT_TRUE(std::any_of(modules.begin(), modules.end(),
                                [&](const std::wstring& m) { return SamePath(m, folder.File(L"Qiko.dll")); }))
            << "Qiko.dll is not loaded from " << Narrow(archive.folder);

        EXPECT_TRUE(qiko->CloseBar());
        EXPECT_EQ(qiko->ExitCode(), 0u);
        // A first start keeps its settings beside the program.
        EXPECT_TRUE(e2e::WaitUntil([&] { return folder.Exists(L"qiko.ini"); }, 3000));
    }
};

TEST_F(ReleaseStart, ProgramStartsFromAFolderWithABlankAndNonAsciiName) {
    const Archive x64 = Archives()[0];
    ASSERT_NE(x64.folder.find(L' '), std::wstring::npos);
    ASSERT_TRUE(std::any_of(x64.folder.begin(), x64.folder.end(), [](wchar_t c) { return c > 0xFF; }));
    StartsWithItsLibraryAndEnds(x64);
}

TEST_F(ReleaseStart, TheX86ProgramStartsAsA32BitProcess) {
    StartsWithItsLibraryAndEnds(Archives()[1]);
}

}  // namespace
