// What the idle bar costs: qiko.exe and a minimal Win32 program of one window
// idle side by side for 30 s under Wine, on one private display and prefix, so
// both see the same machine state. A Windows process under Wine is a Linux
// process: its CPU time is utime + stime in /proc/<pid>/stat.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "wine_probe.h"
#include "wine_process.h"
#include <thread>
#include <vector>

namespace {

using namespace wine_process;

constexpr int kIdleSeconds = 30;
// Start-up (prefix, first show, icons) is over well before this.
constexpr int kSettleSeconds = 5;
constexpr int kFindSeconds = 180;  // the first run creates the bench's Wine prefix

// The bar's only work while idle is its position timer: one tick a second, each
// a few Win32 calls (pointer and window position, working-set query), about
// 0.3 ms under Wine. "No measurable difference beyond the position timer's
// ticks" is measured as qiko's CPU time over the minimal program's plus an
// allowance of 1 ms per position-timer tick: at most 1 when idling costs no more
// than the ticks. A bar that polls, redraws or spins lands far above 1.
constexpr double kTickAllowanceMs = 1.0;
constexpr double kGoal = 1.0;

// Fields of /proc/<pid>/stat after the command name: [0] is field 3 (state).
std::vector<std::string> StatFields(pid_t pid) {
    auto stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
    std::vector<std::string> fields;
    if (!stat) return fields;
    std::size_t paren = stat->rfind(')');
    if (paren == std::string::npos) return fields;
    std::istringstream in(stat->substr(paren + 1));
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

struct CpuSample {
    long long ticks = 0;      // utime + stime, in clock ticks
    long long startTime = 0;  // tells a reused pid apart
    long long ns = 0;         // scheduler run time of all threads, finer than ticks
};

std::optional<CpuSample> Sample(pid_t pid) {
    auto f = StatFields(pid);
    if (f.size() < 20 || f[0] == "Z") return std::nullopt;
    CpuSample s;
    s.ticks = std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());
    s.startTime = std::atoll(f[19].c_str());
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            if (auto line = ReadWhole(tasks + "/" + e->d_name + "/schedstat"))
                s.ns += std::atoll(line->c_str());
        }
        closedir(dir);
    }
    return s;
}

std::string Ms(long long ns) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f ms", static_cast<double>(ns) / 1e6);
    return buf;
}

int NoResult(const char* why) {
    std::printf("%s\nbench idle_cpu: no result\n", why);
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string qikoExe = windows + "/qiko.exe", minimalExe = windows + "/bench_minimal_win32.exe";
    const std::string wineRun = source + "/tools/wine-run.sh", wineCommon = source + "/tools/wine-common.sh";
    const std::string prefix = bench + "/wineprefix", log = bench + "/idle_bench.log";
    if (!IsFile(qikoExe) || !IsFile(minimalExe) || !IsFile(windows + "/Qiko.dll"))
        return NoResult(
            ("missing " + qikoExe + ", Qiko.dll or " + minimalExe + ": build the Windows build first")
                .c_str());

    // A small settings file of its own, so nothing is pending and nothing is written while idling.
    char work[] = "/tmp/qiko-idle-XXXXXX";
    if (!mkdtemp(work)) return NoResult("no temporary folder");
    const std::string ini = std::string(work) + "/bench.ini";
    {
        std::ofstream out(ini, std::ios::binary);
        out << "; Zelvorant V1.00\r\n\r\n\r\n"
               "[Button]\r\nDesc=Editor\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=\r\nActivate=0\r\n"
               "Title=\r\nStyle=1\r\nHotkey=0\r\n\r\n\r\n"
               "\r\n\r\n\r\n\r\n\r\n"
               "[Settings]\r\n\r\nAutoRed=0\r\nToolTip=1\r\n\r\n";
    }
    // Under Wine the host's root is drive Z:; the switch's value ends at the next "/".
    std::string iniWindows = "Z:" + ini;
    std::replace(iniWindows.begin(), iniWindows.end(), '/', '\\');
    const std::string iniArg = "/ini=" + iniWindows;

    std::remove(log.c_str());
    pid_t runner = fork();
    if (runner < 0) return NoResult("fork failed");
    if (runner == 0) {
        setsid();  // its own group, so a hung run can be ended as a whole
        int in = ::open("/dev/null", O_RDONLY),
            out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in >= 0) dup2(in, 0);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        unsetenv("DISPLAY");  // a private Xvfb: nothing of a desktop's state in the figures
        setenv("QIKO_WINEPREFIX", prefix.c_str(), 1);
        const std::string beside = "\"$WINE\" '" + minimalExe + "'";
        setenv("QIKO_WINE_BESIDE", beside.c_str(), 1);
        execl("/bin/bash", "bash", wineRun.c_str(), qikoExe.c_str(), iniArg.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }

    pid_t qiko = 0, minimal = 0;
    for (int i = 0; i < kFindSeconds * 10 && !(qiko && minimal); ++i) {
        if (!qiko) qiko = FindProgram("qiko.exe", prefix);
        if (!minimal) minimal = FindProgram("bench_minimal_win32.exe", prefix);
        int status = 0;
        if (waitpid(runner, &status, WNOHANG) == runner) {
            runner = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::optional<CpuSample> q0, m0, q1, m1;
    if (qiko && minimal) {
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        q0 = Sample(qiko);
        m0 = Sample(minimal);
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        q1 = Sample(qiko);
        m1 = Sample(minimal);
    }

    // End everything of the bench's prefix; the runner and its Xvfb then go too.
    RunAndWait(
        {"/bin/bash", "-c", ". \"$0\"; wine_use_prefix \"$1\"; \"$WINESERVER\" -k", wineCommon, prefix}, log);
    if (runner && !WaitForExit(runner, 30)) {
        kill(-runner, SIGKILL);
        waitpid(runner, nullptr, 0);
    }
    std::remove(ini.c_str());
    rmdir(work);

    if (!qiko || !minimal) return NoResult(("the programs did not start under Wine; see " + log).c_str());
    if (!q0 || !m0 || !q1 || !m1 || q0->startTime != q1->startTime || m0->startTime != m1->startTime)
        return NoResult(("a program ended while idling; see " + log).c_str());

    const long long qTicks = q1->ticks - q0->ticks, mTicks = m1->ticks - m0->ticks;
    const long long tick = sysconf(_SC_CLK_TCK);
    std::printf("idle %d s under Wine, side by side on a private display; CPU time (utime+stime):\n",
                kIdleSeconds);
    std::printf("  qiko.exe                 %lld clock ticks of 1/%lld s (scheduler: %s)\n", qTicks, tick,
                Ms(q1->ns - q0->ns).c_str());
    std::printf("  bench_minimal_win32.exe  %lld clock ticks of 1/%lld s (scheduler: %s)\n", mTicks, tick,
                Ms(m1->ns - m0->ns).c_str());
    // The scheduler's run time is finer than clock ticks; ticks are the fallback.
    const bool fine = q1->ns > 0 || m1->ns > 0;
    const double qMs = fine ? (q1->ns - q0->ns) / 1e6 : qTicks * 1000.0 / tick;
    const double mMs = fine ? (m1->ns - m0->ns) / 1e6 : mTicks * 1000.0 / tick;
    const double allowance = kIdleSeconds * kTickAllowanceMs;
    std::printf("  allowance for %d position-timer ticks: %.1f ms\n", kIdleSeconds, allowance);
    const double ratio = qMs / (mMs + allowance);
    std::printf("bench idle_cpu: ratio %.2f (goal %g)\n", ratio, kGoal);
    return 0;
}
