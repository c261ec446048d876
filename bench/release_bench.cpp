// What the release costs a user: the sizes of qiko.exe and Qiko.dll as shipped, and the private
// memory of the running program. The release program with the demo settings, in a folder of its
// own as a user unpacks it, and the minimal Win32 program of the same release build run side by
// side under Wine on one private display and prefix; the difference is what the bar holds.
//
// Private memory is read from outside, as RssAnon + VmSwap of the Wine process in
// /proc/<pid>/status: the anonymous pages only that process holds, whether resident or swapped
// out. Inside Wine 8, GetProcessMemoryInfo reports PrivateUsage as 0, so a probe in the program
// could not tell it; from outside neither program has to be changed to be measured.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wine_probe.h"
#include "wine_process.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kExeGoalBytes = 1.5 * kMiB;
constexpr double kDllGoalBytes = 64 * 1024.0;
constexpr double kMemoryGoalBytes = 2 * kMiB;  // at most this much above the minimal program
constexpr int kFindSeconds = 180;              // the first run creates the bench's Wine prefix
constexpr int kSettleSeconds = 5;              // start-up, icons and the first hiding are over
constexpr int kSamples = 5;

long long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

struct Memory {
    long long privateBytes = 0;  // RssAnon + VmSwap
    long long fileBytes = 0;     // RssFile, for the record
};

std::optional<Memory> Sample(pid_t pid) {
    auto anon = wine_process::StatusBytes(pid, "RssAnon"), swap = wine_process::StatusBytes(pid, "VmSwap"),
         file = wine_process::StatusBytes(pid, "RssFile");
    if (!anon || !file) return std::nullopt;
    return Memory{*anon + swap.value_or(0), *file};
}

long long Median(std::vector<long long> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Mb(double bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f MB", bytes / kMiB);
    return buf;
}

void PrintSizes(const std::string& exe, const std::string& dll, const std::string& minimal) {
    const long long exeBytes = FileSize(exe), dllBytes = FileSize(dll), minimalBytes = FileSize(minimal);
    std::printf("release sizes: qiko.exe %lld bytes, Qiko.dll %lld bytes (minimal Win32 program %lld bytes)\n",
                exeBytes, dllBytes, minimalBytes);
    std::printf("bench release_exe_size: ratio %.2f (goal 1)\n", exeBytes / kExeGoalBytes);
    std::printf("bench release_dll_size: ratio %.2f (goal 1)\n", dllBytes / kDllGoalBytes);
}

int NoMemoryResult(const std::string& why) {
    std::printf("%s\nbench release_private_memory: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, release = QIKO_RELEASE_BUILD_DIR, bench = QIKO_BENCH_BUILD_DIR;
    const std::string exe = release + "/qiko.exe", dll = release + "/Qiko.dll",
                      minimal = release + "/bench_minimal_win32.exe";
    for (const std::string& f : {exe, dll, minimal})
        if (!IsFile(f)) {
            std::printf("missing %s: build the release build first (make bench does)\n", f.c_str());
            std::printf("bench release_exe_size: no result\nbench release_dll_size: no result\n");
            return NoMemoryResult("");
        }
    PrintSizes(exe, dll, minimal);

    // A user's program folder: the two files and the demo settings beside them.
    char work[] = "/tmp/qiko-release-XXXXXX";
    if (!mkdtemp(work)) return NoMemoryResult("no temporary folder");
    const std::string folder = work;
    std::error_code ec;
    for (const auto& [from, to] : {std::pair{exe, "qiko.exe"}, std::pair{dll, "Qiko.dll"},
                                   std::pair{source + "/res/demo/qiko.ini", "qiko.ini"}})
        std::filesystem::copy_file(from, folder + "/" + to, ec);
    if (ec) return NoMemoryResult("cannot prepare " + folder + ": " + ec.message());

    const std::string wineRun = source + "/tools/wine-run.sh", wineCommon = source + "/tools/wine-common.sh";
    const std::string prefix = bench + "/wineprefix-release", log = bench + "/release_bench.log";
    std::remove(log.c_str());
    pid_t runner = fork();
    if (runner < 0) return NoMemoryResult("fork failed");
    if (runner == 0) {
        setsid();  // its own group, so a hung run can be ended as a whole
        int in = ::open("/dev/null", O_RDONLY), out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in >= 0) dup2(in, 0);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        unsetenv("DISPLAY");  // a private Xvfb
        setenv("QIKO_WINEPREFIX", prefix.c_str(), 1);
        const std::string beside = "\"$WINE\" '" + minimal + "'";
        setenv("QIKO_WINE_BESIDE", beside.c_str(), 1);
        const std::string program = folder + "/qiko.exe";
        execl("/bin/bash", "bash", wineRun.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    pid_t qiko = 0, baseline = 0;
    for (int i = 0; i < kFindSeconds * 10 && !(qiko && baseline); ++i) {
        if (!qiko) qiko = wine_process::FindProgram("qiko.exe", prefix);
        if (!baseline) baseline = wine_process::FindProgram("bench_minimal_win32.exe", prefix);
        int status = 0;
        if (waitpid(runner, &status, WNOHANG) == runner) {
            runner = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::vector<long long> qikoPrivate, basePrivate, qikoFile, baseFile;
    if (qiko && baseline) {
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        for (int i = 0; i < kSamples; ++i) {
            const auto q = Sample(qiko), b = Sample(baseline);
            if (!q || !b) break;
            qikoPrivate.push_back(q->privateBytes);
            basePrivate.push_back(b->privateBytes);
            qikoFile.push_back(q->fileBytes);
            baseFile.push_back(b->fileBytes);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }

    wine_process::RunAndWait(
        {"/bin/bash", "-c", ". \"$0\"; wine_use_prefix \"$1\"; \"$WINESERVER\" -k", wineCommon, prefix}, log);
    if (runner && !wine_process::WaitForExit(runner, 30)) {
        kill(-runner, SIGKILL);
        waitpid(runner, nullptr, 0);
    }
    std::filesystem::remove_all(folder, ec);

    if (!qiko || !baseline) return NoMemoryResult("the programs did not start under Wine; see " + log);
    if (static_cast<int>(qikoPrivate.size()) != kSamples)
        return NoMemoryResult("a program ended while being measured; see " + log);

    const long long q = Median(qikoPrivate), b = Median(basePrivate);
    std::printf("private memory under Wine (RssAnon + VmSwap, median of %d samples a second apart):\n", kSamples);
    std::printf("  release qiko.exe, demo settings  %s (file-backed %s)\n", Mb(q).c_str(),
                Mb(Median(qikoFile)).c_str());
    std::printf("  minimal Win32 program            %s (file-backed %s)\n", Mb(b).c_str(),
                Mb(Median(baseFile)).c_str());
    std::printf("  difference %s, goal at most %s\n", Mb(q - b).c_str(), Mb(kMemoryGoalBytes).c_str());
    std::printf("bench release_private_memory: ratio %.2f (goal 1)\n", (q - b) / kMemoryGoalBytes);
    return 0;
}
