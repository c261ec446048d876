#pragma once
#include <cstdint>
#include <string>

#include "core/settings_store.h"
#include "core/text_codec.h"

// The whole file into bytes, read in pieces; false when it cannot be opened or read or is
// larger than maxBytes. A file that shrinks while it is read gives what was there. error, when
// given, receives the system's reason for a failure (0 for a file that is too large).
bool ReadFileBytes(const std::wstring& path, std::string& bytes, std::uint64_t maxBytes = UINT64_MAX,
                   unsigned long* error = nullptr);

// The two paths reach one file, however they spell it (a short name, a linked folder, another
// case, a trailing dot): the same volume and file index. Compared by name (SameFilePath) when
// either cannot be opened.
bool SameFile(const std::wstring& a, const std::wstring& b);

// The settings store's file operations on real Windows files.
class WinFileSystem final : public FileSystem {
public:
    bool ReadAll(const std::wstring& path, std::string& bytes) override;
    // The system's reason why the last ReadAll failed (0 for a file too large, or none failed).
    unsigned long LastReadError() const { return m_readError; }
    bool Rewrite(const std::wstring& path, std::string_view bytes) override;
    std::unique_ptr<StagedFile> Stage(const std::wstring& spare, const std::wstring& name) override;
    // Creates or truncates, writes everything and flushes it to the disk.
    bool WriteDurably(const std::wstring& path, std::string_view bytes);
    bool Copy(const std::wstring& from, const std::wstring& to) override;
    bool Replace(const std::wstring& from, const std::wstring& to) override;
    bool Remove(const std::wstring& path) override;
    bool Exists(const std::wstring& path) override;
    // From the file's attributes, without opening it: another program's sharing cannot refuse it.
    FileStamp StampOf(const std::wstring& path) override;

private:
    unsigned long m_readError = 0;
};

// The system's ANSI code page (CP_ACP).
class WinAnsiCodec final : public AnsiCodec {
public:
    bool EncodeAppend(std::wstring_view text, std::string& out) const override;
    void DecodeInto(std::string_view bytes, std::wstring& out) const override;
};
