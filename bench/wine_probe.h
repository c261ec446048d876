#pragma once
// What the native benchmarks need to run a Windows probe under Wine and read its answer.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>

inline bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Unix paths are what Wine hands a Windows program as Z: paths.
inline std::string WindowsPathOf(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// Runs a shell command and returns what it printed; false when it could not be started.
inline bool RunAndRead(const std::string& command, std::string& text) {
    FILE* out = popen(command.c_str(), "r");
    if (!out) return false;
    text.clear();
    std::array<char, 256> buf{};
    while (fgets(buf.data(), static_cast<int>(buf.size()), out)) text += buf.data();
    pclose(out);
    return true;
}

// The shell command that runs a Windows probe under Wine on a prefix of its own and a private
// display (never the caller's), appending Wine's complaints to log, stopped after timeoutSeconds.
inline std::string WineProbeCommand(const std::string& sourceDir, const std::string& prefix,
                                    const std::string& probe, std::initializer_list<std::string> args,
                                    const std::string& log, int timeoutSeconds) {
    std::string command = "timeout -k 10 " + std::to_string(timeoutSeconds) +
                          " env -u DISPLAY QIKO_WINEPREFIX='" + prefix + "' '" + sourceDir +
                          "/tools/wine-run.sh' '" + probe + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    return command + " 2>>'" + log + "'";
}
