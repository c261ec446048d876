#pragma once
// What a built qiko.exe and Qiko.dll carry, read back from the files the way Windows and
// Explorer read them: the version resource, the manifest and the image headers. Used by the
// build's own resource tests and by the check of the release archives.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "version.h"
#include "win/win_handles.h"

namespace release {

inline std::string Narrow(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

inline std::wstring FromUtf8(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// The version as the resources must write it: major, "." and the minor with two digits.
inline std::wstring VersionText() {
    const int minor = QIKO_VERSION_MINOR;
    return std::to_wstring(QIKO_VERSION_MAJOR) + L"." + (minor < 10 ? L"0" : L"") + std::to_wstring(minor);
}

struct FileVersion {
    VS_FIXEDFILEINFO fixed{};
    std::vector<DWORD> translations;  // low word language, high word code page
    std::map<std::wstring, std::wstring> strings;

    std::wstring Text(const std::wstring& name) const {
        auto it = strings.find(name);
        return it == strings.end() ? std::wstring() : it->second;
    }
};

// Reads the strings through the block the first translation names, as Explorer does: a block
// under any other language shows nothing there.
inline std::optional<FileVersion> ReadFileVersion(const std::wstring& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::nullopt;
    FileVersion out;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    std::memcpy(&out.fixed, value, sizeof out.fixed);
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length))
        for (UINT at = 0; at + sizeof(DWORD) <= length; at += sizeof(DWORD)) {
            DWORD pair = 0;
            std::memcpy(&pair, static_cast<const BYTE*>(value) + at, sizeof pair);
            out.translations.push_back(pair);
        }
    if (out.translations.empty()) return out;
    wchar_t key[16];
    swprintf(key, 16, L"%04X%04X", LOWORD(out.translations[0]), HIWORD(out.translations[0]));
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription",
                                L"LegalCopyright", L"OriginalFilename"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + key + L"\\" + name;
        if (VerQueryValueW(block.data(), path.c_str(), &value, &length) && length > 0)
            out.strings[name] = static_cast<const wchar_t*>(value);
    }
    return out;
}

// Both files of one build carry the product name and the one version number, each its own
// type, name and description.
inline void ExpectVersionResources(const std::wstring& exe, const std::wstring& dll) {
    const std::optional<FileVersion> program = ReadFileVersion(exe), library = ReadFileVersion(dll);
    ASSERT_TRUE(program) << "no version resource in " << Narrow(exe) << ", error " << GetLastError();
    ASSERT_TRUE(library) << "no version resource in " << Narrow(dll) << ", error " << GetLastError();
    const DWORD versionMs = MAKELONG(QIKO_VERSION_MINOR, QIKO_VERSION_MAJOR);
    struct Case {
        const char* what;
        const FileVersion* info;
        DWORD type;
        const wchar_t* fileName;
    };
    for (const Case& c : {Case{"qiko.exe", &*program, VFT_APP, L"qiko.exe"},
                          Case{"Qiko.dll", &*library, VFT_DLL, L"Qiko.dll"}}) {
        SCOPED_TRACE(c.what);
        const VS_FIXEDFILEINFO& fixed = c.info->fixed;
        EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed.dwFileVersionMS, versionMs);
        EXPECT_EQ(fixed.dwProductVersionMS, versionMs);
        EXPECT_EQ(fixed.dwFileType, c.type);
        EXPECT_EQ(fixed.dwFileFlags & fixed.dwFileFlagsMask & (VS_FF_DEBUG | VS_FF_PRERELEASE), 0u);
        ASSERT_FALSE(c.info->translations.empty());
        EXPECT_EQ(c.info->translations[0], MAKELONG(0x409, 1200));
        EXPECT_EQ(c.info->Text(L"ProductName"), L"Zelvorant");
        EXPECT_EQ(c.info->Text(L"ProductVersion"), VersionText());
        EXPECT_EQ(c.info->Text(L"FileVersion"), VersionText());
        EXPECT_EQ(c.info->Text(L"OriginalFilename"), c.fileName);
        EXPECT_FALSE(c.info->Text(L"FileDescription").empty());
        // The sign must come through as one character, not as its UTF-8 bytes.
        EXPECT_EQ(c.info->Text(L"LegalCopyright").rfind(L"Copyright \u00A9 ", 0), 0u)
            << Narrow(c.info->Text(L"LegalCopyright"));
    }
    // One release: the library has exactly the program's numbers, down to the last part.
    EXPECT_EQ(library->fixed.dwFileVersionMS, program->fixed.dwFileVersionMS);
    EXPECT_EQ(library->fixed.dwFileVersionLS, program->fixed.dwFileVersionLS);
    EXPECT_EQ(library->fixed.dwProductVersionLS, program->fixed.dwProductVersionLS);
    EXPECT_NE(library->Text(L"FileDescription"), program->Text(L"FileDescription"));
}

