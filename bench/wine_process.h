#pragma once
// What the native benchmarks need to find and watch a Windows program under Wine: it is a Linux
// process whose argv[0] names the program and whose environment names the bench's prefix.
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace wine_process {

inline std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The file name of argv[0], lower case, whether Wine shows it as a Unix or a Windows path.
inline std::string ProgramName(pid_t pid) {
    auto cmdline = ReadWhole("/proc/" + std::to_string(pid) + "/cmdline");
    if (!cmdline || cmdline->empty()) return {};
    std::string argv0 = cmdline->substr(0, cmdline->find('\0'));
    std::size_t slash = argv0.find_last_of("/\\");
    std::string name = slash == std::string::npos ? argv0 : argv0.substr(slash + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

inline bool HasEnvironment(pid_t pid, const std::string& entry) {
    auto env = ReadWhole("/proc/" + std::to_string(pid) + "/environ");
    if (!env) return false;
    for (std::size_t at = 0; at < env->size();) {
        std::size_t end = env->find('\0', at);
        if (end == std::string::npos) end = env->size();
        if (env->compare(at, end - at, entry) == 0) return true;
        at = end + 1;
    }
    return false;
}

// The process of that program in this prefix (not one of a test run beside it); 0 if none.
inline pid_t FindProgram(const std::string& program, const std::string& prefix) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        if (ProgramName(static_cast<pid_t>(pid)) == program &&
            HasEnvironment(static_cast<pid_t>(pid), "WINEPREFIX=" + prefix)) {
            found = static_cast<pid_t>(pid);
            break;
        }
    }
    closedir(proc);
    return found;
}

// A "Name:   N kB" line of /proc/<pid>/status in bytes; nullopt when the process is gone.
inline std::optional<long long> StatusBytes(pid_t pid, const std::string& name) {
    auto status = ReadWhole("/proc/" + std::to_string(pid) + "/status");
    if (!status) return std::nullopt;
    const std::size_t at = status->find("\n" + name + ":");
    if (at == std::string::npos) return std::nullopt;
    return std::atoll(status->c_str() + at + name.size() + 2) * 1024;
}

// Runs a command and waits for it; its output goes to the log.
inline int RunAndWait(const std::vector<std::string>& args, const std::string& log) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool WaitForExit(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace wine_process
