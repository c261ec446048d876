#pragma once
// The launch benchmarks' stopwatch, run under Wine: how long from asking for a program until
// the launch target's entry point runs (the target stamps the performance counter into a shared
// block named last on its command line), and, with a ProcessWatch, until CreateProcessW makes its
// process: what the starter spent before the call, without the child's own load, which varies
// by milliseconds from one start to the next.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

inline LONGLONG CounterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// When each process started from here on, by this process or any of its descendants, was made:
// this process joins a job whose completion port reports every new process of the job as the
// system makes it, inside CreateProcessW before the new program loads (under Wine 8 about
// 0.8 ms into the call, which itself lasts 8 ms and more; a process's creation time is set only
// at its end). A thread stamps each report with the performance counter. Made before the
// programs to be watched are started, since only they inherit the job.
class ProcessWatch {
public:
    ProcessWatch()
        : m_job(CreateJobObjectW(nullptr, nullptr)),
          m_port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {
        if (!m_job || !m_port) return;
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT link{nullptr, m_port.get()};
        if (!SetInformationJobObject(m_job.get(), JobObjectAssociateCompletionPortInformation, &link,
                                     sizeof link) ||
            !AssignProcessToJobObject(m_job.get(), GetCurrentProcess()))
            return;
        m_thread = std::thread([this] { Collect(); });
    }
    ~ProcessWatch() {
        if (!m_thread.joinable()) return;
        PostQueuedCompletionStatus(m_port.get(), 0, kStop, nullptr);
        m_thread.join();
    }
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    // Why there is no watch, or empty.
    std::string error() const { return m_thread.joinable() ? "" : "no job reports new processes"; }
    // The counter when the process was made; 0 when no report names it.
    LONGLONG MadeAt(DWORD pid) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_made.find(pid);
        return found == m_made.end() ? 0 : found->second;
    }

private:
    static constexpr ULONG_PTR kStop = 1;
    void Collect() {
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED detail = nullptr;
        while (GetQueuedCompletionStatus(m_port.get(), &message, &key, &detail, INFINITE) && key != kStop) {
            const LONGLONG now = CounterNow();
            if (message != JOB_OBJECT_MSG_NEW_PROCESS) continue;
            // The report carries the process id in place of an overlapped block. Ids repeat
            // under Wine: the latest report of an id is the one that counts.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_made[static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail))] = now;
        }
    }

    UniqueKernelHandle m_job, m_port;
    std::mutex m_mutex;
    std::map<DWORD, LONGLONG> m_made;
    std::thread m_thread;
};

class LaunchStopwatch {
public:
    LaunchStopwatch(std::wstring target, std::wstring name, LaunchStamp* stamp, ProcessWatch* watch = nullptr)
        : m_target(std::move(target)), m_name(std::move(name)), m_stamp(stamp), m_watch(watch) {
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
        const LONGLONG before = CounterNow();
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
        const LONGLONG before = CounterNow();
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
        const LONGLONG before = CounterNow();
        if (!start()) return Fail(failure);
        return Finish(before, UniqueKernelHandle());
    }

    // Of the last measurement that succeeded, with a watch: microseconds from the call until
    // the system made the target's process.
    double MadeUs() const { return m_madeUs; }

    const std::string& error() const { return m_error; }

private:
    void Reset() {
        m_stamp->counter = 0;
        m_stamp->pid = 0;
        InterlockedExchange(&m_stamp->done, 0);
    }
    double Fail(const std::string& why) {
        m_error = why;
        return -1;
    }
    // Waits for the stamp, then for the target to be gone, so that no round overlaps the next.
    double Finish(LONGLONG before, UniqueKernelHandle process) {
        const DWORD start = GetTickCount();
        while (!InterlockedCompareExchange(&m_stamp->done, 0, 0)) {
            if (GetTickCount() - start > kLaunchTimeoutMs) return Fail("the target did not report");
            Sleep(1);
        }
        if (!process) process = UniqueKernelHandle(OpenProcess(SYNCHRONIZE, FALSE, m_stamp->pid));
        if (process) WaitForSingleObject(process.get(), kLaunchTimeoutMs);
        if (m_watch) {
            const LONGLONG made = m_watch->MadeAt(m_stamp->pid);
            if (made < before) return Fail("no report of the target's process");
            m_madeUs = static_cast<double>(made - before) * 1e6 / m_frequency;
        }
        return static_cast<double>(m_stamp->counter - before) * 1e6 / m_frequency;
    }

    std::wstring m_target, m_name, m_folder;
    ProgramState m_state;
    ForegroundHistory m_foreground;
    Launcher m_launcher{m_state, m_foreground};
    LaunchStamp* m_stamp;
    ProcessWatch* m_watch;
    double m_frequency = 1;
    double m_madeUs = -1;
    std::string m_error;
};