// The program's manifest, as the loader reads it; empty when there is none.
inline std::string ManifestOf(const std::wstring& exe) {
    UniqueModule module(LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return {};
    HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    HGLOBAL loaded = found ? LoadResource(module.get(), found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes), SizeofResource(module.get(), found));
}

// The program's own identity in its manifest names its processor ("amd64", "x86") and its
// version; a wrong processor there keeps Windows from starting the program at all.
inline void ExpectManifestFor(const std::wstring& exe, const std::string& processor) {
    const std::string manifest = ManifestOf(exe);
    ASSERT_FALSE(manifest.empty()) << "no manifest in " << Narrow(exe);
    const std::size_t begin = manifest.find("<assemblyIdentity");
    ASSERT_NE(begin, std::string::npos);
    const std::string identity = manifest.substr(begin, manifest.find("/>", begin) - begin);
    EXPECT_NE(identity.find("name=\"Qiko\""), std::string::npos) << identity;
    EXPECT_NE(identity.find("processorArchitecture=\"" + processor + "\""), std::string::npos) << identity;
    const std::string version = "version=\"" + std::to_string(QIKO_VERSION_MAJOR) + "." +
                                std::to_string(QIKO_VERSION_MINOR) + ".";
    EXPECT_NE(identity.find(version), std::string::npos) << identity;
}

// The parts of a PE image's headers that tell a release build and its processor.
struct PeImage {
    WORD machine = 0;
    DWORD entryPoint = 0;
    DWORD symbolCount = 0;
    std::vector<std::string> sections;
    std::vector<std::string> exports;
};

inline std::optional<std::vector<BYTE>> ReadWholeFile(const std::wstring& file) {
    UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!handle || !GetFileSizeEx(handle.get(), &size) || size.QuadPart > (64 << 20)) return std::nullopt;
    std::vector<BYTE> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size())
        return std::nullopt;
    return bytes;
}

// Reads the headers of a 32-bit or a 64-bit image alike, whatever this process is.
inline std::optional<PeImage> ReadPeImage(const std::wstring& file) {
    const std::optional<std::vector<BYTE>> read = ReadWholeFile(file);
    if (!read) return std::nullopt;
    const std::vector<BYTE>& b = *read;
    const auto fits = [&](std::size_t at, std::size_t n) { return at <= b.size() && n <= b.size() - at; };
    const auto u16 = [&](std::size_t at) { return static_cast<WORD>(b[at] | b[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return static_cast<DWORD>(u16(at) | u16(at + 2) << 16); };
    if (!fits(0, 0x40) || u16(0) != IMAGE_DOS_SIGNATURE) return std::nullopt;
    const std::size_t nt = u32(0x3C);
    if (!fits(nt, 24) || u32(nt) != IMAGE_NT_SIGNATURE) return std::nullopt;
    PeImage image;
    const std::size_t header = nt + 4;
    image.machine = u16(header);
    const WORD sectionCount = u16(header + 2);
    image.symbolCount = u32(header + 12);
    const std::size_t optional = header + 20, optionalSize = u16(header + 16);
    if (!fits(optional, optionalSize) || optionalSize < 96) return std::nullopt;
    const WORD magic = u16(optional);
    if (magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC && magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return std::nullopt;
    image.entryPoint = u32(optional + 16);
    const std::size_t directories = optional + (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC ? 112 : 96);

    struct Section {
        DWORD rva, raw, rawSize;
    };
    std::vector<Section> sections;
    const std::size_t table = optional + optionalSize;
    if (!fits(table, std::size_t{sectionCount} * 40)) return std::nullopt;
    for (WORD i = 0; i < sectionCount; ++i) {
        const std::size_t s = table + std::size_t{i} * 40;
        const char* name = reinterpret_cast<const char*>(&b[s]);
        image.sections.emplace_back(name, strnlen(name, 8));
        sections.push_back({u32(s + 12), u32(s + 20), u32(s + 16)});
    }
    const auto offsetOf = [&](DWORD rva) -> std::optional<std::size_t> {
        for (const Section& s : sections)
            if (rva >= s.rva && rva - s.rva < s.rawSize)
                return std::size_t{s.raw} + (rva - s.rva);
        return std::nullopt;
    };
    if (directories + 8 <= optional + optionalSize && u32(directories) != 0) {
        const auto dir = offsetOf(u32(directories));
        if (!dir || !fits(*dir, 40)) return std::nullopt;
        const DWORD nameCount = u32(*dir + 24);
        const auto names = offsetOf(u32(*dir + 32));
        if (!names || !fits(*names, std::size_t{nameCount} * 4)) return std::nullopt;
        for (DWORD i = 0; i < nameCount; ++i) {
            const auto name = offsetOf(u32(*names + std::size_t{i} * 4));
            if (!name) return std::nullopt;
            const char* text = reinterpret_cast<const char*>(&b[*name]);
            image.exports.emplace_back(text, strnlen(text, b.size() - *name));
        }
    }
    return image;
}

}  // namespace release
