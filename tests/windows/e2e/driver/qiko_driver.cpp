#include "qiko_driver.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace e2e {

namespace {

constexpr wchar_t kBarClass[] = L"QikoBarWindow";
constexpr wchar_t kBarTitle[] = L"Qiko";
// The system's class for dialogs in general, message boxes included. The class alone does not
// prove a message box, so FindMessageBox also asks for the text label.
constexpr wchar_t kDialogClass[] = L"#32770";
// The message box's text label and icon carry these control ids (Windows and Wine alike).
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconId = 0x0440;

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW gives 0 on failure and the needed size when the buffer is too small. Either way
    // the fallback ends in a backslash, as the normal result does, so callers append a name
    // directly.
    if (n == 0 || n > MAX_PATH) return L"C:\\";
    return temp;
}

std::wstring ClassOf(HWND wnd) {
    wchar_t name[64];
    int n = GetClassNameW(wnd, name, 64);
    // A window that has gone yields 0 characters and so an empty name, which matches no class
    // searched for here.
    return std::wstring(name, n > 0 ? n : 0);
}

DWORD ProcessOf(HWND wnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    return pid;
}

// WM_GETTEXT is marshalled across processes, unlike GetWindowTextW for a control of another process.
std::wstring TextOf(HWND wnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    // One character more than the length, because WM_GETTEXT counts the terminator in the buffer
    // size it is given.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return {};
    // The text may change between the two messages. If "Qiko" (length 4, buffer 5) has shrunk to
    // two characters, copied is 2 and the rest is cut off; if it has grown, no more than 4 are
    // kept.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

// A top-level window search by predicate; EnumWindows needs a plain callback.
struct WindowSearch {
    // Borrowed from FindTopLevel's caller. EnumWindows returns only after its last callback, so
    // the pointer outlives its use.
    const std::function<bool(HWND)>* match;
    HWND found;
};

// An exception must not unwind through the system's frames between EnumWindows and this callback,
// so it is caught here. TRUE asks for the next window, FALSE ends the enumeration.
BOOL CALLBACK MatchWindow(HWND wnd, LPARAM lp) noexcept {
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    try {
        if (!(*search->match)(wnd)) return TRUE;
    } catch (...) {
        return FALSE;  // out of memory: the search ends with nothing found
    }
    search->found = wnd;
    return FALSE;
}

HWND FindTopLevel(const std::function<bool(HWND)>& match) {
    WindowSearch search{&match, nullptr};
    // The result is ignored: EnumWindows also returns FALSE when the callback stops it on a match.
    // Only search.found tells the outcome.
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The screen's pixels in rect, top row first, as 0x00RRGGBB; empty on failure.
std::vector<std::uint32_t> CaptureScreen(const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return {};
    WindowDc screen(nullptr);
    UniqueMemDc mem(CreateCompatibleDC(screen.get()));
    if (!screen.get() || !mem) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(mem.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return {};
    {
        // The inner block ends the selection before dib is destroyed, since GDI does not delete a
        // bitmap that is still selected into a DC.
        SelectGuard keep{mem.get(), dib.get()};
        if (!BitBlt(mem.get(), 0, 0, w, h, screen.get(), rect.left, rect.top, SRCCOPY)) return {};
        // GDI may batch its calls; the section's memory may be read directly only after the batch
        // is flushed.
        GdiFlush();
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Rows of 32-bit pixels need no padding, so the w * h values lie in one unbroken run.
    std::vector<std::uint32_t> out(pixels, pixels + static_cast<std::size_t>(w) * h);
    // The fourth byte of a BI_RGB pixel carries no colour. Clearing it lets two pixels of the same
    // colour compare equal.
    for (auto& p : out) p &= 0x00FFFFFF;
    return out;
}

// Draws the system icon the way a message box's icon label does, over background, as 0x00RRGGBB.
std::vector<std::uint32_t> RenderIcon(LPCWSTR systemIcon, int w, int h, std::uint32_t background) {
    HICON icon = LoadIconW(nullptr, systemIcon);  // shared: not to be destroyed
    WindowDc screen(nullptr);
    UniqueMemDc mem(CreateCompatibleDC(screen.get()));
    if (!icon || !mem) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(mem.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return {};
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // The background has to be there before the icon is drawn, because the icon's transparent
    // parts leave or blend with what lies beneath. It is given as 0x00RRGGBB, the section's own
    // layout, not as a COLORREF.
    std::fill(pixels, pixels + static_cast<std::size_t>(w) * h, background);
    {
        SelectGuard keep{mem.get(), dib.get()};
        if (!DrawIconEx(mem.get(), 0, 0, icon, w, h, 0, nullptr, DI_NORMAL)) return {};
        GdiFlush();
    }
    std::vector<std::uint32_t> out(pixels, pixels + static_cast<std::size_t>(w) * h);
    for (auto& p : out) p &= 0x00FFFFFF;
    return out;
}

// Compares the three colour bytes one by one and allows each to be off by 24; the top byte is not
// looked at. 0x808080 is near 0x989898 (24 apart) but not 0x999999 (25 apart).
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > 24) return false;
    }
    return true;
}

bool SendInputs(std::vector<INPUT>& inputs) {
    // SendInput returns how many events it inserted, so a smaller number means that part of the
    // sequence was refused. Events of one call are not interleaved with other input.
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

INPUT MouseInput(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

// Writes in pieces of at most 1 MiB and moves on by what was really written, so a short write is
// continued. A write of 0 bytes counts as failure, or the loop would never end. Size 0 succeeds at
// once, leaving an empty file.
bool WriteAll(HANDLE file, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20)), written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        size -= written;
    }
    return true;
}

}  // namespace

