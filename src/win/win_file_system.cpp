#include "win/win_file_system.h"

#include <algorithm>
#include <limits>

#include "win/win_handles.h"

bool ReadFileBytes(const std::wstring& path, std::string& bytes, std::uint64_t maxBytes,
                   unsigned long* error) {
    auto fail = [&](DWORD reason) {
        if (error) *error = reason;
        return false;
    };
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return fail(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return fail(GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes ||
        static_cast<std::uint64_t>(size.QuadPart) > std::numeric_limits<std::size_t>::max())
        return fail(0);
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!::ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) return fail(GetLastError());
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

bool WinFileSystem::ReadAll(const std::wstring& path, std::string& bytes) {
    return ReadFileBytes(path, bytes, std::numeric_limits<DWORD>::max());
}

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool WinFileSystem::WriteDurably(const std::wstring& path, std::string_view bytes) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get()) != 0;
}

bool WinFileSystem::Rewrite(const std::wstring& path, std::string_view bytes) {
    auto open = [&](DWORD disposition) {
        return UniqueFile(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    UniqueFile file = open(OPEN_ALWAYS);
    if (!file && GetLastError() == ERROR_ACCESS_DENIED) {
        // A backup made while the file was read-only shares that attribute; it is ours to write.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        file = open(OPEN_ALWAYS);
    }
    if (!file) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Opened, not made: written over in place unless another name shares the storage
        // (a save interrupted after making the backup leaves the backup a second name of the
        // settings file), which must not see a byte of this.
        // The standard information alone: the full one also asks for the volume, which costs
        // more than writing the whole file under Wine.
        FILE_STANDARD_INFO info{};
        if (!GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info) ||
            info.NumberOfLinks != 1) {
            file.reset();
            if (!DeleteFileW(path.c_str())) return false;
            file = open(CREATE_NEW);
            if (!file) return false;
        }
    }
    // From the start; what an older, longer content leaves beyond the new end goes.
    return WriteAll(file.get(), bytes) && SetEndOfFile(file.get()) && FlushFileBuffers(file.get());
}

bool WinFileSystem::Copy(const std::wstring& from, const std::wstring& to) {
    // The old file is about to be replaced by a rename, so a second name for it
    // keeps its content without copying a byte.
    // Usually the save has removed the old backup already, so the link is tried first: each
    // file call is a round trip to the Wine server.
    if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return true;
    // A backup made while the file was read-only shares that attribute; it is ours to replace.
    SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(to.c_str());
    if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return true;
    return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

bool WinFileSystem::Replace(const std::wstring& from, const std::wstring& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool WinFileSystem::Remove(const std::wstring& path) {
    return ::DeleteFileW(path.c_str()) != 0;
}

bool WinFileSystem::Exists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WinAnsiCodec::EncodeAppend(std::wstring_view text, std::string& out) const {
    if (text.empty()) return true;
    // No best-fit mapping: "ā" must not silently become "a".
    BOOL lossy = FALSE;
    const int length = static_cast<int>(text.size());
    int n =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, out.data() + at, n, nullptr,
                        &lossy);
    if (lossy) return false;
    // Code pages that give several characters the same bytes fail the round trip.
    std::wstring back;
    DecodeInto(std::string_view(out).substr(at), back);
    return back == text;
}

void WinAnsiCodec::DecodeInto(std::string_view bytes, std::wstring& out) const {
    out.clear();
    if (bytes.empty()) return;
    // An ANSI byte never gives more than one UTF-16 unit.
    out.resize(bytes.size());
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
}
