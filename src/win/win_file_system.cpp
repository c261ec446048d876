#include "win/win_file_system.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file_dialog_rules.h"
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
    m_readError = 0;
    return ReadFileBytes(path, bytes, std::numeric_limits<DWORD>::max(), &m_readError);
}

namespace {

// Opened for its identity only: no right that another program's sharing could refuse.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    UniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && GetFileInformationByHandle(file.get(), &info);
}

}  // namespace

bool SameFile(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
    if (!FileIdentity(a, infoA) || !FileIdentity(b, infoB)) return SameFilePath(a, b);
    return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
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

// The standard information alone: the full one also asks for the volume, which costs more than
// writing the whole file under Wine.
bool HasOneName(HANDLE file) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) && info.NumberOfLinks == 1;
}

}  // namespace

bool WinFileSystem::WriteDurably(const std::wstring& path, std::string_view bytes) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get()) != 0;
}

namespace {

// The file under path to be written over from its start, made when missing; one that shares its
// storage with another name is replaced by a new one. access is beyond GENERIC_WRITE.
UniqueFile OpenForRewrite(const std::wstring& path, DWORD access) {
    auto open = [&](DWORD disposition) {
        return UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE | access, 0, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    UniqueFile file = open(OPEN_ALWAYS);
    if (!file && GetLastError() == ERROR_ACCESS_DENIED) {
        // A backup made while the file was read-only shares that attribute; it is ours to write.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        file = open(OPEN_ALWAYS);
    }
    if (!file) return file;
    if (GetLastError() == ERROR_ALREADY_EXISTS && !HasOneName(file.get())) {
        // Opened, not made, and another name shares the storage (a save interrupted after
        // making the backup leaves the backup a second name of the settings file): that name
        // must not see a byte of this.
        file.reset();
        if (!DeleteFileW(path.c_str())) return file;
        file = open(CREATE_NEW);
    }
    return file;
}

// From the start; what an older, longer content leaves beyond the new end goes.
bool WriteWhole(HANDLE file, std::string_view bytes) {
    return WriteAll(file, bytes) && SetEndOfFile(file) && FlushFileBuffers(file);
}

// Each call by name is a round trip to the Wine server that opens the file first; the open
// file is renamed in one.
bool RenameOpenFile(HANDLE file, const std::wstring& to) {
    const std::size_t nameBytes = to.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, to.c_str(), nameBytes + sizeof(wchar_t));
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

// Written and moved through one open file where the system lets it, else by name.
class WinStagedFile final : public StagedFile {
public:
    WinStagedFile(UniqueFile file, std::wstring name) : m_file(std::move(file)), m_name(std::move(name)) {}
    bool Write(std::string_view bytes) override {
        if (!m_file) m_file = OpenForRewrite(m_name, DELETE);
        return m_file && WriteWhole(m_file.get(), bytes);
    }
    bool MoveTo(const std::wstring& to) override {
        if (m_file && RenameOpenFile(m_file.get(), to)) {
            m_file.reset();
            return true;
        }
        m_file.reset();
        return ::MoveFileExW(m_name.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

private:
    UniqueFile m_file;
    std::wstring m_name;
};

}  // namespace

bool WinFileSystem::Rewrite(const std::wstring& path, std::string_view bytes) {
    UniqueFile file = OpenForRewrite(path, 0);
    return file && WriteWhole(file.get(), bytes);
}

std::unique_ptr<StagedFile> WinFileSystem::Stage(const std::wstring& spare, const std::wstring& name) {
    // The spare storage is opened and renamed as one file, and stays open for the write, when
    // it has no other name; anything else takes the steps by name.
    UniqueFile file(CreateFileW(spare.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file && HasOneName(file.get()) && RenameOpenFile(file.get(), name))
        return std::make_unique<WinStagedFile>(std::move(file), name);
    file.reset();
    Replace(spare, name);
    return std::make_unique<WinStagedFile>(UniqueFile(), name);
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

FileStamp WinFileSystem::StampOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.writeTime = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return stamp;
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
