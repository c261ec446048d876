#pragma once
// Drives the real qiko.exe as a person would: a program folder of its own, a
// start with arguments, its windows, the pointer, the screen and its files.
// Every wait has a time-out; every failure is a result (false, nullopt, null).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win/win_handles.h"

namespace e2e {

// Time-outs the tests use unless a step needs its own.
inline constexpr DWORD kStartTimeoutMs = 15000;
inline constexpr DWORD kExitTimeoutMs = 10000;
inline constexpr DWORD kBoxTimeoutMs = 10000;

// Windows form of a build path: "/work/x" is "Z:\work\x" under Wine, "C:/x" is "C:\x".
std::wstring WindowsPath(const std::string& buildPath);

// Polls pred every 20 ms (pumping this thread's messages) until it holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs);

struct FolderOptions {
    bool withDll = true;                  // copy Qiko.dll beside qiko.exe
    std::optional<std::string> settings;  // bytes of qiko.ini; none: no settings file
};

// A fresh folder under %TEMP% holding a copy of qiko.exe; removed with its files afterwards.
class ProgramFolder {
public:
    // Copies qiko.exe (and Qiko.dll) from buildDir; nullopt when a copy or the folder fails.
    static std::optional<ProgramFolder> Create(const std::wstring& name, const std::wstring& buildDir,
                                               const FolderOptions& options = {});
    // Takes over a program folder made elsewhere (an unpacked release); it is removed the same way.
    static ProgramFolder Existing(std::wstring path) { return ProgramFolder(std::move(path)); }
    ProgramFolder(ProgramFolder&& other) noexcept;
    ProgramFolder& operator=(ProgramFolder&& other) noexcept;  // removes the folder held so far
    ProgramFolder(const ProgramFolder&) = delete;
    ~ProgramFolder() { Remove(); }

    const std::wstring& Path() const { return m_path; }
    std::wstring ExePath() const { return File(L"qiko.exe"); }
    // Full path of a file in the folder.
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }
    bool Exists(const std::wstring& name) const;
    // The file's bytes; nullopt when it cannot be read. The file is opened only when its write
    // time or size changed since the last read: under Wine a file held open, even for reading,
    // cannot be replaced by a rename, and a test that polls the settings file would make the
    // program's save fail.
    std::optional<std::string> ReadBytes(const std::wstring& name) const;
    bool WriteBytes(const std::wstring& name, const std::string& bytes) const;

private:
    explicit ProgramFolder(std::wstring path) : m_path(std::move(path)) {}
    void Remove() noexcept;
    std::wstring m_path;
    struct ReadCopy {
        FILETIME written{};
        std::uint64_t size = 0;
        std::string bytes;
    };
    mutable std::map<std::wstring, ReadCopy> m_read;  // by name, what ReadBytes read last
};

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;  // the message itself (the box's text label)
};

// One started qiko.exe; a process still running when this goes away is terminated.
class QikoProcess {
public:
    // Starts folder's qiko.exe with arguments, from a current folder other than its own.
    static std::optional<QikoProcess> Start(const ProgramFolder& folder, const std::wstring& arguments = L"");
    // Starts count of them at one moment: each is created stopped, then all are let go at once.
    // Empty when one cannot be created.
    static std::vector<QikoProcess> StartTogether(const ProgramFolder& folder, int count,
                                                  const std::wstring& arguments = L"");
    QikoProcess(QikoProcess&&) noexcept = default;
    QikoProcess& operator=(QikoProcess&& other) noexcept;  // terminates the process held so far
    ~QikoProcess() { Terminate(); }

    DWORD Id() const { return m_id; }
    bool Running() const;
    // Its bar window once it exists; null on time-out or when the process ended.
    HWND WaitForBar(DWORD timeoutMs = kStartTimeoutMs) const;
    // Its bar window once it is shown at the screen's top edge (top 0); null on time-out.
    HWND WaitForShownBar(DWORD timeoutMs = kStartTimeoutMs) const;
    // A visible message box of this process once one is up; nullopt on time-out.
    std::optional<MessageBoxInfo> WaitForMessageBox(DWORD timeoutMs = kBoxTimeoutMs) const;
    // True once the process has ended.
    bool WaitForExit(DWORD timeoutMs = kExitTimeoutMs) const;
    // The exit code; nullopt while it runs.
    std::optional<DWORD> ExitCode() const;
    // Posts WM_CLOSE to its bar and waits for the process to end; false if either fails.
    bool CloseBar(DWORD timeoutMs = kExitTimeoutMs) const;

private:
    QikoProcess(UniqueKernelHandle process, DWORD id) : m_process(std::move(process)), m_id(id) {}
    void Terminate() noexcept;
    UniqueKernelHandle m_process;
    DWORD m_id = 0;
};

// The visible or hidden bar window (class and title of the bar) of process pid; null if none.
HWND FindBarWindow(DWORD pid);
// Bar windows (class and title of the bar) of any process on this desktop, shown or not.
int CountBarWindows();
// Stops, or lets go on, every thread of process pid, as a hung program would be; the number
// of threads reached.
int SuspendProcess(DWORD pid);
int ResumeProcess(DWORD pid);
// True while a process whose program file has this name (e.g. L"closer.exe") runs.
bool ProcessRunning(const std::wstring& exeName);
// Whether process pid has a library of this file name (e.g. L"comctl32.dll") loaded, from
// whichever folder; nullopt when its module list cannot be read.
std::optional<bool> HasModule(DWORD pid, const std::wstring& fileName);
// A visible message box (dialog class "#32770") of process pid; nullopt if none.
std::optional<MessageBoxInfo> FindMessageBox(DWORD pid);
// How many visible message boxes process pid has open.
int CountMessageBoxes(DWORD pid);
// Clicks the box's button with the given id with the pointer; true once the box is gone.
bool PressButton(HWND box, int buttonId = IDOK, DWORD timeoutMs = kBoxTimeoutMs);
// True when the box's icon on the screen looks like the system icon (IDI_ERROR, IDI_WARNING...).
bool MessageBoxShowsIcon(HWND box, LPCWSTR systemIcon);

// The window's rectangle in screen coordinates; nullopt when it is no window.
std::optional<RECT> WindowRect(HWND wnd);
// The screen's pixel; nullopt outside the screen.
std::optional<COLORREF> ScreenPixel(int x, int y);
// The screen's pixels in rect (screen coordinates), row by row, as COLORREF; empty on failure.
std::vector<COLORREF> ScreenArea(const RECT& rect);
// Saves the whole screen as a 24-bit .bmp file for a person to look at.
bool SaveScreenshot(const std::wstring& bmpPath);

enum class MouseButton { Left, Right };
enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2 };
// Puts the pointer there; true when it arrived.
bool MovePointer(int x, int y);
// Moves the pointer there and clicks, holding the given modifier keys meanwhile.
bool Click(int x, int y, MouseButton button = MouseButton::Left, unsigned modifiers = kNoModifier);
// Moves the pointer as the mouse does (an input event, not a jump), which a window holding the
// capture hears even outside itself; true when it arrived.
bool MovePointerByInput(int x, int y);
// One half of a click where the pointer is, for presses that move before they are released.
bool MouseButtonDown(MouseButton button = MouseButton::Left);
bool MouseButtonUp(MouseButton button = MouseButton::Left);
// A key pressed or let go, as the keyboard would.
bool KeyDown(WORD vk);
bool KeyUp(WORD vk);

}  // namespace e2e
