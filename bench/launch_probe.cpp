// The launch benchmark's stopwatch, run under Wine: how long from asking for a program until
// that program's entry point runs, once through the executor (ExecuteCommand) and once through
// a plain CreateProcessW of the same program, in turns.
//   bench_launch_probe.exe TARGET.EXE ROUNDS
// Prints "execute=<us> create=<us>", the medians in microseconds, or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/win_handles.h"
#include "launch/execute.h"
#include "launch_stamp.h"

namespace {

constexpr DWORD kTimeoutMs = 20000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct ViewUnmapper {
    void operator()(LaunchStamp* view) const { UnmapViewOfFile(view); }
};
using UniqueStampView = std::unique_ptr<LaunchStamp, ViewUnmapper>;

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());  // paths here are the build's, plain ASCII
}

class Probe {
public:
    Probe(std::wstring target, std::wstring name, LaunchStamp* stamp)
        : m_target(std::move(target)), m_name(std::move(name)), m_stamp(stamp) {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        m_frequency = static_cast<double>(f.QuadPart);
        m_folder = m_target.substr(0, m_target.rfind(L'\\'));
    }

    // Microseconds from the call until the target's entry point, or a negative value.
    double ThroughExecutor() {
        Reset();
        std::wstring line = L"\"" + m_target + L"\" " + m_name;
        std::wstring folder = m_folder;
        std::int32_t style = SW_SHOWNORMAL;
        const LONGLONG before = Now();
        if (!ExecuteCommand(line, folder, style, L"")) return Fail("the executor did not start the target");
        return Finish(before, UniqueKernelHandle());
    }

    double ThroughCreateProcess() {
        Reset();
        std::wstring line = L"\"" + m_target + L"\" " + m_name;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION info{};
        const LONGLONG before = Now();
        if (!CreateProcessW(m_target.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            m_folder.c_str(), &startup, &info))
            return Fail("CreateProcessW failed");
        UniqueKernelHandle thread(info.hThread);
        return Finish(before, UniqueKernelHandle(info.hProcess));
    }

    const std::string& error() const { return m_error; }

private:
    static LONGLONG Now() {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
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
            if (GetTickCount() - start > kTimeoutMs) return Fail("the target did not report");
            Sleep(1);
        }
        if (!process) process = UniqueKernelHandle(OpenProcess(SYNCHRONIZE, FALSE, m_stamp->pid));
        if (process) WaitForSingleObject(process.get(), kTimeoutMs);
        return static_cast<double>(m_stamp->counter - before) * 1e6 / m_frequency;
    }

    std::wstring m_target, m_name, m_folder;
    LaunchStamp* m_stamp;
    double m_frequency = 1;
    std::string m_error;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("error=usage: bench_launch_probe TARGET.EXE ROUNDS\n");
        return 2;
    }
    const std::wstring target = argv[1];
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("error=missing %s\n", Narrow(target).c_str());
        return 1;
    }
    const std::wstring name = L"QikoLaunchBench" + std::to_wstring(GetCurrentProcessId());
    UniqueKernelHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  sizeof(LaunchStamp), name.c_str()));
    if (!mapping) {
        std::printf("error=no shared block\n");
        return 1;
    }
    UniqueStampView stamp(
        static_cast<LaunchStamp*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(LaunchStamp))));
    if (!stamp) {
        std::printf("error=no view of the shared block\n");
        return 1;
    }

    Probe probe(target, name, stamp.get());
    // One start of each first, unmeasured: the first loads the shell's and the target's files.
    std::vector<double> executor, create;
    bool ok = probe.ThroughExecutor() >= 0 && probe.ThroughCreateProcess() >= 0;
    for (int i = 0; ok && i < rounds; ++i) {
        // Alternating which goes first, so neither always follows the other's tear-down.
        const double a = i % 2 ? probe.ThroughCreateProcess() : probe.ThroughExecutor();
        const double b = i % 2 ? probe.ThroughExecutor() : probe.ThroughCreateProcess();
        ok = a >= 0 && b >= 0;
        executor.push_back(i % 2 ? b : a);
        create.push_back(i % 2 ? a : b);
    }
    if (!ok) {
        std::printf("error=%s\n", probe.error().c_str());
        return 1;
    }
    std::printf("execute=%.0f create=%.0f\n", Median(executor), Median(create));
    return 0;
}
