/*
 * Gives a test a scratch folder of its own: constructor and destructor run the same clean-up, so
 * leftovers go before use as well as after it.
 */
#pragma once
#include <windows.h>

#include <string>

#include "win/win_handles.h"

struct FindTraits {
    using Type = HANDLE;
    // FindFirstFileW reports failure with this value, not with null.
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(Type h) { FindClose(h); }
};

// A fresh folder under the temporary folder, removed with its files afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its path with a backslash, so the name follows directly.
        m_path = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
        // Process ids are reused, so an earlier run may have left a folder of this name.
        Remove();
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder() { Remove(); }
    const std::wstring& path() const { return m_path; }
    std::wstring operator/(const std::wstring& file) const { return m_path + L"\\" + file; }

private:
    void Remove() {
        std::wstring pattern = m_path + L"\\*";
        WIN32_FIND_DATAW data;
        UniqueHandle<FindTraits> find(FindFirstFileW(pattern.c_str(), &data));
        if (find) {
            do {
                std::wstring file = m_path + L"\\" + data.cFileName;
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    // DeleteFileW refuses a read-only file.
                    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(file.c_str());
                } else if (data.cFileName[0] != L'.') {
                    // Removes only an empty subfolder, as the loop doesn't descend.
                    RemoveDirectoryW(file.c_str());
                }
            } while (FindNextFileW(find.get(), &data));
        }
        RemoveDirectoryW(m_path.c_str());
    }
    std::wstring m_path;
};
