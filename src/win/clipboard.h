#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Puts the text on the clipboard as Unicode text, owned by owner; false when the clipboard could
// not be opened or the memory not be had (the clipboard is then left as it was).
bool PutTextToClipboard(HWND owner, std::wstring_view text);
// The clipboard's Unicode text; nullopt when it holds none or cannot be opened.
std::optional<std::wstring> GetClipboardText(HWND owner);
// Opens, empties and closes the clipboard; false when another program holds it open.
bool EmptyClipboardNow(HWND owner);

// How the data of one clipboard format can be copied.
enum class ClipboardCopy {
    Memory,       // a memory block, copied byte by byte
    EnhMetafile,  // an enhanced metafile handle, copied through its bits
    None,         // a handle that cannot be copied
};
using ClipboardCopyRule = ClipboardCopy (*)(std::uint32_t format);

// A copy of everything the clipboard held that can be copied, to be put back later.
class SavedClipboard {
public:
    SavedClipboard() = default;
    ~SavedClipboard();
    SavedClipboard(const SavedClipboard&) = delete;
    SavedClipboard& operator=(const SavedClipboard&) = delete;
    SavedClipboard(SavedClipboard&& other) noexcept;
    SavedClipboard& operator=(SavedClipboard&& other) noexcept;

    // Copies every format the rule can copy, in the clipboard's order; empty when the clipboard
    // cannot be opened (then nothing is known of it) or holds nothing. A clipboard owner of
    // another thread is asked to render each format first and is given ownerAnswerMs for all of
    // them together: reading a format it has not rendered yet would wait for it without end.
    // From the first format it does not answer in time on, nothing more is read; what was copied
    // is kept.
    static SavedClipboard Take(HWND owner, ClipboardCopyRule rule, std::uint32_t ownerAnswerMs);
    // With the clipboard open (by the caller): adds every saved format; the clipboard then owns
    // the copies. Formats the clipboard refuses are dropped.
    void PutBackOpen();
    bool Empty() const { return m_formats.empty(); }
    // The formats kept, in order, and those that were there but could not be copied.
    std::vector<std::uint32_t> Formats() const;
    const std::vector<std::uint32_t>& Lost() const { return m_lost; }

private:
    struct Format {
        std::uint32_t id = 0;
        HANDLE data = nullptr;  // global memory or an enhanced metafile, owned until put back
        bool metafile = false;
    };
    void FreeAll() noexcept;

    std::vector<Format> m_formats;
    std::vector<std::uint32_t> m_lost;
};

// A text on the clipboard for one paste, rendered only when a program asks for it (delayed
// rendering), so that it is known when the text was taken and by which process. Lives on this
// thread, which must answer messages while the text waits to be taken.
class ClipboardTextOffer {
public:
    // Empties the clipboard and offers the text; nullptr when the clipboard cannot be had.
    static std::unique_ptr<ClipboardTextOffer> Offer(std::wstring text);
    ~ClipboardTextOffer();
    ClipboardTextOffer(const ClipboardTextOffer&) = delete;
    ClipboardTextOffer& operator=(const ClipboardTextOffer&) = delete;

    // Whether the text was rendered for a window of that process, or for a reader that opened the
    // clipboard without a window (whose process is not known).
    bool TakenBy(DWORD processId) const;
    // Whether the clipboard was emptied since the offer (by another program, or for the restore).
    bool Replaced() const { return m_replaced; }

private:
    explicit ClipboardTextOffer(std::wstring text) : m_text(std::move(text)) {}
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Puts the text itself on the open clipboard.
    bool Render();

    std::wstring m_text;
    HWND m_wnd = nullptr;
    std::vector<DWORD> m_readers;  // 0: a reader without a window
    bool m_replaced = false;
};
