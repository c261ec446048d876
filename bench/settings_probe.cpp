// The settings benchmark's stopwatch for the Windows build, run under Wine: reading and
// writing a settings file of 10,000 items with the program's own file calls and code page,
// against reading and writing the same bytes with plain ReadFile and WriteFile (flushed, as
// the save is).
//   bench_settings_probe.exe FOLDER ROUNDS
// Prints "settings=<us> plain=<us>", the medians in microseconds, or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "probe_clock.h"
#include "core/settings_format.h"
#include "core/settings_store.h"
#include "win/win_file_system.h"
#include "settings_sample.h"

namespace {

bool PlainRead(const std::wstring& path, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    DWORD read = 0;
    bool ok = GetFileSizeEx(file, &size) != 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

bool PlainWrite(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("error=usage: bench_settings_probe FOLDER ROUNDS\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    const std::wstring ini = folder + L"\\qiko.ini", plain = folder + L"\\plain.ini";

    WinFileSystem fs;
    WinAnsiCodec ansi;
    ItemLists lists;
    FillSampleLists(lists);
    Options options;
    const std::string bytes = FormatSettingsBytes(lists, options, ansi);
    if (!PlainWrite(ini, bytes) || !PlainWrite(plain, bytes)) {
        std::printf("error=cannot write into the folder\n");
        return 1;
    }

    // Kept from one round to the next, as the running program keeps it.
    SettingsScratch scratch;
    std::vector<double> settings, baseline;
    std::string read;
    // One unmeasured round of each first; then both in turns, which one first alternating.
    for (int i = -1; i < rounds; ++i) {
        for (int side = 0; side < 2; ++side) {
            const bool settingsSide = (side == 0) == (i % 2 == 0);
            const double start = NowUs();
            bool ok;
            if (settingsSide)
                ok = LoadSettingsFile(fs, ansi, ini, lists, options, SystemTraits{}, scratch) == SettingsLoad::Read &&
                     SaveSettingsFile(fs, ansi, ini, lists, options, scratch);
            else
                ok = PlainRead(plain, read) && PlainWrite(plain, read);
            const double took = NowUs() - start;
            if (!ok) {
                std::printf("error=%s failed\n", settingsSide ? "settings load or save" : "plain read or write");
                return 1;
            }
            if (i >= 0) (settingsSide ? settings : baseline).push_back(took);
        }
    }
    // Where a load and save spends its time, step by step as LoadSettingsFile and SaveSettingsFile take them.
    std::vector<double> phases[6];
    const std::wstring temp = TempPathOf(ini), backup = BackupPathOf(ini);
    for (int i = 0; i < 11; ++i) {
        const double t0 = NowUs();
        fs.ReadAll(ini, scratch.read);
        const double t1 = NowUs();
        LoadSettingsFile(fs, ansi, ini, lists, options, SystemTraits{}, scratch);
        const double t2 = NowUs();
        FormatSettingsBytesInto(lists, options, ansi, scratch.written);
        const double t3 = NowUs();
        std::unique_ptr<StagedFile> staged = fs.Stage(backup, temp);
        staged->Write(scratch.written);
        const double t4 = NowUs();
        fs.Copy(ini, backup);
        const double t5 = NowUs();
        staged->MoveTo(ini);
        const double t6 = NowUs();
        // The load reads the file again: its parse is what it took beyond the read.
        const double took[] = {t1 - t0, (t2 - t1) - (t1 - t0), t3 - t2, t4 - t3, t5 - t4, t6 - t5};
        for (int k = 0; k < 6; ++k) phases[k].push_back(took[k]);
    }
    std::printf("phases read=%.0f parse=%.0f format=%.0f write=%.0f backup=%.0f replace=%.0f\n", Median(phases[0]),
                Median(phases[1]), Median(phases[2]), Median(phases[3]), Median(phases[4]), Median(phases[5]));
    for (const wchar_t* name : {L"\\qiko.ini", L"\\qiko-bak.ini", L"\\plain.ini"}) DeleteFileW((folder + name).c_str());
    // Each round's two sides ran next to each other: their ratio cancels the machine's drift
    // between rounds, which the ratio of the two medians keeps.
    std::vector<double> paired;
    for (std::size_t k = 0; k < settings.size() && k < baseline.size(); ++k)
        if (baseline[k] > 0) paired.push_back(settings[k] / baseline[k]);
    std::printf("settings=%.0f plain=%.0f paired=%.3f\n", Median(settings), Median(baseline), Median(paired));
    return 0;
}
