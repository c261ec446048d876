// Reading and writing a settings file of 10,000 items against reading and
// writing the same bytes with plain file calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "settings_sample.h"
#include "core/lists.h"
#include "core/settings_format.h"
#include "core/settings_store.h"

namespace {

// Times a load and save of the sample settings through the settings store against a plain read and
// synced write of the same bytes. main makes a temporary folder, stores its name in g_dir and
// writes two identical files there before the benchmarks run, since both find their file through
// g_dir. PosixFileSystem carries the store's file calls, and its Copy and Rewrite depend on each
// other: one shares storage between two names, the other checks for that before writing.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

bool WriteAndSync(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The call stands before "&& ok" so that it runs even after a short write; close below is
    // ordered the same way, so the descriptor is released on every path.
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        ok = ::read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    ::close(fd);
    return ok;
}

// POSIX files for the native build (paths are plain ASCII here).
class PosixFileSystem final : public FileSystem {
public:
    bool ReadAll(const std::wstring& path, std::string& bytes) override { return ReadWhole(Narrow(path), bytes); }
    // Writes over the existing bytes without emptying the file first, then cuts off what is left
    // of a longer old text: 100 bytes over 120 leave a tail of 20, which ftruncate removes.
    bool Rewrite(const std::wstring& path, std::string_view bytes) override {
        const std::string name = Narrow(path);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0) return false;
        struct stat st {};
        // After Copy both names lead to one file with a link count of 2, so writing in place would
        // change the copy as well. Unlinking this name first makes WriteAndSync create a separate
        // file.
        if (::fstat(fd, &st) != 0 || st.st_nlink > 1) {
            // Another name shares the storage: it keeps it, and this name gets a new file.
            ::close(fd);
            ::unlink(name.c_str());
            return WriteAndSync(name, bytes);
        }
        bool ok = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
        ok = ::fsync(fd) == 0 && ok;
        return ::close(fd) == 0 && ok;
    }
    // Makes a hard link, so no bytes are copied whatever the size. link fails if the target name
    // exists, hence the unlink before it, whose failure on a missing target doesn't matter.
    bool Copy(const std::wstring& from, const std::wstring& to) override {
        ::unlink(Narrow(to).c_str());
        return ::link(Narrow(from).c_str(), Narrow(to).c_str()) == 0;
    }
    // rename puts the file in place of an existing target in one step, so the target name is never
    // absent in between.
    bool Replace(const std::wstring& from, const std::wstring& to) override {
        return std::rename(Narrow(from).c_str(), Narrow(to).c_str()) == 0;
    }
    bool Remove(const std::wstring& path) override { return std::remove(Narrow(path).c_str()) == 0; }
    bool Exists(const std::wstring& path) override { return ::access(Narrow(path).c_str(), F_OK) == 0; }
};

std::wstring g_dir;
std::wstring IniFile() { return g_dir + L"/qiko.ini"; }
std::wstring PlainFile() { return g_dir + L"/plain.ini"; }

void MakeSettingsFile() {
    ItemLists lists;
    FillSampleLists(lists);
    Options options;
    Latin1Codec latin1;
    std::string bytes = EncodeSettingsText(FormatSettingsText(lists, options), latin1);
    WriteAndSync(Narrow(IniFile()), bytes);
    WriteAndSync(Narrow(PlainFile()), bytes);
}

void BM_PlainReadWrite(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        ReadWhole(Narrow(PlainFile()), bytes);
        // The same durability as the settings save: on disk before the call returns.
        WriteAndSync(Narrow(PlainFile()), bytes);
    }
    // Counts the file's size once per round, although each round both reads and writes it.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadAndSaveSettings(benchmark::State& state) {
    PosixFileSystem fs;
    Latin1Codec latin1;
    ItemLists lists;
    NameLists(lists, true);
    Options options;
    // Kept from one round to the next, as the running program keeps it.
    SettingsScratch scratch;
    for (auto _ : state) {
        // The save runs only if the load returned Read, so a failed load is reported without
        // writing the file.
        if (LoadSettingsFile(fs, latin1, IniFile(), lists, options, SystemTraits{}, scratch) != SettingsLoad::Read ||
            !SaveSettingsFile(fs, latin1, IniFile(), lists, options, scratch))
            state.SkipWithError("settings file not read or written");
    }
    // Taken after the loop, so it shows what loading left in the lists; the sample puts 6,000,
    // 2,000 and 2,000 items in these three.
    state.counters["items"] = static_cast<double>(lists[kButtonList].Count() + lists[kMainMenuList].Count() +
                                                  lists[kClipboardList].Count());
}

BENCHMARK(BM_PlainReadWrite)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadAndSaveSettings)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/qiko-bench-XXXXXX";
    // mkdtemp replaces the X's inside pattern itself, which is why the array is writable and is
    // read as the folder's name afterwards.
    if (!mkdtemp(pattern)) return 1;
    std::string dir = pattern;
    g_dir.assign(dir.begin(), dir.end());
    MakeSettingsFile();
    int rc = RunWithRatio(argc, argv, "settings_load_save", "BM_LoadAndSaveSettings", "BM_PlainReadWrite", 2.0);
    // rmdir removes only an empty folder, so the files go first; a name that doesn't exist is
    // simply passed over.
    for (const char* f : {"/qiko.ini", "/qiko-bak.ini", "/plain.ini"}) std::remove((dir + f).c_str());
    ::rmdir(dir.c_str());
    return rc;
}