std::wstring WindowsPath(const std::string& buildPath) {
    std::string path = buildPath;
    // Wine maps the Unix root to drive Z: by default. "/tmp/build/" becomes "Z:/tmp/build/", then
    // "Z:\tmp\build\", and loses its last backslash below; a bare "Z:\" has only 3 characters and
    // keeps it.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    // Widened byte by byte, so the path must be plain ASCII.
    return std::wstring(path.begin(), path.end());
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0, and
// once more after the last sleep. Pumping messages keeps windows of the calling thread responsive
// meanwhile. The condition runs about every 20 ms, so it should be cheap and bear repetition.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (pred()) return true;
        if (GetTickCount64() >= end) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

// ---- program folder

std::optional<ProgramFolder> ProgramFolder::Create(const std::wstring& name, const std::wstring& buildDir,
                                                   const FolderOptions& options) {
    static LONG counter = 0;
    // The process id separates test processes running at once, the counter separates calls within
    // one of them.
    const std::wstring path = TempFolder() + L"qiko-e2e-" + name + L"-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(InterlockedIncrement(&counter));
    std::error_code ec;
    // A process id can be reused, so a folder of the same name may be left from an earlier run. If
    // it cannot be cleared, CreateDirectoryW fails on the existing folder and no folder is
    // returned.
    std::filesystem::remove_all(std::filesystem::path(path), ec);
    if (!CreateDirectoryW(path.c_str(), nullptr)) return std::nullopt;
    ProgramFolder folder(path);
    if (!CopyFileW((buildDir + L"\\qiko.exe").c_str(), folder.ExePath().c_str(), FALSE)) return std::nullopt;
    if (options.withDll &&
        !CopyFileW((buildDir + L"\\Qiko.dll").c_str(), folder.File(L"Qiko.dll").c_str(), FALSE))
        return std::nullopt;
    // Unset settings leave the folder without a qiko.ini; an empty string makes an empty one.
    if (options.settings && !folder.WriteBytes(L"qiko.ini", *options.settings)) return std::nullopt;
    return folder;
}

ProgramFolder::ProgramFolder(ProgramFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_read(std::move(other.m_read)) {}

ProgramFolder& ProgramFolder::operator=(ProgramFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        m_path = std::exchange(other.m_path, {});
        m_read = std::move(other.m_read);
    }
    return *this;
}

// Tries up to 20 times, 100 ms apart, about two seconds in all, until the folder is really gone.
// The path is cleared even if that fails, so a second call returns at once.
void ProgramFolder::Remove() noexcept {
    if (m_path.empty()) return;
    // A program that has just ended may still hold its files for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(m_path), ec);
        if (!ec && GetFileAttributesW(m_path.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        Sleep(100);
    }
    m_path.clear();
}

bool ProgramFolder::Exists(const std::wstring& name) const {
    return GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> ProgramFolder::ReadBytes(const std::wstring& name) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(File(name).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    const std::uint64_t fileSize = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (const auto it = m_read.find(name); it != m_read.end() && it->second.size == fileSize &&
                                           CompareFileTime(&it->second.written, &data.ftLastWriteTime) == 0)
        return it->second.bytes;
    UniqueFile file(CreateFileW(File(name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > (64 << 20)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr))
            return std::nullopt;
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    m_read[name] = ReadCopy{data.ftLastWriteTime, fileSize, bytes};
    return bytes;
}

bool ProgramFolder::WriteBytes(const std::wstring& name, const std::string& bytes) const {
    m_read.erase(name);
    UniqueFile file(CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.get(), bytes.data(), bytes.size());
}

// ---- the process

std::optional<QikoProcess> QikoProcess::Start(const ProgramFolder& folder, const std::wstring& arguments) {
    const std::wstring exe = folder.ExePath();
    // The quotes keep a temporary path with spaces together as the first argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    // Started from elsewhere, so a relative path the program resolves against
    // the current folder instead of its own would show.
    const std::wstring current = TempFolder();
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, hence the mutable string. The executable is
    // also passed by itself, so it is not searched for by parsing that line.
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, current.c_str(),
                        &si, &pi))
        return std::nullopt;
    UniqueKernelHandle thread(pi.hThread);
    return QikoProcess(UniqueKernelHandle(pi.hProcess), pi.dwProcessId);
}

// All processes are created suspended and then resumed in a tight loop, so the time spent creating
// each one does not spread out their starts. The thread handles must be kept until then, as
// ResumeThread needs them. An empty result means a failure, or a count of 0.
std::vector<QikoProcess> QikoProcess::StartTogether(const ProgramFolder& folder, int count,
                                                    const std::wstring& arguments) {
    const std::wstring exe = folder.ExePath();
    const std::wstring current = TempFolder();
    std::vector<QikoProcess> started;
    std::vector<UniqueKernelHandle> threads;
    for (int i = 0; i < count; ++i) {
        std::wstring commandLine = L"\"" + exe + L"\"";
        if (!arguments.empty()) commandLine += L" " + arguments;
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                            nullptr, current.c_str(), &si, &pi))
            return {};  // the ones made so far are terminated
        threads.emplace_back(pi.hThread);
        started.push_back(QikoProcess(UniqueKernelHandle(pi.hProcess), pi.dwProcessId));
    }
    for (const auto& thread : threads) ResumeThread(thread.get());
    return started;
}

