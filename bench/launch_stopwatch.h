#pragma once
// The launch benchmarks' stopwatch, run under Wine: how long from asking for a program until
// the launch target's entry point runs, and until the system made its process (the target's
// creation time, set inside CreateProcessW: what the starter spent before the call, without the
// child's own load, which varies by milliseconds from one start to the next). The target stamps
// both into a shared block named last on its command line.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/win_handles.h"
#include "launch/execute.h"
#include "launch_stamp.h"

constexpr DWORD kLaunchTimeoutMs = 20000;

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0) return -1;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());  // paths here are the build's, plain ASCII
}

struct ViewUnmapper {
    void operator()(LaunchStamp* view) const { UnmapViewOfFile(view); }
};
using UniqueStampView = std::unique_ptr<LaunchStamp, ViewUnmapper>;

// The shared block the target writes into, named after this process so runs do not meet.
class StampBlock {
public:
    explicit StampBlock(const wchar_t* prefix)
        : m_name(std::wstring(prefix) + std::to_wstring(GetCurrentProcessId())),
          m_mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LaunchStamp),
                                       m_name.c_str())) {
        if (m_mapping)
            m_view.reset(static_cast<LaunchStamp*>(
                MapViewOfFile(m_mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(LaunchStamp))));
    }
    const std::wstring& name() const { return m_name; }
    LaunchStamp* stamp() const { return m_view.get(); }
    // Why there is no block to write to, or empty.
    std::string error() const {
        return !m_mapping ? "no shared block" : !m_view ? "no view of the shared block" : "";
    }

private:
    std::wstring m_name;
    UniqueKernelHandle m_mapping;
    UniqueStampView m_view;
};

class LaunchStopwatch {
public:
    LaunchStopwatch(std::wstring target, std::wstring name, LaunchStamp* stamp)
        : m_target(std::move(target)), m_name(std::move(name)), m_stamp(stamp) {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        m_frequency = static_cast<double>(f.QuadPart);
        m_folder = m_target.substr(0, m_target.rfind(L'\\'));
    }

    // The target's command line as the launch benchmark writes it: the program quoted.
    std::wstring QuotedLine() const { return L"\"" + m_target + L"\" " + m_name; }

    // Microseconds from the call until the target's entry point, or a negative value; the
    // executor gets the command line given (the quoted one when empty).
    double ThroughExecutor(std::wstring line = {}) {
        Reset();
        if (line.empty()) line = QuotedLine();
        std::wstring folder = m_folder;
        std::int32_t style = SW_SHOWNORMAL;
        const Mark before = Now();
        if (!m_launcher.ExecuteCommand(LaunchOwner{}, line, folder, style, L"")) return Fail("the executor did not start the target");
        return Finish(before, UniqueKernelHandle());
    }

    double ThroughCreateProcess() {
        Reset();
        std::wstring line = QuotedLine();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION info{};
        const Mark before = Now();
        if (!CreateProcessW(m_target.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            m_folder.c_str(), &startup, &info))
            return Fail("CreateProcessW failed");
        UniqueKernelHandle thread(info.hThread);
        return Finish(before, UniqueKernelHandle(info.hProcess));
    }

    // Microseconds from calling start (something else starts the target, by the block's name)
    // until the target's entry point, or a negative value when start fails or nothing reports.
    template <typename Start>
    double Through(Start start, const char* failure) {
        Reset();
        const Mark before = Now();
        if (!start()) return Fail(failure);
        return Finish(before, UniqueKernelHandle());
    }

    // Of the last measurement that succeeded: microseconds from the call until the system made
    // the target's process.
    double CreatedUs() const { return m_createdUs; }

    const std::string& error() const { return m_error; }

private:
    // The moment of a call on both clocks: the performance counter for the entry point, the
    // system time for the creation time.
    struct Mark {
        LONGLONG counter;
        LONGLONG systemTime;
    };
    static Mark Now() {
        Mark mark{0, SystemTimeNow()};
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        mark.counter = now.QuadPart;
        return mark;
    }
    void Reset() {
        m_stamp->counter = 0;
        m_stamp->created = 0;
        m_stamp->pid = 0;
        InterlockedExchange(&m_stamp->done, 0);
    }
    double Fail(const std::string& why) {
        m_error = why;
        return -1;
    }
    // Waits for the stamp, then for the target to be gone, so that no round overlaps the next.
    double Finish(Mark before, UniqueKernelHandle process) {
        const DWORD start = GetTickCount();
        while (!InterlockedCompareExchange(&m_stamp->done, 0, 0)) {
            if (GetTickCount() - start > kLaunchTimeoutMs) return Fail("the target did not report");
            Sleep(1);
        }
        if (!process) process = UniqueKernelHandle(OpenProcess(SYNCHRONIZE, FALSE, m_stamp->pid));
        if (process) WaitForSingleObject(process.get(), kLaunchTimeoutMs);
        if (m_stamp->created == 0) return Fail("the target did not read its creation time");
        m_createdUs = static_cast<double>(m_stamp->created - before.systemTime) / 10;
        return static_cast<double>(m_stamp->counter - before.counter) * 1e6 / m_frequency;
    }

    std::wstring m_target, m_name, m_folder;
    ProgramState m_state;
    ForegroundHistory m_foreground;
    Launcher m_launcher{m_state, m_foreground};
    LaunchStamp* m_stamp;
    double m_frequency = 1;
    double m_createdUs = -1;
    std::string m_error;
};