QikoProcess& QikoProcess::operator=(QikoProcess&& other) noexcept {
    if (this != &other) {
        // The process held so far is ended before the other is taken over, or nothing would be
        // left to end it with.
        Terminate();
        m_process = std::move(other.m_process);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void QikoProcess::Terminate() noexcept {
    if (m_process && Running()) {
        TerminateProcess(m_process.get(), 1);
        // TerminateProcess returns before the process is gone. Waiting for its end, up to 5
        // seconds, gives its files time to be released before the folder is removed.
        WaitForSingleObject(m_process.get(), 5000);
    }
}

bool QikoProcess::Running() const {
    // A wait of 0 ms only asks for the state: a process handle is signalled once the process has
    // ended, so a timeout means it still runs.
    return m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

HWND QikoProcess::WaitForBar(DWORD timeoutMs) const {
    HWND bar = nullptr;
    // The end of the process also stops the wait, so a program that exits early does not cost the
    // full timeout; bar is then null.
    WaitUntil([&] { return (bar = FindBarWindow(m_id)) != nullptr || !Running(); }, timeoutMs);
    return bar;
}

// A bar counts as shown when it is visible and its top is at row 0. A reduced bar is still a
// visible window but lies mostly above the screen, with its top at -20 at 96 DPI, for example.
HWND QikoProcess::WaitForShownBar(DWORD timeoutMs) const {
    HWND bar = nullptr;
    WaitUntil(
        [&] {
            bar = FindBarWindow(m_id);
            if (!bar) return !Running();
            auto rect = WindowRect(bar);
            return IsWindowVisible(bar) && rect && rect->top == 0;
        },
        timeoutMs);
    // The wait also ends by timeout or by the program's exit, so the state is checked once more
    // before the handle is handed out.
    if (!bar || !IsWindowVisible(bar)) return nullptr;
    auto rect = WindowRect(bar);
    return rect && rect->top == 0 ? bar : nullptr;
}

std::optional<MessageBoxInfo> QikoProcess::WaitForMessageBox(DWORD timeoutMs) const {
    std::optional<MessageBoxInfo> box;
    WaitUntil([&] { return (box = FindMessageBox(m_id)).has_value() || !Running(); }, timeoutMs);
    return box;
}

bool QikoProcess::WaitForExit(DWORD timeoutMs) const {
    return m_process && WaitForSingleObject(m_process.get(), timeoutMs) == WAIT_OBJECT_0;
}

std::optional<DWORD> QikoProcess::ExitCode() const {
    DWORD code = 0;
    // Running is asked first because GetExitCodeProcess succeeds for a live process too, with
    // STILL_ACTIVE (259) as its code.
    if (!m_process || Running() || !GetExitCodeProcess(m_process.get(), &code)) return std::nullopt;
    return code;
}

bool QikoProcess::CloseBar(DWORD timeoutMs) const {
    HWND bar = FindBarWindow(m_id);
    // WM_CLOSE is posted, not sent, so the caller does not hang if the bar takes long or asks
    // something first. False can mean no bar, a failed post or a process still running at the
    // timeout.
    return bar && PostMessageW(bar, WM_CLOSE, 0, 0) && WaitForExit(timeoutMs);
}

// ---- windows

HWND FindBarWindow(DWORD pid) {
    return FindTopLevel([pid](HWND wnd) {
        wchar_t title[16];
        // For another process's top-level window this reads the stored caption without sending a
        // message, so a hung or suspended bar cannot block the search. A longer title is cut to 15
        // characters and still differs from "Qiko".
        int n = GetWindowTextW(wnd, title, 16);
        return ProcessOf(wnd) == pid && ClassOf(wnd) == kBarClass &&
               std::wstring(title, n > 0 ? n : 0) == kBarTitle;
    });
}

int CountBarWindows() {
    int count = 0;
    EnumWindows(
        [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
            wchar_t title[16];
            int n = GetWindowTextW(wnd, title, 16);
            if (ClassOf(wnd) == kBarClass && std::wstring(title, n > 0 ? n : 0) == kBarTitle)
                ++*reinterpret_cast<int*>(lp);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

namespace {

int ForEachThread(DWORD pid, DWORD (*step)(HANDLE)) {
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return 0;
    int reached = 0;
    THREADENTRY32 entry{sizeof entry};
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
        // A thread snapshot covers the whole system whatever process id is passed, so the owner
        // has to be filtered here.
        if (entry.th32OwnerProcessID != pid) continue;
        UniqueKernelHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
        // Both SuspendThread and ResumeThread return the previous suspend count, or -1 on failure.
        // The sum is therefore the number of threads really reached, and 0 means that nothing was
        // done.
        if (thread && step(thread.get()) != static_cast<DWORD>(-1)) ++reached;
    }
    return reached;
}

}  // namespace

// Suspend counts add up: a process suspended twice runs again only after two calls of
// ResumeProcess.
int SuspendProcess(DWORD pid) {
    return ForEachThread(pid, [](HANDLE thread) { return SuspendThread(thread); });
}

int ResumeProcess(DWORD pid) {
    return ForEachThread(pid, [](HANDLE thread) { return ResumeThread(thread); });
}

// Compares the bare file name without regard to case, so a program of that name started from any
// folder counts.
bool ProcessRunning(const std::wstring& exeName) {
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        if (lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0) return true;
    return false;
}

std::optional<bool> HasModule(DWORD pid, const std::wstring& fileName) {
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    // Nullopt says that the modules could not be read, which a caller must keep apart from false,
    // the module not being loaded.
    if (!snapshot) return std::nullopt;
    MODULEENTRY32W entry{sizeof entry};
    BOOL more = Module32FirstW(snapshot.get(), &entry);
    // Every process has its program file at least: an empty list was not read.
    if (!more) return std::nullopt;
    for (; more; more = Module32NextW(snapshot.get(), &entry))
        if (lstrcmpiW(entry.szModule, fileName.c_str()) == 0) return true;
    return false;
}

std::optional<MessageBoxInfo> FindMessageBox(DWORD pid) {
    HWND box = FindTopLevel([pid](HWND wnd) {
        return ProcessOf(wnd) == pid && IsWindowVisible(wnd) && ClassOf(wnd) == kDialogClass;
    });
    if (!box) return std::nullopt;
    HWND label = GetDlgItem(box, kBoxTextId);
    // A dialog without the label is no message box, or one still being built; WaitForMessageBox
    // simply asks again on its next round.
    if (!label) return std::nullopt;
    return MessageBoxInfo{box, TextOf(box), TextOf(label)};
}

int CountMessageBoxes(DWORD pid) {
    int count = 0;
    // The match is asked about every top-level window; it never stops the search.
    FindTopLevel([pid, &count](HWND wnd) {
        if (ProcessOf(wnd) == pid && IsWindowVisible(wnd) && ClassOf(wnd) == kDialogClass) ++count;
        return false;
    });
    return count;
}

// Clicks the middle of the button with real pointer input, so the button must not be covered by
// another window. Success means that the box was gone or hidden in time, not merely that the click
// was sent.
bool PressButton(HWND box, int buttonId, DWORD timeoutMs) {
    HWND button = GetDlgItem(box, buttonId);
    auto rect = WindowRect(button);
    if (!button || !rect) return false;
    if (!Click((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2)) return false;
    return WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); }, timeoutMs);
}

bool MessageBoxShowsIcon(HWND box, LPCWSTR systemIcon) {
    HWND label = GetDlgItem(box, kBoxIconId);
    RECT client;
    if (!label || !IsWindowVisible(label) || !GetClientRect(label, &client)) return false;
    POINT origin{0, 0};
    ClientToScreen(label, &origin);
    const int w = client.right, h = client.bottom;
    const RECT onScreen{origin.x, origin.y, origin.x + w, origin.y + h};
    const auto shown = CaptureScreen(onScreen);
    if (shown.empty()) return false;
    // The icons' corners are transparent: the shown corner is the label's background.
    const auto expected = RenderIcon(systemIcon, w, h, shown.front());
    if (expected.size() != shown.size()) return false;
    std::size_t same = 0, differsFromBackground = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!Near(expected[i], shown.front())) ++differsFromBackground;
        if (Near(expected[i], shown[i])) ++same;
    }
    // An icon made of background alone would match any empty label.
    return differsFromBackground > shown.size() / 4 && same * 10 >= shown.size() * 9;
}

std::optional<RECT> WindowRect(HWND wnd) {
    RECT rect;
    if (!wnd || !GetWindowRect(wnd, &rect)) return std::nullopt;
    return rect;
}

std::optional<COLORREF> ScreenPixel(int x, int y) {
    WindowDc screen(nullptr);
    if (!screen.get()) return std::nullopt;
    COLORREF color = GetPixel(screen.get(), x, y);
    if (color == CLR_INVALID) return std::nullopt;
    return color;
}

std::vector<COLORREF> ScreenArea(const RECT& rect) {
    std::vector<COLORREF> out;
    // Turns 0x00RRGGBB into a COLORREF, which has red in the lowest byte, so the values compare
    // directly with GetSysColor: pure red goes from 0x00FF0000 to 0x000000FF.
    for (std::uint32_t p : CaptureScreen(rect))
        out.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    return out;
}

bool SaveScreenshot(const std::wstring& bmpPath) {
    // Every screen of the display, as they lie side by side.
    const int x0 = GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const auto pixels = CaptureScreen(RECT{x0, y0, x0 + w, y0 + h});
    if (pixels.empty()) return false;
    // 24 bits, bottom row first: the layout every viewer reads.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    // Rows are padded to a multiple of 4 bytes, as the BMP format requires: 5 pixels take 15
    // bytes, rounded up to 16. The padding stays 0.
    std::vector<unsigned char> rows(stride * h, 0);
    for (int y = 0; y < h; ++y) {
        // Screen row 0 goes to the last stored row, as a positive biHeight means bottom row first.
        unsigned char* row = rows.data() + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
            row[x * 3 + 0] = static_cast<unsigned char>(p & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
        }
    }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(rows.size());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + rows.size());
    UniqueFile out(CreateFileW(bmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return out && WriteAll(out.get(), &file, sizeof file) && WriteAll(out.get(), &info, sizeof info) &&
           WriteAll(out.get(), rows.data(), rows.size());
}

// ---- pointer

bool MovePointer(int x, int y) {
    if (!SetCursorPos(x, y)) return false;
    // Succeeds only when the pointer reads back at exactly this point. The system keeps the
    // pointer on the screen, so a point outside it fails after 2 seconds.
    return WaitUntil(
        [x, y] {
            POINT pt;
            return GetCursorPos(&pt) && pt.x == x && pt.y == y;
        },
        2000);
}

namespace {

bool ModifiersShown(unsigned modifiers, bool down) {
    const auto shown = [down](int vk) { return ((GetAsyncKeyState(vk) & 0x8000) != 0) == down; };
    return (!(modifiers & kShift) || shown(VK_SHIFT)) && (!(modifiers & kCtrl) || shown(VK_CONTROL));
}

HWND TopWindowAt(POINT pt) {
    HWND wnd = WindowFromPoint(pt);
    return wnd ? GetAncestor(wnd, GA_ROOT) : nullptr;
}

}  // namespace

// Wine keeps its key state in step with the X keyboard: once the pointer has entered another
// window, that window's thread takes X's word for which keys are down, and lets go of a key
// pressed by SendInput, which X never saw. It does so when that thread reads its X events, which
// on a loaded machine can be after the keys are pressed, and a click meant with Ctrl would come
// as a plain one. So the keys go down before the pointer enters the window, Wine's letting go of
// them shows that the entry has been taken in, and they go down again for the click.
bool Click(int x, int y, MouseButton button, unsigned modifiers) {
    std::vector<INPUT> keysDown;
    if (modifiers & kShift) keysDown.push_back(KeyInput(VK_SHIFT, false));
    if (modifiers & kCtrl) keysDown.push_back(KeyInput(VK_CONTROL, false));
    std::vector<INPUT> keysUp;
    if (modifiers & kCtrl) keysUp.push_back(KeyInput(VK_CONTROL, true));
    if (modifiers & kShift) keysUp.push_back(KeyInput(VK_SHIFT, true));
    const auto press = [&] {
        return SendInputs(keysDown) && WaitUntil([&] { return ModifiersShown(modifiers, true); }, 2000);
    };
    const auto fail = [&] {
        SendInputs(keysUp);
        return false;
    };
    POINT from{};
    const bool entering = !keysDown.empty() && GetCursorPos(&from) && TopWindowAt(from) != TopWindowAt({x, y});
    if (entering && !press()) return fail();
    if (!MovePointer(x, y)) return fail();
    if (entering && !WaitUntil([&] { return ModifiersShown(modifiers, false); }, 5000)) return fail();
    // Held, as a person holds Ctrl over the button before clicking.
    if (!keysDown.empty() && !press()) return fail();
    const bool left = button == MouseButton::Left;
    std::vector<INPUT> inputs;
    inputs.push_back(MouseInput(left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN));
    inputs.push_back(MouseInput(left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP));
    inputs.insert(inputs.end(), keysUp.begin(), keysUp.end());
    return SendInputs(inputs);
}

bool MovePointerByInput(int x, int y) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 1 || h <= 1) return false;
    INPUT in = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    // Absolute input runs from 0 to 65535 across the screen; aim at the pixel's middle.
    in.mi.dx = static_cast<LONG>((x * 65536LL + 32768) / w);
    // For y 100 on a screen 768 high this gives 8576, which maps back to 100.5, the middle of row
    // 100. The 64-bit constant keeps the product from overflowing.
    in.mi.dy = static_cast<LONG>((y * 65536LL + 32768) / h);
    std::vector<INPUT> inputs{in};
    if (!SendInputs(inputs)) return false;
    return WaitUntil(
        [x, y] {
            POINT pt;
            return GetCursorPos(&pt) && pt.x == x && pt.y == y;
        },
        2000);
}

// Press and release are separate so that a caller can move or wait with the button held. The press
// lands wherever the pointer is, and the button stays down for the whole desktop until
// MouseButtonUp.
bool MouseButtonDown(MouseButton button) {
    std::vector<INPUT> inputs{MouseInput(button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN)};
    return SendInputs(inputs);
}

bool MouseButtonUp(MouseButton button) {
    std::vector<INPUT> inputs{MouseInput(button == MouseButton::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP)};
    return SendInputs(inputs);
}

// The key counts as held for the whole desktop until KeyUp is called with the same code.
bool KeyDown(WORD vk) {
    std::vector<INPUT> inputs{KeyInput(vk, false)};
    return SendInputs(inputs);
}

bool KeyUp(WORD vk) {
    std::vector<INPUT> inputs{KeyInput(vk, true)};
    return SendInputs(inputs);
}

}  // namespace e2e
